// flash.geom.Point. The player writes this class in script, so its
// members keep whatever values scripts give them and its arithmetic
// follows the script operators (a string x concatenates in add).
#include <cmath>

#include "swf/avm1/builtins/geom_shared.h"

namespace marlin::swf::avm1 {

namespace {

// Implements Point with x and y as ordinary members holding whatever values scripts assign.
// Geometric methods read them through Num, which converts to numbers, while offset and add use
// ScriptAdd so that string members concatenate as the script + operator does. Results are new
// Points built through NewPoint. GeomClass looks up the constructors under _global.flash.geom at
// call time, so every helper that builds a geom object depends on those members still being there.
// distance, interpolate and polar sit on the constructor, and length is a getter-only accessor on
// the prototype.
double Num(Interpreter& vm, Object* o, const char* name) {
    return vm.ToNumber(vm.Get(o, name));
}

Value Construct(Interpreter& vm, Object* self, Args& args) {
    // Any argument at all switches to the raw values, so new Point(5) sets y to whatever Arg
    // returns for the missing second argument rather than 0.
    if (args.empty()) {
        vm.Set(self, "x", Value(0));
        vm.Set(self, "y", Value(0));
    } else {
        vm.Set(self, "x", Arg(args, 0));
        vm.Set(self, "y", Arg(args, 1));
    }
    return Value(self);
}

Value Call(Interpreter&, Object*, Args&) {
    return Value();
}

Value Length(Interpreter& vm, Object* self, Args&) {
    const double x = Num(vm, self, "x");
    const double y = Num(vm, self, "y");
    return Value(std::sqrt(x * x + y * y));
}

Value Clone(Interpreter& vm, Object* self, Args&) {
    return NewPoint(vm, vm.Get(self, "x"), vm.Get(self, "y"));
}

Value Normalize(Interpreter& vm, Object* self, Args& args) {
    const double x = Num(vm, self, "x");
    const double y = Num(vm, self, "y");
    const double length = std::sqrt(x * x + y * y);
    const double wanted = vm.ToNumber(Arg(args, 0));
    // A zero or NaN length leaves the point unchanged. For (3, 4) with a wanted length of 10, the
    // length is 5 and the point becomes (6, 8).
    if (length > 0) {
        vm.Set(self, "x", Value(x * wanted / length));
        vm.Set(self, "y", Value(y * wanted / length));
    }
    return Value();
}

Value Offset(Interpreter& vm, Object* self, Args& args) {
    // An x of "1" offset by 2 becomes the string "12", as in script.
    vm.Set(self, "x", ScriptAdd(vm, vm.Get(self, "x"), Arg(args, 0)));
    vm.Set(self, "y", ScriptAdd(vm, vm.Get(self, "y"), Arg(args, 1)));
    return Value();
}

Value Add(Interpreter& vm, Object* self, Args& args) {
    Object* p = vm.ToObject(Arg(args, 0));
    return NewPoint(vm, ScriptAdd(vm, vm.Get(self, "x"), vm.Get(p, "x")),
                    ScriptAdd(vm, vm.Get(self, "y"), vm.Get(p, "y")));
}

Value Subtract(Interpreter& vm, Object* self, Args& args) {
    Object* p = vm.ToObject(Arg(args, 0));
    // Unlike add, subtract always converts to numbers, so "5" minus 2 gives 3.
    return NewPoint(vm, Value(Num(vm, self, "x") - Num(vm, p, "x")),
                    Value(Num(vm, self, "y") - Num(vm, p, "y")));
}

Value Equals(Interpreter& vm, Object* self, Args& args) {
    Object* p = Arg(args, 0).AsObject();
    Object* ctor = GeomClass(vm, "Point");
    // Only instances of the current Point constructor qualify, so an object literal with matching
    // x and y still returns false.
    if (!p || !ctor || !vm.InstanceOf(p, ctor)) {
        return Value(false);
    }
    // The same object is equal to itself without its members being read.
    if (p == self) {
        return Value(true);
    }
    // Loose equality lets an x of "1" equal an x of 1.
    return Value(vm.LooseEquals(vm.Get(self, "x"), vm.Get(p, "x")) &&
                 vm.LooseEquals(vm.Get(self, "y"), vm.Get(p, "y")));
}

Value ToStringMethod(Interpreter& vm, Object* self, Args&) {
    return Value("(x=" + ConcatString(vm, vm.Get(self, "x")) +
                 ", y=" + ConcatString(vm, vm.Get(self, "y")) + ")");
}

Value Distance(Interpreter& vm, Object*, Args& args) {
    Object* a = vm.ToObject(Arg(args, 0));
    Object* b = vm.ToObject(Arg(args, 1));
    // The result is the Euclidean distance, so it does not depend on which point comes first; (0,
    // 0) and (3, 4) give 5.
    const double dx = Num(vm, b, "x") - Num(vm, a, "x");
    const double dy = Num(vm, b, "y") - Num(vm, a, "y");
    return Value(std::sqrt(dx * dx + dy * dy));
}

// f = 1 gives the first point, f = 0 the second.
Value Interpolate(Interpreter& vm, Object*, Args& args) {
    Object* a = vm.ToObject(Arg(args, 0));
    Object* b = vm.ToObject(Arg(args, 1));
    const double f = vm.ToNumber(Arg(args, 2));
    const double bx = Num(vm, b, "x");
    const double by = Num(vm, b, "y");
    // With a at (10, 0), b at (0, 0) and f = 0.25, the result is (2.5, 0).
    return NewPoint(vm, Value(bx + (Num(vm, a, "x") - bx) * f),
                    Value(by + (Num(vm, a, "y") - by) * f));
}

Value Polar(Interpreter& vm, Object*, Args& args) {
    const double length = vm.ToNumber(Arg(args, 0));
    const double angle = vm.ToNumber(Arg(args, 1));
    // The angle is in radians: polar(2, 0) gives (2, 0).
    return NewPoint(vm, Value(length * std::cos(angle)), Value(length * std::sin(angle)));
}

constexpr MethodEntry kMethods[] = {
    {"clone", Clone},       {"normalize", Normalize}, {"offset", Offset},           {"add", Add},
    {"subtract", Subtract}, {"equals", Equals},       {"toString", ToStringMethod},
};

constexpr MethodEntry kStatics[] = {
    {"distance", Distance},
    {"interpolate", Interpolate},
    {"polar", Polar},
};

}  // namespace

Object* GeomClass(Interpreter& vm, const char* name) {
    // Each step goes through vm.Get, so the lookup follows scripts that replace these members;
    // nullptr comes back if any step is missing or the final value is not a function.
    Object* flash = vm.Get(vm.global, "flash").AsObject();
    Object* geom = flash ? vm.Get(flash, "geom").AsObject() : nullptr;
    Object* ctor = geom ? vm.Get(geom, name).AsObject() : nullptr;
    return ctor && ctor->IsFunction() ? ctor : nullptr;
}

Value NewPoint(Interpreter& vm, const Value& x, const Value& y) {
    Object* ctor = GeomClass(vm, "Point");
    if (!ctor) {
        return Value();
    }
    Args args{x, y};
    // The arguments are passed unconverted, so the new Point keeps them as they are.
    return vm.Construct(Value(ctor), args);
}

void InstallPointClass(Interpreter& vm) {
    Object* geom = FlashPackage(vm, "geom");
    Object* proto = vm.NewObject();
    Object* ctor = DefinePackageClass(vm, geom, "Point", proto, Call, Construct);
    for (const MethodEntry& m : kMethods) {
        ScriptMethod(vm, proto, m.name, m.fn);
    }
    for (const MethodEntry& m : kStatics) {
        // The static helpers are built the same way as the prototype methods but stored on the
        // constructor.
        ScriptMethod(vm, ctor, m.name, m.fn);
    }
    // No setter is given for length.
    NativeAccessor(vm, proto, "length", Length, nullptr);
}

}  // namespace marlin::swf::avm1
