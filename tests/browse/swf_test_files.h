#pragma once
// Builds SWF headers byte by byte for the browse tests and the header
// benchmark: the bit-packed rectangle, rate and count, and the three ways a
// body is stored (plain, zlib, LZMA).
#include <cstdint>
#include <string>
#include <vector>

namespace marlin::test {

using Bytes = std::vector<std::uint8_t>;

struct SwfFields {
    int nbits = 15;
    std::int32_t xMin = 0, xMax = 11000, yMin = 0, yMax = 8000;
    std::uint8_t rateFraction = 0x00;
    std::uint8_t rateWhole = 0x18;
    std::uint16_t frameCount = 1;
};

// The start of an uncompressed body: rectangle, rate, count.
Bytes EncodeHeaderFields(const SwfFields& fields);

// Whole files. The body is the header fields followed by `padding` bytes of
// filler (a stand-in for the tags), so files of any size can be made.
Bytes MakePlainSwf(const SwfFields& fields, std::size_t padding = 64, char first = 'F');
Bytes MakeZlibSwf(const SwfFields& fields, std::size_t padding = 64);
Bytes MakeLzmaSwf(const SwfFields& fields, std::size_t padding = 64);

void WriteFile(const std::string& path, const Bytes& bytes);

// A fresh folder under the system temporary folder, removed by the destructor.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }  // no trailing separator
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

}  // namespace marlin::test
