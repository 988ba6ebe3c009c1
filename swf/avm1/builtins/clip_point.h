#pragma once
// The point objects localToGlobal and globalToLocal convert in place. The
// player reads and writes the object's own x and y directly: inherited
// values are not seen, flags that hide a property from the movie's version
// do not stop it, getters do not run, and a point whose x or y is not a
// stored number stays as it is.
#include "swf/avm1/interpreter.h"

namespace marlin::swf::avm1 {

// Reads own x and y as twips (whole, wrapped to 32 bits as the player
// stores them); false when either is missing or not a number.
bool ReadPointTwips(Interpreter& vm, Object* point, double& x, double& y);
// Writes own x and y back (twips to pixels) after ReadPointTwips took them.
void WritePointTwips(Object* point, double x, double y);

}  // namespace marlin::swf::avm1
