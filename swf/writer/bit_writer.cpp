/*
 * BitWriter builds a byte buffer for the file's little-endian and bit-packed fields. Byte writers
 * such as U8, and everything built on them, align first, so a run of bit fields written with UB or
 * SB keeps to its own bytes, and the unused low bits of its last byte stay zero. WriteRect,
 * WriteMatrix and WriteColorTransform size each group of bit fields with SignedBits before writing
 * them. Take hands the finished bytes to the caller and resets the bit position.
 */
#include "swf/writer/bit_writer.h"

#include <algorithm>
#include <cmath>

namespace marlin::swf::writer {

// Starting from 1, the width grows until v lies in [-2^(bits-1), 2^(bits-1)). For v = 5, widths 1,
// 2 and 3 fail and 4 holds [-8, 8), so the result is 4. Both 0 and -1 give 1. The result is capped
// at 64.
int SignedBits(std::int64_t v) {
    int bits = 1;
    while (bits < 64 &&
           (v < -(std::int64_t{1} << (bits - 1)) || v >= (std::int64_t{1} << (bits - 1)))) {
        ++bits;
    }
    return bits;
}

// Counts up to the highest set bit: 5 (binary 101) gives 3, and 0 gives 0, so a zero field takes
// no bits.
int UnsignedBits(std::uint64_t v) {
    int bits = 0;
    while (bits < 64 && (v >> bits) != 0) {
        ++bits;
    }
    return bits;
}

// The clamp keeps the product inside int32: 32767 * 65536 is 2147418112, and -32768 * 65536 is
// exactly INT32_MIN. For example, 1.5 becomes 98304.
std::int32_t ToFixed16(double v) {
    return static_cast<std::int32_t>(std::lround(std::clamp(v, -32768.0, 32767.0) * 65536.0));
}

void BitWriter::U8(std::uint8_t v) {
    // Aligning only drops the bit position, so the next byte is always a new one. Any bits left
    // unused in a byte that UB started are already zero.
    Align();
    data_.push_back(v);
}

void BitWriter::U16(std::uint16_t v) {
    // Low byte first, so 0x1234 is written as 34 12.
    U8(static_cast<std::uint8_t>(v & 0xFF));
    U8(static_cast<std::uint8_t>(v >> 8));
}

void BitWriter::U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v & 0xFFFF));
    U16(static_cast<std::uint16_t>(v >> 16));
}

void BitWriter::Fixed8(double v) {
    // Rounds v * 256 and goes through int16 so that negatives keep their two's-complement form.
    // For example, 1.5 gives 384, which is written as 80 01.
    U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 256.0))));
}

void BitWriter::String(const std::string& s) {
    Align();
    // The characters are copied as they are, and one zero byte ends the string.
    data_.insert(data_.end(), s.begin(), s.end());
    data_.push_back(0);
}

void BitWriter::Bytes(const std::vector<std::uint8_t>& bytes) {
    Align();
    data_.insert(data_.end(), bytes.begin(), bytes.end());
}

void BitWriter::UB(int bits, std::uint32_t v) {
    // Writes the low `bits` bits of v, most significant first. A new zero byte is pushed whenever
    // the last one is full, and only the set bits are OR-ed in. On a fresh writer, UB(5, 4) leaves
    // the byte 0x20 with 5 bits used. A width of 0 writes nothing.
    for (int i = bits - 1; i >= 0; --i) {
        if (bitPos_ == 0) {
            data_.push_back(0);
        }
        if ((v >> i) & 1u) {
            data_.back() |= static_cast<std::uint8_t>(0x80u >> bitPos_);
        }
        bitPos_ = (bitPos_ + 1) % 8;
    }
}

void BitWriter::SB(int bits, std::int32_t v) {
    // UB keeps only the low `bits` bits of the two's-complement pattern. The sign survives only
    // when `bits` is at least SignedBits(v), which is how every caller in this file sizes it.
    UB(bits, static_cast<std::uint32_t>(v));
}

void BitWriter::Align() {
    // The padding bits need no writing, because UB only ever sets bits in bytes that start as
    // zero.
    bitPos_ = 0;
}

void BitWriter::Rgb(Rgba c) {
    U8(c.r);
    U8(c.g);
    U8(c.b);
}

void BitWriter::RgbaColor(Rgba c) {
    Rgb(c);
    U8(c.a);
}

