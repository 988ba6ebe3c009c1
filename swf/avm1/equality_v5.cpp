// Equals2 as version 5 movies run it: both sides become primitives through
// valueOf first, so two objects without a valueOf (functions, say) are equal
// the way two undefined values are.
#include <cmath>

#include "swf/avm1/interpreter.h"

namespace marlin::swf::avm1 {

namespace {

// What valueOf gives; clips stay as they are, and an object without a
// valueOf gives undefined, as a function always does here (version 5
// functions convert like undefined: to 0 as numbers).
Value ValueOfPrimitive(Interpreter& vm, const Value& v) {
    Object* o = v.AsObject();
    if (!o || o->kind == ObjectKind::MovieClip) {
        return v;
    }
    if (o->IsFunction()) {
        return Value();
    }
    const Value f = vm.Get(o, "valueOf");
    if (!f.AsObject() || !f.AsObject()->IsFunction()) {
        return Value();
    }
    Args none;
    return vm.Call(f, o, none);
}

bool IsClip(const Value& v) {
    return v.AsObject() && v.AsObject()->kind == ObjectKind::MovieClip;
}

}  // namespace

bool Interpreter::LooseEqualsVersion5(const Value& a, const Value& b) {
    const Value pa = ValueOfPrimitive(*this, a);
    const Value pb = ValueOfPrimitive(*this, b);
    if (pa.IsObject() && pb.IsObject()) {
        // A clip compares as the clip it finds; other objects by identity
        // of what was compared, not of what valueOf gave.
        Object* x = IsClip(pa) ? pa.AsObject() : a.AsObject();
        Object* y = IsClip(pb) ? pb.AsObject() : b.AsObject();
        if (!x || !y) {
            return false;
        }
        if (IsClip(Value(x)) != IsClip(Value(y))) {
            return false;
        }
        return SameObject(x, y);
    }
    if (pa.IsString() && pb.IsString()) {
        return pa.AsString() == pb.AsString();
    }
    if (pa.IsNullish() || pb.IsNullish()) {
        return pa.IsNullish() && pb.IsNullish();
    }
    const double x = ToNumber(pa.IsObject() && !IsClip(pa) ? a : pa);
    const double y = ToNumber(pb.IsObject() && !IsClip(pb) ? b : pb);
    if (std::isnan(x) && std::isnan(y)) {
        // Two NaNs of one kind: numbers are equal only as copies of one
        // number; a string and a number that both fail never are.
        if (pa.IsNumber() && pb.IsNumber()) {
            return SameNumber(pa.AsNumber(), pb.AsNumber());
        }
        return false;
    }
    return x == y;
}

}  // namespace marlin::swf::avm1
