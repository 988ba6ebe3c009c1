#pragma once
// Sounds and movies with sound for the player's sound tests, built by the
// project's writer: tones, constant levels and a player that steps a movie
// and collects its offline sound.
#include <cstdint>
#include <vector>

#include "swf/movie.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf::test {

inline constexpr double kFps = 10;
inline constexpr int kFrameSamples = 4410;  // 44,100 Hz at 10 frames per second

// `count` samples of a cosine (it starts at its peak, so the first sample
// shows where the sound begins).
std::vector<std::int16_t> Cosine(double hz, int rate, int count, double amplitude);
// A mono 16-bit PCM sound at 44,100 Hz holding `value` throughout.
SoundDefinition ConstantSound(std::int16_t value, int count);
StartSound Start(std::uint16_t id, SoundInfo info = {});

// Steps the movie `frames` times, taking the sound after each step;
// nothing when the movie does not load.
std::vector<std::int16_t> OfflineSound(const std::vector<std::uint8_t>& movie, int frames);

}  // namespace marlin::swf::test
