// Number: the wrapper class, toString with a radix, and its constants.
#include <cmath>
#include <limits>

#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

namespace {

// Gives the wrapped primitive of a Number object and NaN for anything else, including null. The vm
// argument is unused.
double ThisNumber(Interpreter& vm, Object* self) {
    if (self && self->kind == ObjectKind::Number && self->primitive.IsNumber()) {
        return self->primitive.AsNumber();
    }
    return std::nan("");
    (void)vm;
}

// Called as a function, Number converts its argument, and Number() with no arguments gives 0.
Value NumberCall(Interpreter& vm, Object*, Args& args) {
    return Value(args.empty() ? 0.0 : vm.ToNumber(args[0]));
}

Value NumberConstruct(Interpreter& vm, Object* self, Args& args) {
    self->kind = ObjectKind::Number;
    // With new, the fresh object itself becomes the wrapper, so valueOf and toString can read its
    // primitive.
    self->primitive = Value(args.empty() ? 0.0 : vm.ToNumber(args[0]));
    return Value(self);
}

Value ToStringMethod(Interpreter& vm, Object* self, Args& args) {
    if (!self || self->kind != ObjectKind::Number) {
        // On a non-Number object toString returns undefined rather than converting.
        return Value();  // no text: printing shows the type
    }
    const double n = ThisNumber(vm, self);
    const Value radix = Arg(args, 0);
    if (radix.IsUndefined()) {
        return Value(NumberToString(n));
    }
    // The radix goes through ToInt32, so "16" works like 16.
    return Value(NumberToRadixString(n, vm.ToInt32(radix)));
}

Value ValueOf(Interpreter& vm, Object* self, Args&) {
    if (!self || self->kind != ObjectKind::Number) {
        // On a non-Number object valueOf returns the object itself, not a number.
        return Value(self);
    }
    return Value(ThisNumber(vm, self));
}

constexpr MethodEntry kPrototypeMethods[] = {
    {"toString", ToStringMethod},
    {"valueOf", ValueOf},
};

}  // namespace

void InstallNumberClass(Interpreter& vm) {
    vm.numberProto = vm.NewObject(vm.objectProto);
    Object* ctor = DefineClass(vm, "Number", vm.numberProto, NumberCall, NumberConstruct);
    InstallMethods(vm, vm.numberProto, kPrototypeMethods);
    vm.Constant(ctor, "MAX_VALUE", Value(std::numeric_limits<double>::max()));
    // MIN_VALUE is the smallest positive denormal, not the smallest normal double.
    vm.Constant(ctor, "MIN_VALUE", Value(std::numeric_limits<double>::denorm_min()));
    vm.Constant(ctor, "NaN", Value(std::nan("")));
    vm.Constant(ctor, "NEGATIVE_INFINITY", Value(-std::numeric_limits<double>::infinity()));
    vm.Constant(ctor, "POSITIVE_INFINITY", Value(std::numeric_limits<double>::infinity()));
    // Makes the constructor's own links non-enumerable, undeletable and read-only.
    SetFlags(ctor, {"__proto__", "constructor", "prototype"}, kDontEnum | kDontDelete | kReadOnly);
}

}  // namespace marlin::swf::avm1
