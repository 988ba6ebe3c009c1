#pragma once
// Reads the little-endian and bit-packed values of the file format from a
// fixed span of bytes. Reading past the end never touches memory outside the
// span: it yields zeros and marks the reader as overrun, so a damaged tag is
// found after the fact instead of reading into its neighbour.
#include <cstddef>
#include <cstdint>
#include <string>

#include "swf/geometry.h"

namespace marlin::swf {

class ByteReader {
  public:
    // `baseOffset` is where `data` sits in the whole (uncompressed) file, so
    // that errors can name a file offset.
    ByteReader(const std::uint8_t* data, std::size_t size, std::uint64_t baseOffset = 0)
        : data_(data), size_(size), base_(baseOffset) {}

    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }
    std::uint64_t FileOffset() const { return base_ + pos_; }
    bool AtEnd() const { return Remaining() == 0; }
    bool Overrun() const { return overrun_; }
    const std::uint8_t* Here() const { return data_ + pos_; }

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
    double Fixed8();   // signed 8.8
    double Fixed16();  // signed 16.16
    float Float();
    std::string String();  // zero-terminated; an unterminated string ends the span
    void Skip(std::size_t count);
    // A reader over the next `count` bytes (fewer when the span ends first,
    // which marks this reader as overrun); this reader moves past them.
    ByteReader Sub(std::size_t count);

    // Bit fields, most significant bit first. Byte reads realign first.
    std::uint32_t UB(int bits);
    std::int32_t SB(int bits);
    double FB(int bits);  // signed 16.16 fixed in `bits` bits
    void Align() { bitCount_ = 0; }

    Rgba Rgb();
    Rgba RgbaColor();
    Rect ReadRect();
    Matrix ReadMatrix();
    ColorTransform ReadColorTransform(bool withAlpha);

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::uint64_t base_;
    std::size_t pos_ = 0;
    bool overrun_ = false;
    std::uint8_t bitBuffer_ = 0;
    int bitCount_ = 0;  // unread bits left in bitBuffer_
};

}  // namespace marlin::swf
