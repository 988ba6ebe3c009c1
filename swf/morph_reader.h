#pragma once
// Reads DefineMorphShape and DefineMorphShape2 into start and end styles
// and edges.
#include "swf/byte_reader.h"
#include "swf/model_budget.h"
#include "swf/morph_shape.h"

namespace marlin::swf {

// `version` is 1 or 2; the reader starts at the character id.
MorphShapeDefinition ReadMorphShape(ByteReader& in, int version, ModelBudget& budget);

}  // namespace marlin::swf
