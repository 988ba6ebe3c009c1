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

}  // namespace

void InstallErrorClass(Interpreter& vm) {
    vm.errorProto = vm.NewObject(vm.objectProto);
    DefineClass(vm, "Error", vm.errorProto, ErrorCall, ErrorConstruct);
    // The prototype's members are plain, enumerable ones, and toString
    // has a prototype of its own as a script's function would.
    Object* toString = vm.NewFunction(ToStringMethod);
    Object* toStringProto = vm.NewObject();
    toStringProto->SetOwn("constructor", Value(toString), kDontEnum | kDontDelete);
    toString->SetOwn("prototype", Value(toStringProto), kDontEnum | kDontDelete);
    vm.errorProto->SetOwn("toString", Value(toString));
    vm.errorProto->SetOwn("name", Value("Error"));
    vm.errorProto->SetOwn("message", Value("Error"));
}

}  // namespace marlin::swf::avm1
