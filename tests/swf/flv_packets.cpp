/*
 * Reads FLV data for tests. FlvPackets skips the 9-byte header and first previous-tag size, then
 * walks tags of an 11-byte header with a 24-bit big-endian size, keeping the payloads of one type
 * without their first byte. RunFfmpeg runs a quiet ffmpeg command, and ReadFileBytes loads a whole
 * file.
 */
#include "tests/swf/flv_packets.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace marlin::swf::test {

std::vector<std::vector<std::uint8_t>> FlvPackets(const std::vector<std::uint8_t>& flv,
                                                  int tagType) {
    std::vector<std::vector<std::uint8_t>> packets;
    std::size_t pos = 9 + 4;  // the file header, then the first previous-tag size
    while (pos + 11 <= flv.size()) {
        const int type = flv[pos];
        const std::size_t size = (flv[pos + 1] << 16) | (flv[pos + 2] << 8) | flv[pos + 3];
        const std::size_t data = pos + 11;
        // A truncated last tag ends the walk instead of reading past the end.
        if (data + size > flv.size()) {
            break;
        }
        if (type == tagType && size > 1) {
            packets.emplace_back(flv.begin() + data + 1, flv.begin() + data + size);
        }
        pos = data + size + 4;
    }
    return packets;
}

bool RunFfmpeg(const std::string& arguments) {
    const std::string command = "ffmpeg -v error -nostdin -y " + arguments;
    return std::system(command.c_str()) == 0;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
}

}  // namespace marlin::swf::test
