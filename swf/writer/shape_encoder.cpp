/*
 * Serialises shape definitions and glyph outlines bit by bit: style arrays, style-change records,
 * straight and curved edges, and the closing end record. EncodeShape writes the id and bounds,
 * plus for version 4 the edge bounds and flags, then the styles through WriteStyles and the
 * records through WriteShapeRecords. WriteStyles returns the index widths the records must use,
 * and a style-change record carrying new styles replaces those widths for the records after it.
 * Version selects RGB or RGBA colours and the older or newer line-style layout.
 */
#include <algorithm>

#include "swf/writer/bit_writer.h"
#include "swf/writer/shape_encoding.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf::writer {

void WriteColor(BitWriter& w, Rgba c, int version) {
    // Version 3 and above (DefineShape3 and 4) carry alpha; earlier versions write RGB only.
    if (version >= 3) {
        w.RgbaColor(c);
    } else {
        w.Rgb(c);
    }
}

void WriteFill(BitWriter& w, const FillStyle& f, int version) {
    w.U8(static_cast<std::uint8_t>(f.type));
    switch (f.type) {
        case FillType::Solid:
            WriteColor(w, f.color, version);
            break;
        case FillType::LinearGradient:
        case FillType::RadialGradient:
        case FillType::FocalRadialGradient: {
            const Gradient& g = f.gradient;
            w.WriteMatrix(g.matrix);
            // The stop count has a 4-bit field, so stops beyond 15 are dropped.
            const auto count =
                static_cast<std::uint32_t>(std::min<std::size_t>(g.stops.size(), 15));
            w.UB(2, static_cast<std::uint32_t>(g.spread));
            w.UB(2, static_cast<std::uint32_t>(g.interpolation));
            w.UB(4, count);
            for (std::uint32_t i = 0; i < count; ++i) {
                w.U8(g.stops[i].ratio);
                WriteColor(w, g.stops[i].color, version);
            }
            // Only the focal form has the 8.8 focal point, and it comes after the stops.
            if (f.type == FillType::FocalRadialGradient) {
                w.Fixed8(g.focalPoint);
            }
            break;
        }
        // Every remaining type is treated as a bitmap fill: a character id and a matrix.
        default:
            w.U16(f.bitmapId);
            w.WriteMatrix(f.bitmapMatrix);
            break;
    }
}

void WriteLineStyle2Flags(BitWriter& w, const LineStyle& s) {
    w.UB(2, static_cast<std::uint32_t>(s.startCap));
    w.UB(2, static_cast<std::uint32_t>(s.join));
    w.UB(1, s.hasFill);
    w.UB(1, s.noHScale);
    w.UB(1, s.noVScale);
    w.UB(1, s.pixelHinting);
    // Five reserved zero bits sit between the hinting flag and the close flag.
    w.UB(5, 0);
    w.UB(1, s.noClose);
    w.UB(2, static_cast<std::uint32_t>(s.endCap));
    if (s.join == JoinStyle::Miter) {
        // The miter limit is 8.8 fixed point clamped to 0..255, so 3.0 is written as 768; other
        // joins write no limit.
        w.U16(static_cast<std::uint16_t>(std::clamp(s.miterLimit, 0.0, 255.0) * 256.0));
    }
}

void WriteLine(BitWriter& w, const LineStyle& s, int version) {
    w.U16(s.width);
    // Versions before 4 use the plain width-plus-colour layout; version 4 uses the flags layout
    // with either a fill or an RGBA colour.
    if (version < 4) {
        WriteColor(w, s.color, version);
        return;
    }
    WriteLineStyle2Flags(w, s);
    if (s.hasFill) {
        WriteFill(w, s.fill, version);
    } else {
        w.RgbaColor(s.color);
    }
}

void WriteCount(BitWriter& w, std::size_t count, bool extendable) {
    // Counts of 255 or more use the escape byte 0xFF and a 16-bit count; without `extendable` the
    // count is capped at 255 in one byte.
    if (count >= 0xFF && extendable) {
        w.U8(0xFF);
        w.U16(static_cast<std::uint16_t>(count));
    } else {
        w.U8(static_cast<std::uint8_t>(std::min<std::size_t>(count, 0xFF)));
    }
}

namespace {

// Writes both arrays and the bit widths that follow; returns the widths.
std::pair<int, int> WriteStyles(BitWriter& w, const std::vector<FillStyle>& fills,
                                const std::vector<LineStyle>& lines, int version) {
    // Version 1 fill arrays cannot use the extended count; line arrays always may.
    WriteCount(w, fills.size(), version >= 2);
    for (const FillStyle& f : fills) {
        WriteFill(w, f, version);
    }
    WriteCount(w, lines.size(), true);
    for (const LineStyle& s : lines) {
        WriteLine(w, s, version);
    }
    // Index fields are sized from the counts, because indices run 1 to count; the 4-bit width
    // field caps them at 15.
    const int fillBits = std::min(UnsignedBits(fills.size()), 15);
    const int lineBits = std::min(UnsignedBits(lines.size()), 15);
    w.UB(4, static_cast<std::uint32_t>(fillBits));
    w.UB(4, static_cast<std::uint32_t>(lineBits));
    return {fillBits, lineBits};
}

int EdgeBits(std::initializer_list<std::int32_t> values) {
    // Starts at 2 because the width field stores bits minus 2, and 2 is the smallest width it can
    // express.
    int bits = 2;
    for (std::int32_t v : values) {
        bits = std::max(bits, SignedBits(v));
    }
    return std::min(bits, 17);  // the 4-bit field holds bits - 2
}

}  // namespace

