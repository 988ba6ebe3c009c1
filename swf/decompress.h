#pragma once
// Inflates the body of a "CWS" (zlib) or "ZWS" (LZMA) file. The output grows
// only as data actually comes out of the stream, never from what the header
// claims, and stops at a ceiling, so a file that claims gigabytes cannot make
// the program allocate them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace marlin::swf {

// Large enough for any movie a user would convert, small enough to be safe.
inline constexpr std::size_t kMaxBodyBytes = std::size_t{256} << 20;

struct Inflated {
    std::vector<std::uint8_t> bytes;
    bool damaged = false;    // the stream broke off or was corrupt; bytes holds what came out
    bool truncated = false;  // the ceiling was reached; the rest was dropped
    std::string message;     // why, when damaged
};

// `data` starts right after the 8-byte file header. `expected` is the body
// length the header claims; it is only a hint for the first allocation.
Inflated InflateZlib(const std::uint8_t* data, std::size_t size, std::uint64_t expected,
                     std::size_t limit = kMaxBodyBytes);
// `data` starts at the 4-byte compressed length that follows the file header.
Inflated InflateLzma(const std::uint8_t* data, std::size_t size, std::uint64_t expected,
                     std::size_t limit = kMaxBodyBytes);

}  // namespace marlin::swf
