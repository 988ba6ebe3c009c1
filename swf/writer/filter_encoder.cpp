// Filter lists of PlaceObject3 from the model.
#include <cmath>
#include <cstring>

#include "swf/writer/bit_writer.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf::writer {

namespace {

// The 16.16 value is written as 32 bits, low byte first. The cast keeps the two's-complement
// pattern of negatives.
void Fixed16(BitWriter& w, double v) {
    w.U32(static_cast<std::uint32_t>(ToFixed16(v)));
}

void Float(BitWriter& w, float v) {
    // memcpy reads the float's bit pattern without a pointer cast. U32 then writes it low byte
    // first.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    w.U32(bits);
}

// What shadows, glows and bevels share after their colours: the blur, the
// offset (not for a glow), the strength and the flags.
void ShadowBody(BitWriter& w, const Filter& f, bool withOffset, bool bevel) {
    Fixed16(w, f.blurX);
    Fixed16(w, f.blurY);
    if (withOffset) {
        Fixed16(w, f.angle);
        Fixed16(w, f.distance);
    }
    // Strength is 8.8 fixed. Fixed8 ends with byte writes, so the flags that follow start a new
    // byte.
    w.Fixed8(f.strength);
    // The three flags plus either onTop and a 4-bit pass count, or a 5-bit pass count, fill
    // exactly one byte in both layouts.
    w.UB(1, f.inner);
    w.UB(1, f.knockout);
    w.UB(1, f.compositeSource);
    if (bevel) {
        w.UB(1, f.onTop);
        w.UB(4, static_cast<std::uint32_t>(f.passes));
    } else {
        w.UB(5, static_cast<std::uint32_t>(f.passes));
    }
    w.Align();
}

}  // namespace

std::vector<std::uint8_t> EncodeFilterList(const FilterList& filters) {
    BitWriter w;
    // One count byte comes first. Each filter is then written as an id byte, taken from the Kind
    // value, followed by its body.
    w.U8(static_cast<std::uint8_t>(filters.size()));
    for (const Filter& f : filters) {
        w.U8(static_cast<std::uint8_t>(f.kind));
        switch (f.kind) {
            case Filter::Kind::DropShadow:
                w.RgbaColor(f.color);
                ShadowBody(w, f, true, false);
                break;
            case Filter::Kind::Blur:
                Fixed16(w, f.blurX);
                Fixed16(w, f.blurY);
                // The 5-bit pass count is followed by three zero bits from Align, which completes
                // the byte.
                w.UB(5, static_cast<std::uint32_t>(f.passes));
                w.Align();
                break;
            case Filter::Kind::Glow:
                w.RgbaColor(f.color);
                ShadowBody(w, f, false, false);
                break;
            case Filter::Kind::Bevel:
                w.RgbaColor(f.color);
                w.RgbaColor(f.highlight);
                ShadowBody(w, f, true, true);
                break;
            case Filter::Kind::GradientGlow:
            case Filter::Kind::GradientBevel:
                // A count byte comes first, then every stop's colour, then every stop's ratio, as
                // two runs rather than pairs. The shared body uses the bevel layout.
                w.U8(static_cast<std::uint8_t>(f.gradient.size()));
                for (const GradientStop& s : f.gradient) {
                    w.RgbaColor(s.color);
                }
                for (const GradientStop& s : f.gradient) {
                    w.U8(s.ratio);
                }
                ShadowBody(w, f, true, true);
                break;
            case Filter::Kind::Convolution:
                w.U8(static_cast<std::uint8_t>(f.matrixX));
                w.U8(static_cast<std::uint8_t>(f.matrixY));
                Float(w, f.divisor);
                Float(w, f.bias);
                // Exactly as many floats are written as `matrix` holds. The count is not derived
                // from matrixX * matrixY.
                for (float v : f.matrix) {
                    Float(w, v);
                }
                w.RgbaColor(f.defaultColor);
                // Bit 1 holds clamp and bit 0 holds preserveAlpha.
                w.U8(static_cast<std::uint8_t>((f.clamp ? 2 : 0) | (f.preserveAlpha ? 1 : 0)));
                break;
            case Filter::Kind::ColorMatrix:
                // As many floats as colorMatrix holds are written, with no count before them.
                for (float v : f.colorMatrix) {
                    Float(w, v);
                }
                break;
        }
    }
    return w.Take();
}

}  // namespace marlin::swf::writer
