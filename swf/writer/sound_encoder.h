#pragma once
// Sound data for movies built from code: the format's ADPCM, 16-bit PCM,
// and MP3 data cut into its frames so that a stream can carry them in
// blocks.
#include <cstdint>
#include <vector>

#include "swf/sound_model.h"

namespace marlin::swf::writer {

// A format byte's fields; `rateCode` 0..3 for 5,512.5 to 44,100 Hz.
SoundFormat MakeSoundFormat(SoundCoding coding, int rateCode, bool stereo = false,
                            bool sixteenBit = true);

// `samples` interleaved when `channels` is 2; `codeBits` 2..5.
std::vector<std::uint8_t> EncodeAdpcm(const std::vector<std::int16_t>& samples, int channels,
                                      int codeBits);
std::vector<std::uint8_t> EncodePcm16(const std::vector<std::int16_t>& samples);

struct Mp3Frame {
    std::vector<std::uint8_t> bytes;
    int samples = 0;  // per channel
    int rate = 0;     // Hz
};
// The MPEG audio frames of an MP3 file, tags and junk between frames left out.
std::vector<Mp3Frame> SplitMp3Frames(const std::vector<std::uint8_t>& file);

// Tag bodies.
std::vector<std::uint8_t> EncodeSoundInfo(const SoundInfo& info);
std::vector<std::uint8_t> EncodeDefineSound(const SoundDefinition& sound);
std::vector<std::uint8_t> EncodeStartSound(const StartSound& start);  // StartSound or StartSound2
std::vector<std::uint8_t> EncodeStreamHead(const SoundStream& stream);
std::vector<std::uint8_t> EncodeStreamBlock(const SoundStreamBlock& block, bool mp3);
std::vector<std::uint8_t> EncodeButtonSounds(const ButtonSounds& sounds);

}  // namespace marlin::swf::writer
