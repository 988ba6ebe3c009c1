#pragma once
// What the flash.geom classes offer each other and the clip code: making
// instances through the constructor scripts see now (a movie may replace
// it), and reading the numbers of an instance.
#include "swf/avm1/builtins/flash_helpers.h"

namespace marlin::swf::avm1 {

// _global.flash.geom.<name> when it is a function now, else nullptr.
Object* GeomClass(Interpreter& vm, const char* name);

// new flash.geom.ColorTransform(values...), multipliers then offsets.
Object* NewColorTransform(Interpreter& vm, const double values[8]);
bool ReadColorTransform(const Object* o, double values[8]);

// new flash.geom.Matrix(a, b, c, d, tx, ty); nullptr without the class.
Object* NewMatrix(Interpreter& vm, const double m[6]);
// The six numbers of any object with a..ty members (false when one is
// missing).
bool ReadMatrix(Interpreter& vm, Object* o, double m[6]);

// new flash.geom.Point / Rectangle with the given members.
Value NewPoint(Interpreter& vm, const Value& x, const Value& y);
Value NewRectangle(Interpreter& vm, const Value& x, const Value& y, const Value& w, const Value& h);

}  // namespace marlin::swf::avm1