void WriteShapeRecords(BitWriter& w, const std::vector<ShapeRecord>& records, int fillBits,
                       int lineBits, int version) {
    for (const ShapeRecord& r : records) {
        switch (r.kind) {
            case ShapeRecord::Kind::StyleChange: {
                w.UB(1, 0);
                // Flag order after the zero type bit is new styles, line, fill 1, fill 0, move.
                w.UB(1, r.hasNewStyles);
                w.UB(1, r.hasLine);
                w.UB(1, r.hasFill1);
                w.UB(1, r.hasFill0);
                w.UB(1, r.hasMove);
                if (r.hasMove) {
                    // One 5-bit width serves both move coordinates, so the wider of the two
                    // decides.
                    const int n = std::max(SignedBits(r.moveX), SignedBits(r.moveY));
                    w.UB(5, static_cast<std::uint32_t>(n));
                    w.SB(n, r.moveX);
                    w.SB(n, r.moveY);
                }
                if (r.hasFill0) {
                    w.UB(fillBits, r.fill0);
                }
                if (r.hasFill1) {
                    w.UB(fillBits, r.fill1);
                }
                if (r.hasLine) {
                    w.UB(lineBits, r.line);
                }
                if (r.hasNewStyles) {
                    // The widths are by-value parameters, so new arrays change them for every
                    // record after this one.
                    std::tie(fillBits, lineBits) = WriteStyles(w, r.newFills, r.newLines, version);
                }
                break;
            }
            case ShapeRecord::Kind::StraightEdge: {
                const int n = EdgeBits({r.dx, r.dy});
                w.UB(1, 1);
                w.UB(1, 1);
                w.UB(4, static_cast<std::uint32_t>(n - 2));
                // Diagonal edges write both deltas; otherwise a second bit picks vertical (dy
                // only) or horizontal (dx only).
                if (r.dx != 0 && r.dy != 0) {
                    w.UB(1, 1);
                    w.SB(n, r.dx);
                    w.SB(n, r.dy);
                } else if (r.dx == 0) {
                    w.UB(1, 0);
                    w.UB(1, 1);
                    w.SB(n, r.dy);
                } else {
                    w.UB(1, 0);
                    w.UB(1, 0);
                    w.SB(n, r.dx);
                }
                break;
            }
            case ShapeRecord::Kind::CurvedEdge: {
                const int n = EdgeBits({r.dx, r.dy, r.anchorDx, r.anchorDy});
                w.UB(1, 1);
                w.UB(1, 0);
                w.UB(4, static_cast<std::uint32_t>(n - 2));
                w.SB(n, r.dx);
                w.SB(n, r.dy);
                w.SB(n, r.anchorDx);
                w.SB(n, r.anchorDy);
                break;
            }
        }
    }
}

// Maps versions 1 to 4 to the DefineShape, DefineShape2, DefineShape3 and DefineShape4 tag codes;
// any version above 3 gets DefineShape4.
int ShapeTagCode(int version) {
    switch (version) {
        case 1:
            return 2;
        case 2:
            return 22;
        case 3:
            return 32;
        default:
            return 83;
    }
}

std::vector<std::uint8_t> EncodeShape(const ShapeDefinition& shape) {
    // Versions outside 1..4 are clamped, so the body layout always matches one of the four tag
    // forms.
    const int version = std::clamp(shape.version, 1, 4);
    BitWriter w;
    w.U16(shape.id);
    w.WriteRect(shape.bounds);
    if (version >= 4) {
        w.WriteRect(shape.edgeBounds);
        // Five reserved bits, then the winding rule, non-scaling and scaling stroke flags.
        w.UB(5, 0);
        w.UB(1, shape.usesFillWindingRule);
        w.UB(1, shape.usesNonScalingStrokes);
        w.UB(1, shape.usesScalingStrokes);
    }
    auto [fillBits, lineBits] = WriteStyles(w, shape.fills, shape.lines, version);
    WriteShapeRecords(w, shape.records, fillBits, lineBits, version);
    // The end record is a zero type bit followed by five zero flags.
    w.UB(6, 0);  // end of shape
    w.Align();
    return w.Take();
}

std::vector<std::uint8_t> EncodeGlyphShape(const std::vector<ShapeRecord>& records) {
    // One fill style and no lines: the glyph's outline.
    BitWriter w;
    // Glyphs have a 1-bit fill index and no line index, and are written with version 1 rules.
    w.UB(4, 1);
    w.UB(4, 0);
    WriteShapeRecords(w, records, 1, 0, 1);
    w.UB(6, 0);  // end of shape
    w.Align();
    return w.Take();
}

}  // namespace marlin::swf::writer
