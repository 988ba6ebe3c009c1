/*
 * Implements the helpers for the recording tests: a temporary folder that removes itself, shell
 * commands whose stdout is collected through popen, ffprobe and ffmpeg queries built on that,
 * synthetic bottom-up DIB gradients, and byte readers for written files. ProbeStream,
 * ProbeKeyFrames and DecodeFrameBgr24 all go through RunAndRead, so a command that fails or cannot
 * be found gives empty output rather than an error. GradientDib and MeanDifference use the same
 * DibStride row layout and bottom-up row order, so a DIB fed to a writer can be compared with a
 * decoded top-down frame.
 */
#include "tests/record/test_media.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "swf/player.h"

namespace marlin::test {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "marlin-record-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place and returns null on failure, in which case path_ stays
    // empty and File gives bare names.
    if (char* made = ::mkdtemp(pattern.data())) {
        path_ = made;
    }
}

TempDir::~TempDir() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string RunAndRead(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 65536> chunk;
        std::size_t got = 0;
        // Reads until fread returns 0; the exit status from pclose is not checked, so only the
        // printed output counts.
        while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
            out.append(chunk.data(), got);
        }
        ::pclose(pipe);
    }
    return out;
}

std::string ProbeStream(const std::string& file, const std::string& entry) {
    std::string value = RunAndRead(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=" + entry +
        " -of default=nw=1:nk=1 '" + file + "'");
    // Strips trailing line ends so the value compares equal to plain strings such as a codec name.
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) {
        value.pop_back();
    }
    return value;
}

std::vector<bool> ProbeKeyFrames(const std::string& file) {
    std::istringstream lines(
        RunAndRead("ffprobe -v error -select_streams v:0 -show_entries "
                   "frame=key_frame -of csv=p=0 '" +
                   file + "'"));
    std::vector<bool> keys;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            // Each CSV line begins with the key_frame flag, 1 for a key frame; empty lines are
            // skipped.
            keys.push_back(line[0] == '1');
        }
    }
    return keys;
}

std::vector<std::uint8_t> DecodeFrameBgr24(const std::string& file, int index) {
    const std::string out =
        RunAndRead("ffmpeg -v error -i '" + file + "' -vf 'select=eq(n\\," + std::to_string(index) +
                   ")' -frames:v 1 -f rawvideo -pix_fmt bgr24 -");
    return std::vector<std::uint8_t>(out.begin(), out.end());
}

std::vector<std::uint8_t> GradientDib(int width, int height, int bitsPerPixel, int shift) {
    const int stride = swf::DibStride(width, bitsPerPixel);
    const int bytes = bitsPerPixel / 8;
    std::vector<std::uint8_t> dib(static_cast<std::size_t>(stride) * height, 0);
    for (int row = 0; row < height; ++row) {
        // For example, with height 4, row 0 holds picture line y = 3.
        const int y = height - 1 - row;  // bottom-up: the first row is the picture's last
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &dib[static_cast<std::size_t>(row) * stride + x * bytes];
            // Blue rises from 40 toward 200 across the width, shifted by `shift` columns and
            // wrapping; e.g. width 100, x 0, shift 10 gives 40 + 10*160/100 = 56.
            p[0] = static_cast<std::uint8_t>(40 + (x + shift) % width * 160 / width);  // blue
            p[1] = static_cast<std::uint8_t>(30 + y * 180 / height);                   // green
            p[2] = static_cast<std::uint8_t>(200 - (x + y) * 150 / (width + height));  // red
        }
    }
    return dib;
}

double MeanDifference(const std::vector<std::uint8_t>& dib, int bitsPerPixel,
                      const std::vector<std::uint8_t>& topDownBgr, int width, int height) {
    // A frame of the wrong size, including empty output from a failed ffmpeg, returns 1e9 so any
    // tolerance check fails.
    if (topDownBgr.size() != static_cast<std::size_t>(width) * height * 3) {
        return 1e9;
    }
    const int stride = swf::DibStride(width, bitsPerPixel);
    const int bytes = bitsPerPixel / 8;
    double sum = 0;
    for (int y = 0; y < height; ++y) {
        const int row = height - 1 - y;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                // Only the first three bytes of each DIB pixel are compared, so the fourth byte of
                // a 32-bit DIB is ignored.
                sum += std::abs(dib[static_cast<std::size_t>(row) * stride + x * bytes + c] -
                                topDownBgr[(static_cast<std::size_t>(y) * width + x) * 3 + c]);
            }
        }
    }
    return sum / (static_cast<double>(width) * height * 3);
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

std::uint32_t Le32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        // Builds from the highest byte down; e.g. bytes 0x80 0xBB 0 0 give 48000. at() throws when
        // fewer than four bytes remain.
        value = (value << 8) | bytes.at(at + static_cast<std::size_t>(i));
    }
    return value;
}

}  // namespace marlin::test
