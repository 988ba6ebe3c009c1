#include "swf/avm1/builtins/clip_point.h"

#include <cmath>

namespace marlin::swf::avm1 {

namespace {

// A stored number; a getter is not run, so its property counts as missing.
Value ReadOwn(Object* point, const char* name) {
    const Property* p = point->FindOwn(name);
    return p && !p->getter ? p->value : Value();
}

// Pixels to twips as the player keeps coordinates: a 32-bit integer, with
// what does not fit wrapping round and what is not finite becoming 0.
double ToTwips(double pixels) {
    const double twips = pixels * 20;
    if (!std::isfinite(twips)) {
        return 0;
    }
    return ToInt32(twips);
}

}  // namespace

bool ReadPointTwips(Interpreter& vm, Object* point, double& x, double& y) {
    const Value vx = ReadOwn(point, "x");
    const Value vy = ReadOwn(point, "y");
    if (!vx.IsNumber() || !vy.IsNumber()) {
        return false;
    }
    x = ToTwips(vx.AsNumber());
    y = ToTwips(vy.AsNumber());
    return true;
}

void WritePointTwips(Object* point, double x, double y) {
    // Both are plain own properties, as ReadPointTwips found them; their
    // flags stay as they are.
    point->FindOwn("x")->value = Value(x / 20);
    point->FindOwn("y")->value = Value(y / 20);
}

}  // namespace marlin::swf::avm1
