/*
 * Reads a DefineMorphShape or DefineMorphShape2 body into a MorphShapeDefinition: the bounds, the
 * version-2 stroke flags, the fill and line style pairs, then the start and end edge records
 * through ReadShapeRecords. Each style is read as a start/end pair, so the start and end style
 * vectors always grow together. Every kept pair is charged to the caller's ModelBudget, which the
 * record readers also draw on. An unknown fill type or a spent budget ends the read early, and
 * what was gathered so far is returned. The end edges are found through the offset field, not by
 * where the start edges stopped.
 */
#include "swf/morph_reader.h"

#include <algorithm>
#include <utility>

#include "swf/shape_reader.h"

namespace marlin::swf {

namespace {

// Morph records carry colours with alpha, as DefineShape3 does.
constexpr int kRecordVersion = 3;

// One spread mode, one interpolation mode and one stop count serve both gradients, and in the file
// the stops alternate start, end, start, end. Out-of-range codes are clamped: a spread code of 3
// becomes 2. The 4-bit count allows at most 15 stop pairs.
void ReadMorphGradient(ByteReader& in, Gradient& start, Gradient& end, bool focal) {
    in.Align();
    const auto spread = static_cast<SpreadMode>(std::min<std::uint32_t>(in.UB(2), 2));
    const auto interpolation = static_cast<InterpolationMode>(std::min<std::uint32_t>(in.UB(2), 1));
    const std::uint32_t count = in.UB(4);
    for (Gradient* g : {&start, &end}) {
        g->spread = spread;
        g->interpolation = interpolation;
    }
    for (std::uint32_t i = 0; i < count && !in.Overrun(); ++i) {
        GradientStop s, e;
        s.ratio = in.U8();
        s.color = in.RgbaColor();
        e.ratio = in.U8();
        e.color = in.RgbaColor();
        start.stops.push_back(s);
        end.stops.push_back(e);
    }
    if (focal) {
        start.focalPoint = std::clamp(in.Fixed8(), -1.0, 1.0);
        end.focalPoint = std::clamp(in.Fixed8(), -1.0, 1.0);
    }
}

// False when the type is unknown: nothing after it can be found.
bool ReadMorphFill(ByteReader& in, FillStyle& start, FillStyle& end) {
    // The raw type is stored on both styles before the switch. On an unknown type, the caller
    // therefore holds styles that carry that type.
    const std::uint8_t type = in.U8();
    start.type = end.type = static_cast<FillType>(type);
    switch (type) {
        case 0x00:
            start.color = in.RgbaColor();
            end.color = in.RgbaColor();
            return true;
        case 0x10:
        case 0x12:
        case 0x13:
            start.gradient.matrix = in.ReadMatrix();
            end.gradient.matrix = in.ReadMatrix();
            // Only type 0x13 reads the two focal points after the stops.
            ReadMorphGradient(in, start.gradient, end.gradient, type == 0x13);
            return true;
        case 0x40:
        case 0x41:
        case 0x42:
        case 0x43:
            start.bitmapId = end.bitmapId = in.U16();
            start.bitmapMatrix = in.ReadMatrix();
            end.bitmapMatrix = in.ReadMatrix();
            return true;
        default:
            return false;
    }
}

// For version 2, the flags read into `start` are copied to `end`, and end keeps its own width. The
// pair therefore differs only in width and fill. When the style has a fill, `color` is taken from
// the fill, which only a solid fill sets here.
bool ReadMorphLine(ByteReader& in, int version, LineStyle& start, LineStyle& end) {
    start.width = in.U16();
    end.width = in.U16();
    if (version >= 2) {
        ReadLineStyle2Flags(in, start);
        const std::uint16_t endWidth = end.width;
        end = start;
        end.width = endWidth;
        if (start.hasFill) {
            if (!ReadMorphFill(in, start.fill, end.fill)) {
                return false;
            }
            start.color = start.fill.color;
            end.color = end.fill.color;
            return true;
        }
    }
    start.color = in.RgbaColor();
    end.color = in.RgbaColor();
    return true;
}

// The count is one byte, with 0xFF escaping to a following U16. For example, FF 20 01 gives 0x0120
// = 288.
std::uint32_t ReadCount(ByteReader& in) {
    std::uint32_t count = in.U8();
    if (count == 0xFF) {
        count = in.U16();
    }
    return count;
}

}  // namespace

MorphShapeDefinition ReadMorphShape(ByteReader& in, int version, ModelBudget& budget) {
    MorphShapeDefinition m;
    m.version = version;
    m.id = in.U16();
    m.startBounds = in.ReadRect();
    m.endBounds = in.ReadRect();
    if (version >= 2) {
        in.ReadRect();  // edge bounds, start and end: not needed to draw
        in.ReadRect();
        // These 6 bits are skipped so the two stroke flags that follow fill out the byte.
        in.UB(6);
        m.usesNonScalingStrokes = in.UB(1) != 0;
        m.usesScalingStrokes = in.UB(1) != 0;
    }
    // The offset is counted from the byte just after this field, which is why the position is
    // taken right after it.
    const std::uint32_t endEdgesOffset = in.U32();
    const std::size_t afterOffset = in.Position();
    const std::uint32_t fills = ReadCount(in);
    for (std::uint32_t i = 0; i < fills && !in.Overrun(); ++i) {
        FillStyle s, e;
        const bool known = ReadMorphFill(in, s, e);
        if (!known || !budget.Spend(2 * sizeof(FillStyle))) {
            return m;  // the rest cannot be placed
        }
        m.startFills.push_back(std::move(s));
        m.endFills.push_back(std::move(e));
    }
    const std::uint32_t lines = ReadCount(in);
    for (std::uint32_t i = 0; i < lines && !in.Overrun(); ++i) {
        LineStyle s, e;
        const bool known = ReadMorphLine(in, version, s, e);
        if (!known || !budget.Spend(2 * sizeof(LineStyle))) {
            return m;
        }
        m.startLines.push_back(std::move(s));
        m.endLines.push_back(std::move(e));
    }
    ReadShapeRecords(in, kRecordVersion, budget, m.startRecords);
    // The end edges start where the offset says, whatever the start edges
    // left unread.
    const std::size_t endAt = afterOffset + endEdgesOffset;
    // Example: the offset field ends at 20, the offset is 100, and the start edges stopped at 110.
    // Then 10 bytes are skipped, so the end edges begin at 120. If the start edges went past that
    // point, or the offset is 0, reading carries on from where they stopped.
    if (endEdgesOffset != 0 && endAt >= in.Position()) {
        in.Skip(endAt - in.Position());
    }
    ReadShapeRecords(in, kRecordVersion, budget, m.endRecords);
    return m;
}

}  // namespace marlin::swf
