#pragma once
// Writes the little-endian and bit-packed values of the file format; the
// mirror of the parser's ByteReader.
#include <cstdint>
#include <string>
#include <vector>

#include "swf/geometry.h"

namespace marlin::swf::writer {

class BitWriter {
  public:
    void U8(std::uint8_t v);
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void Fixed8(double v);  // signed 8.8
    void String(const std::string& s);
    void Bytes(const std::vector<std::uint8_t>& bytes);

    void UB(int bits, std::uint32_t v);
    void SB(int bits, std::int32_t v);
    void Align();  // pads the current byte with zero bits

    void Rgb(Rgba c);
    void RgbaColor(Rgba c);
    void WriteRect(const Rect& r);
    void WriteMatrix(const Matrix& m);
    void WriteColorTransform(const ColorTransform& t, bool withAlpha);

    const std::vector<std::uint8_t>& Data() const { return data_; }
    std::vector<std::uint8_t> Take();

  private:
    std::vector<std::uint8_t> data_;
    int bitPos_ = 0;  // bits used in the last byte; 0 when aligned
};

// Fewest bits that hold `v` as a signed (SB) or unsigned (UB) field.
int SignedBits(std::int64_t v);
int UnsignedBits(std::uint64_t v);
// 16.16 fixed from a real number, as FB fields store it.
std::int32_t ToFixed16(double v);

}  // namespace marlin::swf::writer