void BitWriter::WriteRect(const Rect& r) {
    Align();
    // All four values share the widest width. For a rect from 0 to 5500, SignedBits(5500) is 14,
    // so the record takes 5 + 4 * 14 = 61 bits, which is 8 bytes.
    const int n =
        std::max({SignedBits(r.xMin), SignedBits(r.xMax), SignedBits(r.yMin), SignedBits(r.yMax)});
    UB(5, static_cast<std::uint32_t>(n));
    SB(n, r.xMin);
    SB(n, r.xMax);
    SB(n, r.yMin);
    SB(n, r.yMax);
    // The trailing Align makes a following bit field start in a new byte instead of sharing the
    // padded one.
    Align();
}

void BitWriter::WriteMatrix(const Matrix& m) {
    Align();
    // The scale pair is left out only when a and d are both exactly 1.0. Only a flag bit is then
    // written for it.
    const bool hasScale = m.a != 1.0 || m.d != 1.0;
    UB(1, hasScale);
    if (hasScale) {
        const std::int32_t a = ToFixed16(m.a);
        const std::int32_t d = ToFixed16(m.d);
        // For a = 2.0 the 16.16 value is 131072. That is just outside the 18-bit range [-131072,
        // 131072), so n is 19.
        const int n = std::max(SignedBits(a), SignedBits(d));
        UB(5, static_cast<std::uint32_t>(n));
        SB(n, a);
        SB(n, d);
    }
    const bool hasRotate = m.b != 0.0 || m.c != 0.0;
    UB(1, hasRotate);
    if (hasRotate) {
        const std::int32_t b = ToFixed16(m.b);
        const std::int32_t c = ToFixed16(m.c);
        const int n = std::max(SignedBits(b), SignedBits(c));
        UB(5, static_cast<std::uint32_t>(n));
        SB(n, b);
        SB(n, c);
    }
    const std::int32_t tx = static_cast<std::int32_t>(std::lround(m.tx));
    const std::int32_t ty = static_cast<std::int32_t>(std::lround(m.ty));
    // The translation is always present. When both values are zero the width is 0, so SB writes
    // nothing and only the five zero bits of the width remain.
    const int n = (tx == 0 && ty == 0) ? 0 : std::max(SignedBits(tx), SignedBits(ty));
    UB(5, static_cast<std::uint32_t>(n));
    SB(n, tx);
    SB(n, ty);
    Align();
}

void BitWriter::WriteColorTransform(const ColorTransform& t, bool withAlpha) {
    Align();
    // 256 is the identity multiplier and 0 the identity addend. The alpha terms only count when
    // withAlpha is set.
    const bool hasMult =
        t.rMult != 256 || t.gMult != 256 || t.bMult != 256 || (withAlpha && t.aMult != 256);
    const bool hasAdd = t.rAdd != 0 || t.gAdd != 0 || t.bAdd != 0 || (withAlpha && t.aAdd != 0);
    // The width starts at 1. The 1 placeholders stand in for alpha when it is not written, so they
    // never widen the field.
    int n = 1;
    if (hasMult) {
        n = std::max({n, SignedBits(t.rMult), SignedBits(t.gMult), SignedBits(t.bMult),
                      withAlpha ? SignedBits(t.aMult) : 1});
    }
    if (hasAdd) {
        n = std::max({n, SignedBits(t.rAdd), SignedBits(t.gAdd), SignedBits(t.bAdd),
                      withAlpha ? SignedBits(t.aAdd) : 1});
    }
    // The width field is four bits, so n is held to 15.
    n = std::min(n, 15);
    // The add flag comes before the multiply flag, but the multipliers are written before the
    // addends.
    UB(1, hasAdd);
    UB(1, hasMult);
    UB(4, static_cast<std::uint32_t>(n));
    if (hasMult) {
        SB(n, t.rMult);
        SB(n, t.gMult);
        SB(n, t.bMult);
        if (withAlpha) {
            SB(n, t.aMult);
        }
    }
    if (hasAdd) {
        SB(n, t.rAdd);
        SB(n, t.gAdd);
        SB(n, t.bAdd);
        if (withAlpha) {
            SB(n, t.aAdd);
        }
    }
    Align();
}

std::vector<std::uint8_t> BitWriter::Take() {
    // The bit position is reset with the hand-over, so the next bit write starts a new byte.
    bitPos_ = 0;
    return std::move(data_);
}

}  // namespace marlin::swf::writer
