// Error: message, name and toString.
#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

namespace {

Value ErrorConstruct(Interpreter& vm, Object* self, Args& args) {
    self->kind = ObjectKind::Error;
    if (!args.empty() && !args[0].IsUndefined()) {
        vm.Set(self, "message", args[0]);
    }
    return Value(self);
}

Value ErrorCall(Interpreter& vm, Object*, Args& args) {
    return ErrorConstruct(vm, vm.NewObject(vm.errorProto), args);
}

Value ToStringMethod(Interpreter& vm, Object* self, Args&) {
    return Value(vm.ToString(vm.Get(self, "message")));
}

constexpr MethodEntry kPrototypeMethods[] = {
    {"toString", ToStringMethod},
};

}  // namespace

void InstallErrorClass(Interpreter& vm) {
    vm.errorProto = vm.NewObject(vm.objectProto);
    DefineClass(vm, "Error", vm.errorProto, ErrorCall, ErrorConstruct);
    InstallMethods(vm, vm.errorProto, kPrototypeMethods);
    vm.errorProto->SetOwn("name", Value("Error"), kDontEnum);
    vm.errorProto->SetOwn("message", Value("Error"), kDontEnum);
}

}  // namespace marlin::swf::avm1
