// Function: call and apply.
#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/builtins/class_kit.h"

namespace marlin::swf::avm1 {

namespace {

// Installs the Function class and the call and apply methods on functionProto, marked for version
// 6. Both methods turn their first argument into the this object via ThisFor and pass self to
// vm.Call as the callee. call forwards its remaining arguments unchanged, while apply copies them
// out of an array-like object by its length and indexed members. Calling Function itself returns a
// new function built from a null native.
Value FunctionCall(Interpreter& vm, Object*, Args&) {
    return Value(vm.NewFunction(nullptr));
}

// Without an object to call on, the function gets a fresh bare object
// (no prototype) as this.
Object* ThisFor(Interpreter& vm, const Value& v) {
    Object* o = v.IsNullish() ? nullptr : vm.ToObject(v);
    return o ? o : vm.NewObject(nullptr);
}

Value Call(Interpreter& vm, Object* self, Args& args) {
    Object* thisObject = ThisFor(vm, Arg(args, 0));
    Args rest(args.size() > 1 ? args.begin() + 1 : args.end(), args.end());
    return vm.Call(Value(self), thisObject, rest);
}

Value Apply(Interpreter& vm, Object* self, Args& args) {
    Object* thisObject = ThisFor(vm, Arg(args, 0));
    Args list;
    if (Object* a = Arg(args, 1).AsObject()) {
        const double n = vm.ToNumber(vm.Get(a, "length"));
        // A length that is NaN, not above zero, or 1e6 and larger gives an empty list; a
        // fractional length is truncated, so 2.7 copies members 0 and 1.
        const std::size_t count = n > 0 && n < 1e6 ? static_cast<std::size_t>(n) : 0;
        for (std::size_t i = 0; i < count; ++i) {
            list.push_back(vm.Get(a, std::to_string(i)));
        }
    }
    return vm.Call(Value(self), thisObject, list);
}

constexpr MethodEntry kPrototypeMethods[] = {
    {"call", Call},
    {"apply", Apply},
};

}  // namespace

void InstallFunctionClass(Interpreter& vm) {
    DefineClass(vm, "Function", vm.functionProto, FunctionCall);
    InstallMethods(vm, vm.functionProto, kPrototypeMethods);
    SetVersion(vm.functionProto, {"call", "apply"}, kVersion6);
}

}  // namespace marlin::swf::avm1
