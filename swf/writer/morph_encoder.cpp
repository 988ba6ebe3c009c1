// DefineMorphShape and DefineMorphShape2 bodies from the model.
#include <algorithm>

#include "swf/writer/bit_writer.h"
#include "swf/writer/shape_encoding.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf::writer {

namespace {

// Both gradient matrices are written first, then one byte of start-gradient settings, then the
// stops as start and end pairs.
void WriteMorphGradient(BitWriter& w, const Gradient& s, const Gradient& e, FillType type) {
    w.WriteMatrix(s.matrix);
    w.WriteMatrix(e.matrix);
    // Only as many stops are written as both gradients have. The count is capped at 15 because it
    // goes into a 4-bit field.
    const std::size_t count = std::min<std::size_t>({s.stops.size(), e.stops.size(), 15});
    // The spread and interpolation come from the start gradient only. The end gradient's values
    // are never written.
    w.UB(2, static_cast<std::uint32_t>(s.spread));
    w.UB(2, static_cast<std::uint32_t>(s.interpolation));
    w.UB(4, static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        w.U8(s.stops[i].ratio);
        w.RgbaColor(s.stops[i].color);
        w.U8(e.stops[i].ratio);
        w.RgbaColor(e.stops[i].color);
    }
    // Only focal radial fills carry the two 8.8 focal points.
    if (type == FillType::FocalRadialGradient) {
        w.Fixed8(s.focalPoint);
        w.Fixed8(e.focalPoint);
    }
}

void WriteMorphFill(BitWriter& w, const FillStyle& s, const FillStyle& e) {
    // Only the start style's type is written, so the end style's type has no effect.
    w.U8(static_cast<std::uint8_t>(s.type));
    switch (s.type) {
        case FillType::Solid:
            w.RgbaColor(s.color);
            w.RgbaColor(e.color);
            break;
        case FillType::LinearGradient:
        case FillType::RadialGradient:
        case FillType::FocalRadialGradient:
            WriteMorphGradient(w, s.gradient, e.gradient, s.type);
            break;
        default:
            // Every type not listed above is treated as a bitmap fill. It writes one bitmap id,
            // taken from the start style, and two matrices.
            w.U16(s.bitmapId);
            w.WriteMatrix(s.bitmapMatrix);
            w.WriteMatrix(e.bitmapMatrix);
            break;
    }
}

void WriteMorphLine(BitWriter& w, const LineStyle& s, const LineStyle& e, int version) {
    // Both widths are written first. In version 2, the flags come from the start style alone.
    w.U16(s.width);
    w.U16(e.width);
    if (version >= 2) {
        WriteLineStyle2Flags(w, s);
        // A version-2 style with a fill writes the fill pair instead of the two colours.
        if (s.hasFill) {
            WriteMorphFill(w, s.fill, e.fill);
            return;
        }
    }
    w.RgbaColor(s.color);
    w.RgbaColor(e.color);
}

}  // namespace

std::vector<std::uint8_t> EncodeMorphShape(const MorphShapeDefinition& m) {
    // Any version below 1 is treated as 1, and any version above 2 as 2.
    const int version = std::clamp(m.version, 1, 2);
    BitWriter w;
    w.U16(m.id);
    w.WriteRect(m.startBounds);
    w.WriteRect(m.endBounds);
    if (version >= 2) {
        w.WriteRect(m.startBounds);  // edge bounds: the same boxes will do
        w.WriteRect(m.endBounds);
        // Six zero bits plus the two stroke flags make one byte.
        w.UB(6, 0);
        w.UB(1, m.usesNonScalingStrokes);
        w.UB(1, m.usesScalingStrokes);
    }
    // Styles and start edges first, so that the offset to the end edges
    // is known when it is written.
    BitWriter body;
    // Styles are paired by position. Extra entries on the longer side are dropped.
    const std::size_t fills = std::min(m.startFills.size(), m.endFills.size());
    WriteCount(body, fills, true);
    for (std::size_t i = 0; i < fills; ++i) {
        WriteMorphFill(body, m.startFills[i], m.endFills[i]);
    }
    const std::size_t lines = std::min(m.startLines.size(), m.endLines.size());
    WriteCount(body, lines, true);
    for (std::size_t i = 0; i < lines; ++i) {
        WriteMorphLine(body, m.startLines[i], m.endLines[i], version);
    }
    // The style index width is the bit length of the style count, so 3 fills give 2 bits. The
    // value is capped at 15 by the 4-bit field.
    const int fillBits = std::min(UnsignedBits(fills), 15);
    const int lineBits = std::min(UnsignedBits(lines), 15);
    body.UB(4, static_cast<std::uint32_t>(fillBits));
    body.UB(4, static_cast<std::uint32_t>(lineBits));
    WriteShapeRecords(body, m.startRecords, fillBits, lineBits, 3);
    // Six zero bits close the start edges, and Align pads the last byte.
    body.UB(6, 0);
    body.Align();
    const std::vector<std::uint8_t> start = body.Take();
    // The offset is the byte length of the styles and start edges, counted from just after this
    // field. A 40-byte body writes 40.
    w.U32(static_cast<std::uint32_t>(start.size()));
    w.Bytes(start);
    w.UB(4, 0);  // the end edges name no styles
    w.UB(4, 0);
    // The end edges are written into `w` directly, after the start part.
    WriteShapeRecords(w, m.endRecords, 0, 0, 3);
    w.UB(6, 0);
    w.Align();
    return w.Take();
}

}  // namespace marlin::swf::writer
