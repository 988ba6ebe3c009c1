// flash.geom.Rectangle: x, y, width and height as plain members that
// keep any value; the derived edges and corners, and the tests, follow
// the script operators the player's own script version uses.
#include <algorithm>
#include <cmath>

#include "swf/avm1/builtins/geom_shared.h"

namespace marlin::swf::avm1 {

namespace {

// Reads a member as it is stored, with no conversion, so strings or undefined reach ScriptAdd and
// the comparisons unchanged.
Value G(Interpreter& vm, Object* o, const char* name) {
    return vm.Get(o, name);
}
// Reads a member and converts it with the interpreter's number rules, so callers can do plain
// double arithmetic on the result.
double Num(Interpreter& vm, Object* o, const char* name) {
    return vm.ToNumber(vm.Get(o, name));
}

// a >= b as the script compiles it: not (a < b), so NaN counts as true.
Value AtLeast(Interpreter& vm, const Value& a, const Value& b) {
    // Worked numbers: AtLeast(5, 3) finds 5 < 3 false and answers true, while AtLeast(2, 3) finds
    // 2 < 3 true and answers false.
    const Value lt = vm.LessThan(a, b);
    return Value(!vm.ToBoolean(lt));
}

// a && b && ...: the first value that converts to false, else the last.
Value AndChain(Interpreter& vm, std::initializer_list<Value> values) {
    // `last` starts as an empty Value, so an empty list answers that. The value itself is returned
    // rather than a boolean, so a caller can see undefined or a number.
    Value last;
    for (const Value& v : values) {
        last = v;
        if (!vm.ToBoolean(v)) {
            return v;
        }
    }
    return last;
}

// With no arguments, setEmpty is called through a script method lookup, so a movie's own setEmpty
// on the prototype runs. With any arguments, all four members are stored unconverted, straight
// from Arg.
Value Construct(Interpreter& vm, Object* self, Args& args) {
    if (args.empty()) {
        Args none;
        vm.CallMethod(Value(self), "setEmpty", none);
    } else {
        vm.Set(self, "x", Arg(args, 0));
        vm.Set(self, "y", Arg(args, 1));
        vm.Set(self, "width", Arg(args, 2));
        vm.Set(self, "height", Arg(args, 3));
    }
    return Value(self);
}

// Calling Rectangle as a plain function builds nothing and answers an empty Value.
Value Call(Interpreter&, Object*, Args&) {
    return Value();
}

// Writes the number 0 to all four members, so later reads convert cleanly.
Value SetEmpty(Interpreter& vm, Object* self, Args&) {
    for (const char* n : {"x", "y", "width", "height"}) {
        vm.Set(self, n, Value(0));
    }
    return Value();
}

Value IsEmpty(Interpreter& vm, Object* self, Args&) {
    // NaN compares false with <= 0, so a rectangle with width NaN and height 5 is not empty. A
    // width of 0 or -1 makes it empty.
    return Value(Num(vm, self, "width") <= 0 || Num(vm, self, "height") <= 0);
}

// Passes the raw member values, so a string width stays a string in the copy. The copy is built
// through NewRectangle, so the current Rectangle constructor runs.
Value Clone(Interpreter& vm, Object* self, Args&) {
    return NewRectangle(vm, G(vm, self, "x"), G(vm, self, "y"), G(vm, self, "width"),
                        G(vm, self, "height"));
}

Value GetRight(Interpreter& vm, Object* self, Args&) {
    // Adds the raw members through ScriptAdd, not as numbers, so the result follows that helper
    // for non-numeric members.
    return ScriptAdd(vm, G(vm, self, "x"), G(vm, self, "width"));
}
Value SetRight(Interpreter& vm, Object* self, Args& args) {
    // Only the width changes and x stays: setting right to 10 with x at 3 stores width 7.
    vm.Set(self, "width", Value(vm.ToNumber(Arg(args, 0)) - Num(vm, self, "x")));
    return Value();
}
// Unlike right, bottom of a member left undefined is NaN in every version.
Value GetBottom(Interpreter& vm, Object* self, Args&) {
    const Value y = G(vm, self, "y");
    const Value h = G(vm, self, "height");
    // Only undefined gets this early NaN; null or string members still go through ScriptAdd.
    if (y.IsUndefined() || h.IsUndefined()) {
        return Value(std::nan(""));
    }
    return ScriptAdd(vm, y, h);
}
Value SetBottom(Interpreter& vm, Object* self, Args& args) {
    // Only the height changes and y stays: setting bottom to 10 with y at 4 stores height 6.
    vm.Set(self, "height", Value(vm.ToNumber(Arg(args, 0)) - Num(vm, self, "y")));
    return Value();
}
Value GetTopLeft(Interpreter& vm, Object* self, Args&) {
    return NewPoint(vm, G(vm, self, "x"), G(vm, self, "y"));
}
Value SetTopLeft(Interpreter& vm, Object* self, Args& args) {
    // The argument is converted with ToObject, so a primitive is read through its object form.
    Object* p = vm.ToObject(Arg(args, 0));
    const double x = Num(vm, p, "x");
    const double y = Num(vm, p, "y");
    // Width and height are written first, while x and y still hold the old edges, so right and
    // bottom stay put. With x 2, width 8 and a new x of 5, the width becomes 5 and right stays 10.
    // Writing x first would lose the old edge.
    vm.Set(self, "width", Value(Num(vm, self, "width") + Num(vm, self, "x") - x));
    vm.Set(self, "height", Value(Num(vm, self, "height") + Num(vm, self, "y") - y));
    vm.Set(self, "x", Value(x));
    vm.Set(self, "y", Value(y));
    return Value();
}
// Reuses both getters, so a member left undefined gives a NaN bottom here too. The empty argument
// list is passed through and not read.
Value GetBottomRight(Interpreter& vm, Object* self, Args& none) {
    return NewPoint(vm, GetRight(vm, self, none), GetBottom(vm, self, none));
}
Value SetBottomRight(Interpreter& vm, Object* self, Args& args) {
    Object* p = vm.ToObject(Arg(args, 0));
    // Moves only the far corner: p.x 10 with x 3 gives width 7, and x and y keep their values.
    vm.Set(self, "width", Value(Num(vm, p, "x") - Num(vm, self, "x")));
    vm.Set(self, "height", Value(Num(vm, p, "y") - Num(vm, self, "y")));
    return Value();
}
Value GetSize(Interpreter& vm, Object* self, Args&) {
    // The size Point carries width as its x and height as its y.
    return NewPoint(vm, G(vm, self, "width"), G(vm, self, "height"));
}
Value SetSize(Interpreter& vm, Object* self, Args& args) {
    Object* p = vm.ToObject(Arg(args, 0));
    // Copies the raw values with no conversion, unlike the edge setters, which store numbers.
    vm.Set(self, "width", G(vm, p, "x"));
    vm.Set(self, "height", G(vm, p, "y"));
    return Value();
}

// The left and top edges are inclusive and the right and bottom edges exclusive. A rectangle at
// 0,0 of 10 by 10 contains (0,0) but not (10,5). On failure the failing value is returned as is,
// so a LessThan result that is not false can come back instead of false.
Value ContainsAt(Interpreter& vm, Object* self, const Value& x, const Value& y) {
    const Value x0 = G(vm, self, "x");
    const Value y0 = G(vm, self, "y");
    // Evaluated in the player's order, stopping at the first false value.
    Value v = AtLeast(vm, x, x0);
    if (!vm.ToBoolean(v)) {
        return v;
    }
    v = AtLeast(vm, y, y0);
    if (!vm.ToBoolean(v)) {
        return v;
    }
    // The width, and below it the height, are read only once the earlier tests have passed.
    v = vm.LessThan(x, ScriptAdd(vm, x0, G(vm, self, "width")));
    if (!vm.ToBoolean(v)) {
        return v;
    }
    return vm.LessThan(y, ScriptAdd(vm, y0, G(vm, self, "height")));
}

Value Contains(Interpreter& vm, Object* self, Args& args) {
    // Both coordinates are passed unconverted; the comparisons do the conversion.
    return ContainsAt(vm, self, Arg(args, 0), Arg(args, 1));
}

Value ContainsPoint(Interpreter& vm, Object* self, Args& args) {
    Object* p = vm.ToObject(Arg(args, 0));
    // The point's members are read raw and then tested like Contains' arguments.
    return ContainsAt(vm, self, G(vm, p, "x"), G(vm, p, "y"));
}

Value ContainsRectangle(Interpreter& vm, Object* self, Args& args) {
    Object* r = vm.ToObject(Arg(args, 0));
    Args none;
    // All four comparisons are built in the initializer list before AndChain runs, so every member
    // is read even when the first test already fails. AndChain only picks which value is returned.
    const Value right = GetRight(vm, r, none);
    const Value bottom = GetBottom(vm, r, none);
    // Shared edges count as inside. Self at 0,0 of 10 by 10 with r at 2,2 of 8 by 8 gives right 10
    // >= 10, and the result is true.
    return AndChain(vm, {AtLeast(vm, G(vm, r, "x"), G(vm, self, "x")),
                         AtLeast(vm, G(vm, r, "y"), G(vm, self, "y")),
                         AtLeast(vm, GetRight(vm, self, none), right),
                         AtLeast(vm, GetBottom(vm, self, none), bottom)});
}

Value Equals(Interpreter& vm, Object* self, Args& args) {
    // No conversion is done here: a primitive argument gives nullptr and the answer is false.
    Object* r = Arg(args, 0).AsObject();
    Object* ctor = GeomClass(vm, "Rectangle");
    // The test is against the Rectangle class found now. If a movie has removed that class, every
    // call answers false.
    if (!r || !ctor || !vm.InstanceOf(r, ctor)) {
        return Value(false);
    }
    for (const char* n : {"x", "y", "width", "height"}) {
        // Members are compared with loose equality, so a width of 5 equals a width of "5".
        if (!vm.LooseEquals(G(vm, self, n), G(vm, r, n))) {
            return Value(false);
        }
    }
    return Value(true);
}

Value Inflate(Interpreter& vm, Object* self, Args& args) {
    // Grows the rectangle evenly on both sides: x 10 and width 20 with dx 3 give x 7 and width 26.
    // A negative amount shrinks it. All four members are written back as numbers.
    const double dx = vm.ToNumber(Arg(args, 0));
    const double dy = vm.ToNumber(Arg(args, 1));
    vm.Set(self, "x", Value(Num(vm, self, "x") - dx));
    vm.Set(self, "width", Value(Num(vm, self, "width") + 2 * dx));
    vm.Set(self, "y", Value(Num(vm, self, "y") - dy));
    vm.Set(self, "height", Value(Num(vm, self, "height") + 2 * dy));
    return Value();
}

Value InflatePoint(Interpreter& vm, Object* self, Args& args) {
    Object* p = vm.ToObject(Arg(args, 0));
    // The point's members go in raw, and Inflate converts them.
    Args a{G(vm, p, "x"), G(vm, p, "y")};
    return Inflate(vm, self, a);
}

Value OffsetBy(Interpreter& vm, Object* self, Args& args) {
    // Adds through ScriptAdd with the raw values and no number conversion, unlike Inflate.
    vm.Set(self, "x", ScriptAdd(vm, G(vm, self, "x"), Arg(args, 0)));
    vm.Set(self, "y", ScriptAdd(vm, G(vm, self, "y"), Arg(args, 1)));
    return Value();
}

Value OffsetPoint(Interpreter& vm, Object* self, Args& args) {
    Object* p = vm.ToObject(Arg(args, 0));
    // The point's members go in raw, and OffsetBy adds them.
    Args a{G(vm, p, "x"), G(vm, p, "y")};
    return OffsetBy(vm, self, a);
}

// Holds the edges as converted numbers: x1 is x plus width and y1 is y plus height.
struct Box {
    double x0, y0, x1, y1;
};
Box BoxOf(Interpreter& vm, Object* o) {
    const double x = Num(vm, o, "x");
    const double y = Num(vm, o, "y");
    // A negative width gives x1 below x0, and a NaN member makes the edges it feeds NaN.
    return {x, y, x + Num(vm, o, "width"), y + Num(vm, o, "height")};
}

Value Intersection(Interpreter& vm, Object* self, Args& args) {
    Object* r = vm.ToObject(Arg(args, 0));
    const Box a = BoxOf(vm, self);
    const Box b = BoxOf(vm, r);
    // Worked example: a at 0,0 of 10 by 10 and b at 5,5 of 10 by 10 give x0 5 and x1 10, so the
    // result is 5,5 of 5 by 5.
    const double x0 = std::max(a.x0, b.x0);
    const double y0 = std::max(a.y0, b.y0);
    const double x1 = std::min(a.x1, b.x1);
    const double y1 = std::min(a.y1, b.y1);
    // The test is written as a negation so that NaN edges also fall into the empty case. Edges
    // that only touch (x1 equal to x0) give the 0,0,0,0 rectangle too.
    if (!(x1 > x0 && y1 > y0)) {
        return NewRectangle(vm, Value(0), Value(0), Value(0), Value(0));
    }
    return NewRectangle(vm, Value(x0), Value(y0), Value(x1 - x0), Value(y1 - y0));
}

Value Intersects(Interpreter& vm, Object* self, Args& args) {
    Object* r = vm.ToObject(Arg(args, 0));
    const Box a = BoxOf(vm, self);
    const Box b = BoxOf(vm, r);
    // The comparison is strict, so rectangles that share only an edge do not intersect, and NaN
    // edges answer false.
    return Value(std::min(a.x1, b.x1) > std::max(a.x0, b.x0) &&
                 std::min(a.y1, b.y1) > std::max(a.y0, b.y0));
}

Value Union(Interpreter& vm, Object* self, Args& args) {
    Object* r = vm.ToObject(Arg(args, 0));
    const Box a = BoxOf(vm, self);
    const Box b = BoxOf(vm, r);
    // Empty rectangles are not skipped: a at 0,0 of 10 by 10 with b at 20,5 of 0 by 0 gives 0,0 of
    // 20 by 10.
    const double x0 = std::min(a.x0, b.x0);
    const double y0 = std::min(a.y0, b.y0);
    return NewRectangle(vm, Value(x0), Value(y0), Value(std::max(a.x1, b.x1) - x0),
                        Value(std::max(a.y1, b.y1) - y0));
}

Value ToStringMethod(Interpreter& vm, Object* self, Args&) {
    // Each raw member is passed through ConcatString, so width 3 shows as w=3 and an undefined
    // member shows however ConcatString writes it.
    return Value("(x=" + ConcatString(vm, G(vm, self, "x")) +
                 ", y=" + ConcatString(vm, G(vm, self, "y")) +
                 ", w=" + ConcatString(vm, G(vm, self, "width")) +
                 ", h=" + ConcatString(vm, G(vm, self, "height")) + ")");
}

// These are installed as script methods on the prototype, in InstallRectangleClass.
constexpr MethodEntry kMethods[] = {
    {"setEmpty", SetEmpty},
    {"isEmpty", IsEmpty},
    {"clone", Clone},
    {"contains", Contains},
    {"containsPoint", ContainsPoint},
    {"containsRectangle", ContainsRectangle},
    {"equals", Equals},
    {"inflate", Inflate},
    {"inflatePoint", InflatePoint},
    {"offset", OffsetBy},
    {"offsetPoint", OffsetPoint},
    {"intersection", Intersection},
    {"intersects", Intersects},
    {"union", Union},
    {"toString", ToStringMethod},
};

// Pairs a getter with a setter for one derived property.
struct AccessorEntry {
    const char* name;
    NativeFn get;
    NativeFn set;
};

// None of these properties is stored. Each getter computes its value from x, y, width and height
// on every read, and each setter writes back to those members.
constexpr AccessorEntry kAccessors[] = {
    {"right", GetRight, SetRight},       {"bottom", GetBottom, SetBottom},
    {"topLeft", GetTopLeft, SetTopLeft}, {"bottomRight", GetBottomRight, SetBottomRight},
    {"size", GetSize, SetSize},
};

}  // namespace

// The class is looked up on every call, so a movie that replaced flash.geom.Rectangle gets its own
// constructor run. With no class, the answer is an empty Value.
Value NewRectangle(Interpreter& vm, const Value& x, const Value& y, const Value& w,
                   const Value& h) {
    Object* ctor = GeomClass(vm, "Rectangle");
    if (!ctor) {
        return Value();
    }
    Args args{x, y, w, h};
    return vm.Construct(Value(ctor), args);
}

void InstallRectangleClass(Interpreter& vm) {
    Object* geom = FlashPackage(vm, "geom");
    Object* proto = vm.NewObject();
    DefinePackageClass(vm, geom, "Rectangle", proto, Call, Construct);
    for (const MethodEntry& m : kMethods) {
        ScriptMethod(vm, proto, m.name, m.fn);
    }
    // The player's class declares these two without accessors.
    proto->SetOwn("left", Value());
    proto->SetOwn("top", Value());
    // The accessors go on the prototype after the plain left and top members, so moving x later
    // also moves right, while left does not follow.
    for (const AccessorEntry& a : kAccessors) {
        NativeAccessor(vm, proto, a.name, a.get, a.set);
    }
}

}  // namespace marlin::swf::avm1
