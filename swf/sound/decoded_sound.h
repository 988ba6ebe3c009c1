#pragma once
// Sounds decoded whole, once, at their own rate: an event sound from its
// definition, a stream from its timeline's blocks together with where each
// frame of that timeline begins in it.
#include <cstddef>
#include <string>
#include <vector>

#include "swf/sound/sample_decoder.h"
#include "swf/sound_model.h"

namespace marlin::swf::sound {

// A sound longer than this (an hour at 44,100 Hz) is cut: only a hostile
// file could ask for more.
inline constexpr std::size_t kMaxDecodedFrames = std::size_t{44100} * 3600;

struct DecodedSound {
    int doubleRate = 88200;  // twice the rate in Hz
    std::vector<StereoFrame> frames;
    // Streams: the first frame of `frames` that belongs to each frame of
    // the timeline (as many entries as the timeline has frames).
    std::vector<std::size_t> frameStarts;
    std::string warning;  // empty when the data decoded as declared
};

DecodedSound DecodeSound(const SoundDefinition& sound);
DecodedSound DecodeStream(const SoundStream& stream, std::size_t timelineFrames);

}  // namespace marlin::swf::sound
