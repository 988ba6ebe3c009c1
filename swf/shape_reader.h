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

// The edge records of a SHAPE or SHAPEWITHSTYLE, from its two bit counts
// to the end record, appended to `records`.
void ReadShapeRecords(ByteReader& in, int version, ModelBudget& budget,
                      std::vector<ShapeRecord>& records);

FillStyle ReadFillStyle(ByteReader& in, int shapeVersion);
LineStyle ReadLineStyle(ByteReader& in, int shapeVersion);
// LINESTYLE2's caps, join, scaling flags and miter limit, which morph
// line styles share.
void ReadLineStyle2Flags(ByteReader& in, LineStyle& s);

}  // namespace marlin::swf
