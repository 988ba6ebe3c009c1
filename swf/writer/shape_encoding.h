#pragma once
// Pieces of shape encoding that morph shapes share with DefineShape.
#include <cstddef>
#include <vector>

#include "swf/shape.h"
#include "swf/writer/bit_writer.h"

namespace marlin::swf::writer {

void WriteColor(BitWriter& w, Rgba c, int version);
void WriteFill(BitWriter& w, const FillStyle& f, int version);
void WriteLine(BitWriter& w, const LineStyle& s, int version);
// LINESTYLE2's caps, join, scaling flags and miter limit.
void WriteLineStyle2Flags(BitWriter& w, const LineStyle& s);
// A style array's count: one byte, or 0xFF and 16 bits when `extendable`.
void WriteCount(BitWriter& w, std::size_t count, bool extendable);
// Edge and style-change records, without the end record.
void WriteShapeRecords(BitWriter& w, const std::vector<ShapeRecord>& records, int fillBits,
                       int lineBits, int version);

}  // namespace marlin::swf::writer
