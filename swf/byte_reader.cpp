/*
 * Builds ByteReader's reads on two primitives, U8 and UB. Wider integers are assembled from bytes
 * little-endian, the fixed-point and float reads reinterpret those integers, and rectangles,
 * matrices and colour transforms combine bit fields. Byte reads drop any half-read bit buffer,
 * while bit reads carry it from call to call, so a run of UB/SB calls shares a partly used byte.
 * Reads past the span set the overrun flag, and missing bytes or bits read as zero.
 */
#include "swf/byte_reader.h"

#include <cstring>

namespace marlin::swf {

std::uint8_t ByteReader::U8() {
    Align();
    if (pos_ >= size_) {
        overrun_ = true;
        return 0;
    }
    return data_[pos_++];
}

std::uint16_t ByteReader::U16() {
    const std::uint16_t lo = U8();
    const std::uint16_t hi = U8();
    // Bytes 0x34 0x12 give 0x1234.
    return static_cast<std::uint16_t>(lo | (hi << 8));
}

std::uint32_t ByteReader::U32() {
    const std::uint32_t lo = U16();
    const std::uint32_t hi = U16();
    // Bytes 78 56 34 12 give 0x12345678.
    return lo | (hi << 16);
}

double ByteReader::Fixed8() {
    // 0x0180 gives 1.5; 0xFF80 (-128) gives -0.5.
    return S16() / 256.0;
}

double ByteReader::Fixed16() {
    // The cast to signed comes first, so 0xFFFF0000 gives -1.0.
    return static_cast<std::int32_t>(U32()) / 65536.0;
}

float ByteReader::Float() {
    const std::uint32_t bits = U32();
    float f;
    // memcpy moves the raw bits into the float without breaking aliasing rules.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::string ByteReader::String() {
    Align();
    std::string s;
    while (pos_ < size_ && data_[pos_] != 0) {
        s.push_back(static_cast<char>(data_[pos_++]));
    }
    // The terminator is used up only when present; an unterminated string keeps the bytes read and
    // sets overrun.
    if (pos_ < size_) {
        ++pos_;  // the terminator
    } else {
        overrun_ = true;
    }
    return s;
}

void ByteReader::Skip(std::size_t count) {
    Align();
    // An oversized skip lands at the end instead of partway.
    if (count > Remaining()) {
        overrun_ = true;
        pos_ = size_;
        return;
    }
    pos_ += count;
}

ByteReader ByteReader::Sub(std::size_t count) {
    Align();
    const std::size_t start = pos_ < size_ ? pos_ : size_;
    std::size_t n = count;
    if (n > Remaining()) {
        n = Remaining();
        overrun_ = true;
    }
    pos_ = start + n;
    // The piece keeps the file offset of its first byte, so errors inside it still name file
    // offsets.
    return ByteReader(data_ + start, n, base_ + start);
}

std::uint32_t ByteReader::UB(int bits) {
    std::uint32_t value = 0;
    for (int i = 0; i < bits; ++i) {
        // UB does not realign on entry, so it continues in the byte the last bit read left; a new
        // byte is loaded only when the buffer is empty.
        if (bitCount_ == 0) {
            if (pos_ >= size_) {
                overrun_ = true;
                bitBuffer_ = 0;
            } else {
                bitBuffer_ = data_[pos_++];
            }
            bitCount_ = 8;
        }
        --bitCount_;
        value = (value << 1) | ((bitBuffer_ >> bitCount_) & 1u);
    }
    return value;
}

std::int32_t ByteReader::SB(int bits) {
    if (bits <= 0) {
        return 0;
    }
    const std::uint32_t raw = UB(bits);
    // A shift by 32 would be undefined, so a full-width field is returned as read.
    if (bits >= 32) {
        return static_cast<std::int32_t>(raw);
    }
    const std::uint32_t sign = 1u << (bits - 1);
    // Sign extension: 3 bits 0b101 (5) give (5 ^ 4) - 4 = -3.
    return static_cast<std::int32_t>((raw ^ sign) - sign);
}

double ByteReader::FB(int bits) {
    return SB(bits) / 65536.0;
}

Rgba ByteReader::Rgb() {
    Rgba c;
    c.r = U8();
    c.g = U8();
    c.b = U8();
    return c;
}

Rgba ByteReader::RgbaColor() {
    Rgba c = Rgb();
    c.a = U8();
    return c;
}

Rect ByteReader::ReadRect() {
    Align();
    // The 5-bit count sets each coordinate's width, 0 to 31 bits; the closing Align puts the next
    // byte read on a boundary.
    const int n = static_cast<int>(UB(5));
    Rect r;
    r.xMin = SB(n);
    r.xMax = SB(n);
    r.yMin = SB(n);
    r.yMax = SB(n);
    Align();
    return r;
}

Matrix ByteReader::ReadMatrix() {
    Align();
    Matrix m;
    // The scale and rotate parts are each optional with their own width and keep Matrix's defaults
    // when absent; translation is always present.
    if (UB(1)) {
        const int n = static_cast<int>(UB(5));
        m.a = FB(n);
        m.d = FB(n);
    }
    if (UB(1)) {
        const int n = static_cast<int>(UB(5));
        m.b = FB(n);
        m.c = FB(n);
    }
    const int n = static_cast<int>(UB(5));
    m.tx = SB(n);
    m.ty = SB(n);
    Align();
    return m;
}

ColorTransform ByteReader::ReadColorTransform(bool withAlpha) {
    Align();
    ColorTransform t;
    const bool hasAdd = UB(1) != 0;
    const bool hasMult = UB(1) != 0;
    // One 4-bit width serves every field; the add flag comes first in the bits, yet the multiply
    // values are read first.
    const int n = static_cast<int>(UB(4));
    if (hasMult) {
        t.rMult = SB(n);
        t.gMult = SB(n);
        t.bMult = SB(n);
        if (withAlpha) {
            t.aMult = SB(n);
        }
    }
    if (hasAdd) {
        t.rAdd = SB(n);
        t.gAdd = SB(n);
        t.bAdd = SB(n);
        if (withAlpha) {
            t.aAdd = SB(n);
        }
    }
    Align();
    return t;
}

}  // namespace marlin::swf
