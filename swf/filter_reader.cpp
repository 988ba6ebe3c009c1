/*
 * Parses a placement's filter list from raw bytes into Filter values: a count byte, then for each
 * filter an id byte and a body laid out by kind, read through a bit-level ByteReader. After their
 * colours, shadows, glows and bevels share a tail read by ReadShadowBody. Reading stops at the
 * first unknown id or the first filter that runs past the end, and the filters read before it are
 * kept.
 */
#include <algorithm>

#include "swf/byte_reader.h"
#include "swf/filters.h"

namespace marlin::swf {

namespace {

// Horizontal then vertical blur, each a 16.16 fixed-point number.
void ReadBlur(ByteReader& in, Filter& f) {
    f.blurX = in.Fixed16();
    f.blurY = in.Fixed16();
}

// What shadows, glows and bevels share after their colours: the blur, the
// offset (not for a glow), the strength and the flags.
void ReadShadowBody(ByteReader& in, Filter& f, bool withOffset, bool bevel) {
    ReadBlur(in, f);
    if (withOffset) {
        f.angle = in.Fixed16();
        f.distance = in.Fixed16();
    }
    // Strength is 8.8 fixed point; single-bit flags follow in this order.
    f.strength = in.Fixed8();
    f.inner = in.UB(1) != 0;
    f.knockout = in.UB(1) != 0;
    f.compositeSource = in.UB(1) != 0;
    // Bevels give one bit of the passes field to onTop, leaving four bits (0 to 15); other kinds
    // have five.
    if (bevel) {
        f.onTop = in.UB(1) != 0;
        f.passes = static_cast<int>(in.UB(4));
    } else {
        f.passes = static_cast<int>(in.UB(5));
    }
    // Skips the bits left in the byte, so the next filter starts on a byte boundary.
    in.Align();
}

}  // namespace

std::shared_ptr<const FilterList> ReadFilterList(const std::vector<std::uint8_t>& bytes) {
    auto list = std::make_shared<FilterList>();
    ByteReader in(bytes.data(), bytes.size());
    const int count = in.U8();
    for (int i = 0; i < count && !in.Overrun(); ++i) {
        Filter f;
        const std::uint8_t id = in.U8();
        // An unknown id gives no way to know its body's length, so it and every filter after it
        // are dropped.
        if (id > 7) {
            break;
        }
        f.kind = static_cast<Filter::Kind>(id);
        switch (f.kind) {
            case Filter::Kind::DropShadow:
                f.color = in.RgbaColor();
                ReadShadowBody(in, f, true, false);
                break;
            case Filter::Kind::Blur:
                ReadBlur(in, f);
                // Blur's passes take five bits, and Align skips the three bits after them.
                f.passes = static_cast<int>(in.UB(5));
                in.Align();
                break;
            case Filter::Kind::Glow:
                f.color = in.RgbaColor();
                ReadShadowBody(in, f, false, false);
                break;
            case Filter::Kind::Bevel:
                f.color = in.RgbaColor();  // shadow
                f.highlight = in.RgbaColor();
                ReadShadowBody(in, f, true, true);
                break;
            case Filter::Kind::GradientGlow:
            case Filter::Kind::GradientBevel: {
                // All colours come first, then all ratios, one byte each; a count of 0 leaves the
                // gradient empty.
                const int colours = in.U8();
                f.gradient.resize(static_cast<std::size_t>(colours));
                for (GradientStop& s : f.gradient) {
                    s.color = in.RgbaColor();
                }
                for (GradientStop& s : f.gradient) {
                    s.ratio = in.U8();
                }
                ReadShadowBody(in, f, true, true);
                break;
            }
            case Filter::Kind::Convolution: {
                f.matrixX = in.U8();
                f.matrixY = in.U8();
                f.divisor = in.Float();
                f.bias = in.Float();
                // Both sizes are single bytes, so the matrix holds at most 255 × 255 floats.
                f.matrix.resize(static_cast<std::size_t>(f.matrixX * f.matrixY));
                for (float& v : f.matrix) {
                    v = in.Float();
                }
                f.defaultColor = in.RgbaColor();
                const std::uint8_t flags = in.U8();
                // Bit 1 of the flags is clamp and bit 0 is preserveAlpha.
                f.clamp = (flags & 0x02) != 0;
                f.preserveAlpha = (flags & 0x01) != 0;
                break;
            }
            case Filter::Kind::ColorMatrix:
                // Twenty floats, row by row, in the order colorMatrix keeps them.
                for (float& v : f.colorMatrix) {
                    v = in.Float();
                }
                break;
        }
        // A filter whose fields ran past the end is dropped rather than kept half read.
        if (in.Overrun()) {
            break;
        }
        // Five-bit fields can give up to 31 passes; the count is held to 0 to 15.
        f.passes = std::clamp(f.passes, 0, 15);
        list->push_back(std::move(f));
    }
    return list;
}

}  // namespace marlin::swf
