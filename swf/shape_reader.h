#pragma once
// Reads the body of a DefineShape tag (versions 1 to 4) and the style
// records shared with other characters.
#include <vector>

#include "swf/byte_reader.h"
#include "swf/model_budget.h"
#include "swf/shape.h"

namespace marlin::swf {

// `version` is 1..4; the reader starts at the shape id. Reading stops early
// once `budget` is spent.
ShapeDefinition ReadShape(ByteReader& in, int version, ModelBudget& budget);

// The bit widths of the style indices, then edge records up to the end
// record: the SHAPE of a font glyph, and the tail of every DefineShape.
void ReadShapeRecords(ByteReader& in, int version, ModelBudget& budget,
                      std::vector<ShapeRecord>& records);

FillStyle ReadFillStyle(ByteReader& in, int shapeVersion);
LineStyle ReadLineStyle(ByteReader& in, int shapeVersion);
// LINESTYLE2's caps, join, scaling flags and miter limit, which morph
// line styles share.
void ReadLineStyle2Flags(ByteReader& in, LineStyle& s);

}  // namespace marlin::swf
