#pragma once
// The packets of an FLV file that the installed ffmpeg wrote, for tests that
// put codec data made at test time into movies.
#include <cstdint>
#include <string>
#include <vector>

namespace marlin::swf::test {

inline constexpr int kFlvAudio = 8;
inline constexpr int kFlvVideo = 9;

// The payloads of the file's tags of `tagType`, without their first byte
// (the codec byte that the movie's own tags say elsewhere).
std::vector<std::vector<std::uint8_t>> FlvPackets(const std::vector<std::uint8_t>& flv,
                                                  int tagType);

// Runs an ffmpeg command line (without the program name) quietly; true when
// it succeeded.
bool RunFfmpeg(const std::string& arguments);

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

}  // namespace marlin::swf::test
