#pragma once
// Whether a point lies inside a shape's fills, as scripts ask it (hitTest
// with the shape flag): every fill's outline, even-odd.
#include "swf/shape.h"

namespace marlin::swf {

// `x`, `y` in the shape's own space (twips).
bool ShapeContains(const ShapeDefinition& shape, double x, double y);

}  // namespace marlin::swf
