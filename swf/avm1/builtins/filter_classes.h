#pragma once
// Between the script filter objects and the filters the renderer draws.
#include "swf/avm1/interpreter.h"
#include "swf/filters.h"

namespace marlin::swf::avm1 {

// The drawable form of a script filter; false for objects that are no
// filter or filters the renderer does not draw.
bool ToRenderFilter(Interpreter& vm, Object* o, Filter& out);
// A new script filter with the values of a drawn one (undefined for kinds
// scripts cannot make here).
Value FromRenderFilter(Interpreter& vm, const Filter& f);

}  // namespace marlin::swf::avm1
