#pragma once
// A morph shape at one ratio, as an ordinary shape: edges, fills (solid,
// gradients with their matrices, bitmaps) and lines blended between the
// start and end definitions.
#include "swf/morph_shape.h"
#include "swf/shape.h"

namespace marlin::swf {

// `t` runs from 0 (the start shape) to 1 (the end shape).
ShapeDefinition BlendMorph(const MorphShapeDefinition& morph, double t);

}  // namespace marlin::swf
