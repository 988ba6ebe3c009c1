/*
 * Builds the sounds and StartSound records the sound tests use, and plays a movie in memory frame
 * by frame with offline sound on, handing the output buffer to TakeSound after every step.
 * OfflineSound loads, switches offline sound on, then steps, and it stops before stepping if
 * loading fails.
 */
#include "tests/swf/sound_test_movies.h"

#include <cmath>
#include <numbers>

#include "swf/player.h"
#include "swf/writer/sound_encoder.h"

namespace marlin::swf::test {

std::vector<std::int16_t> Cosine(double hz, int rate, int count, double amplitude) {
    std::vector<std::int16_t> out(count);
    for (int i = 0; i < count; ++i) {
        // The phase is 2π·hz·i/rate, so i = 0 gives cos 0 = 1 and the first sample is the rounded
        // amplitude.
        out[i] = static_cast<std::int16_t>(
            std::lround(amplitude * std::cos(2 * std::numbers::pi * hz * i / rate)));
    }
    return out;
}

SoundDefinition ConstantSound(std::int16_t value, int count) {
    SoundDefinition s;
    s.format = writer::MakeSoundFormat(SoundCoding::LittleEndianPcm, 3);
    s.sampleCount = static_cast<std::uint32_t>(count);
    s.data = writer::EncodePcm16(std::vector<std::int16_t>(count, value));
    return s;
}

StartSound Start(std::uint16_t id, SoundInfo info) {
    StartSound s;
    s.soundId = id;
    s.info = std::move(info);
    return s;
}

std::vector<std::int16_t> OfflineSound(const std::vector<std::uint8_t>& movie, int frames) {
    Player player;
    std::vector<std::int16_t> out;
    // A movie that does not load gives an empty vector and no frame is stepped.
    if (!player.LoadFromMemory(movie.data(), movie.size()).ok()) {
        return out;
    }
    player.SetOfflineSound(true);
    for (int i = 0; i < frames; ++i) {
        player.StepFrame();
        player.TakeSound(out);
    }
    return out;
}

}  // namespace marlin::swf::test
