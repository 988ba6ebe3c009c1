// Boolean: the wrapper class.
#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

namespace {

// Boolean() with no argument gives undefined, not false.
Value BooleanCall(Interpreter& vm, Object*, Args& args) {
    if (args.empty()) {
        return Value();
    }
    return Value(vm.ToBoolean(args[0]));
}

// new Boolean() with no argument wraps false.
Value BooleanConstruct(Interpreter& vm, Object* self, Args& args) {
    self->kind = ObjectKind::Boolean;
    self->primitive = Value(!args.empty() && vm.ToBoolean(args[0]));
    return Value(self);
}

Value ToStringMethod(Interpreter&, Object* self, Args&) {
    if (!self || !self->primitive.IsBool()) {
        return Value();  // no text: printing shows the type
    }
    return Value(self->primitive.AsBool() ? "true" : "false");
}

Value ValueOf(Interpreter&, Object* self, Args&) {
    if (!self || !self->primitive.IsBool()) {
        // On an object that holds no boolean, the object itself is returned.
        return Value(self);
    }
    return self->primitive;
}

constexpr MethodEntry kPrototypeMethods[] = {
    {"toString", ToStringMethod},
    {"valueOf", ValueOf},
};

}  // namespace

void InstallBooleanClass(Interpreter& vm) {
    // The prototype inherits from Object.prototype, and its `prototype` link is made don't-enum
    // and don't-delete.
    vm.booleanProto = vm.NewObject(vm.objectProto);
    Object* ctor = DefineClass(vm, "Boolean", vm.booleanProto, BooleanCall, BooleanConstruct);
    InstallMethods(vm, vm.booleanProto, kPrototypeMethods);
    SetFlags(ctor, {"prototype"}, kDontEnum | kDontDelete);
}

}  // namespace marlin::swf::avm1
