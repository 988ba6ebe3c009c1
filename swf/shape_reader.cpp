/*
 * Parses shape definitions from a bit reader: the header, the fill and line style arrays, then the
 * bit-packed records up to the end record. Every style and every record is charged to the
 * ModelBudget, and once it refuses, reading stops and whatever was read is kept. Enum fields read
 * with more values than the enum holds are clamped to its largest. The version picks the colour
 * width, whether a fill count can be extended, and the line style form, with version 4 adding
 * flags and an optional fill.
 */
#include "swf/shape_reader.h"

#include <algorithm>

namespace marlin::swf {

namespace {

Rgba ReadColor(ByteReader& in, int shapeVersion) {
    return shapeVersion >= 3 ? in.RgbaColor() : in.Rgb();
}

Gradient ReadGradient(ByteReader& in, int shapeVersion, bool focal) {
    Gradient g;
    in.Align();
    // A spread value of 3 becomes 2 (Repeat), and interpolation values of 2 or 3 become 1
    // (Linear).
    g.spread = static_cast<SpreadMode>(std::min<std::uint32_t>(in.UB(2), 2));
    g.interpolation = static_cast<InterpolationMode>(std::min<std::uint32_t>(in.UB(2), 1));
    // A 4-bit count, so a gradient has at most 15 stops.
    const std::uint32_t count = in.UB(4);
    g.stops.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        GradientStop stop;
        stop.ratio = in.U8();
        stop.color = ReadColor(in, shapeVersion);
        g.stops.push_back(stop);
    }
    if (focal) {
        g.focalPoint = std::clamp(in.Fixed8(), -1.0, 1.0);
    }
    return g;
}

// Both arrays share the "0xFF means a 16-bit count follows" form.
std::uint32_t ReadCount(ByteReader& in, bool extendable) {
    std::uint32_t count = in.U8();
    // Line arrays are always extendable, but a version 1 fill count of 0xFF stays a plain 255.
    if (count == 0xFF && extendable) {
        count = in.U16();
    }
    return count;
}

// What a style costs beyond its own size: its gradient stops.
std::size_t ExtraCost(const FillStyle& f) {
    return f.gradient.stops.size() * sizeof(GradientStop);
}
std::size_t ExtraCost(const LineStyle& s) {
    return ExtraCost(s.fill);
}

template <typename T, typename ReadOne>
std::vector<T> ReadArray(ByteReader& in, std::uint32_t count, ModelBudget& budget,
                         ReadOne readOne) {
    std::vector<T> items;
    // Never trust a count beyond what the bytes left could hold.
    items.reserve(std::min<std::size_t>(count, in.Remaining()));
    // The loop ends on an overrun or when the budget refuses; the refused item has been read but
    // is dropped, so the array comes out short.
    for (std::uint32_t i = 0; i < count && !in.Overrun(); ++i) {
        T item = readOne();
        // The charge is taken after reading because the stop count is known only then.
        if (!budget.Spend(sizeof(T) + ExtraCost(item))) {
            break;
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<FillStyle> ReadFillArray(ByteReader& in, int version, ModelBudget& budget) {
    const std::uint32_t count = ReadCount(in, version >= 2);
    return ReadArray<FillStyle>(in, count, budget, [&] { return ReadFillStyle(in, version); });
}

std::vector<LineStyle> ReadLineArray(ByteReader& in, int version, ModelBudget& budget) {
    const std::uint32_t count = ReadCount(in, true);
    return ReadArray<LineStyle>(in, count, budget, [&] { return ReadLineStyle(in, version); });
}

}  // namespace

FillStyle ReadFillStyle(ByteReader& in, int shapeVersion) {
    FillStyle f;
    const std::uint8_t type = in.U8();
    f.type = static_cast<FillType>(type);
    switch (type) {
        case 0x00:
            f.color = ReadColor(in, shapeVersion);
            break;
        case 0x10:
        case 0x12:
        case 0x13: {
            const Matrix matrix = in.ReadMatrix();
            f.gradient = ReadGradient(in, shapeVersion, type == 0x13);
            f.gradient.matrix = matrix;
            break;
        }
        case 0x40:
        case 0x41:
        case 0x42:
        case 0x43:
            f.bitmapId = in.U16();
            f.bitmapMatrix = in.ReadMatrix();
            break;
        default:
            // An unknown type leaves no way to know its size: treat the
            // rest of the shape as unreadable.
            f.type = FillType::Solid;
            f.color = Rgba{0, 0, 0, 0};
            // Skipping more than Remaining() runs the reader past its end.
            in.Skip(in.Remaining() + 1);
            break;
    }
    return f;
}

void ReadLineStyle2Flags(ByteReader& in, LineStyle& s) {
    // The flags take 16 bits: start cap 2, join 2, four single flags, 5 unused, noClose, end cap
    // 2.
    s.startCap = static_cast<CapStyle>(std::min<std::uint32_t>(in.UB(2), 2));
    s.join = static_cast<JoinStyle>(std::min<std::uint32_t>(in.UB(2), 2));
    s.hasFill = in.UB(1) != 0;
    s.noHScale = in.UB(1) != 0;
    s.noVScale = in.UB(1) != 0;
    s.pixelHinting = in.UB(1) != 0;
    in.UB(5);
    s.noClose = in.UB(1) != 0;
    s.endCap = static_cast<CapStyle>(std::min<std::uint32_t>(in.UB(2), 2));
    if (s.join == JoinStyle::Miter) {
        // An 8.8 fixed value, present only for miter joins; 0x0300 reads as 3.0.
        s.miterLimit = in.U16() / 256.0;
    }
}

LineStyle ReadLineStyle(ByteReader& in, int shapeVersion) {
    LineStyle s;
    s.width = in.U16();
    if (shapeVersion < 4) {
        s.color = ReadColor(in, shapeVersion);
        return s;
    }
    ReadLineStyle2Flags(in, s);
    if (s.hasFill) {
        s.fill = ReadFillStyle(in, shapeVersion);
        // A gradient or bitmap line fill leaves the colour at its default.
        if (s.fill.type == FillType::Solid) {
            s.color = s.fill.color;
        }
    } else {
        s.color = in.RgbaColor();
    }
    return s;
}

ShapeDefinition ReadShape(ByteReader& in, int version, ModelBudget& budget) {
    ShapeDefinition shape;
    shape.version = version;
    shape.id = in.U16();
    shape.bounds = in.ReadRect();
    if (version >= 4) {
        shape.edgeBounds = in.ReadRect();
        // Five unused bits, then three flags, fill exactly one byte.
        in.UB(5);
        shape.usesFillWindingRule = in.UB(1) != 0;
        shape.usesNonScalingStrokes = in.UB(1) != 0;
        shape.usesScalingStrokes = in.UB(1) != 0;
    }
    shape.fills = ReadFillArray(in, version, budget);
    shape.lines = ReadLineArray(in, version, budget);
    ReadShapeRecords(in, version, budget, shape.records);
    return shape;
}

void ReadShapeRecords(ByteReader& in, int version, ModelBudget& budget,
                      std::vector<ShapeRecord>& records) {
    in.Align();
    // Bit widths of the style indices; each new set of style arrays brings its own.
    int fillBits = static_cast<int>(in.UB(4));
    int lineBits = static_cast<int>(in.UB(4));
    // Reads past the end yield zero bits, which spell the end record, so a
    // truncated shape ends by itself; the caller sees the overrun.
    while (!in.Overrun() && budget.Spend(sizeof(ShapeRecord))) {
        ShapeRecord r;
        // A leading 0 bit marks a style change or the end record; a 1 marks an edge.
        if (in.UB(1) == 0) {
            const bool newStyles = in.UB(1) != 0;
            r.hasLine = in.UB(1) != 0;
            r.hasFill1 = in.UB(1) != 0;
            r.hasFill0 = in.UB(1) != 0;
            r.hasMove = in.UB(1) != 0;
            // All five flags clear is the end record, which is not stored.
            if (!newStyles && !r.hasLine && !r.hasFill1 && !r.hasFill0 && !r.hasMove) {
                break;  // end of shape
            }
            r.kind = ShapeRecord::Kind::StyleChange;
            if (r.hasMove) {
                // Both move coordinates share one 5-bit width, so each can take up to 31 bits.
                const int bits = static_cast<int>(in.UB(5));
                r.moveX = in.SB(bits);
                r.moveY = in.SB(bits);
            }
            if (r.hasFill0) {
                r.fill0 = in.UB(fillBits);
            }
            if (r.hasFill1) {
                r.fill1 = in.UB(fillBits);
            }
            if (r.hasLine) {
                r.line = in.UB(lineBits);
            }
            if (newStyles) {
                r.hasNewStyles = true;
                r.newFills = ReadFillArray(in, version, budget);
                r.newLines = ReadLineArray(in, version, budget);
                in.Align();
                fillBits = static_cast<int>(in.UB(4));
                lineBits = static_cast<int>(in.UB(4));
            }
        } else {
            const bool straight = in.UB(1) != 0;
            // Edge widths are stored less 2: a field of 0 means 2 bits, 15 means 17.
            const int bits = static_cast<int>(in.UB(4)) + 2;
            if (straight) {
                r.kind = ShapeRecord::Kind::StraightEdge;
                // With the general flag both deltas follow; otherwise the vertical flag picks dy
                // or dx alone, and the other stays 0.
                if (in.UB(1) != 0) {
                    r.dx = in.SB(bits);
                    r.dy = in.SB(bits);
                } else if (in.UB(1) != 0) {
                    r.dy = in.SB(bits);
                } else {
                    r.dx = in.SB(bits);
                }
            } else {
                r.kind = ShapeRecord::Kind::CurvedEdge;
                r.dx = in.SB(bits);
                r.dy = in.SB(bits);
                r.anchorDx = in.SB(bits);
                r.anchorDy = in.SB(bits);
            }
        }
        records.push_back(std::move(r));
    }
}

}  // namespace marlin::swf
