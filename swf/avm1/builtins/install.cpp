#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

Object* DefineClass(Interpreter& vm, const std::string& name, Object* proto, NativeFn call,
                    NativeFn construct) {
    Object* ctor = vm.NewFunction(call, construct);
    ctor->SetOwn("prototype", Value(proto), kDontEnum | kDontDelete);
    proto->SetOwn("constructor", Value(ctor), kDontEnum | kDontDelete);
    vm.global->SetOwn(name, Value(ctor), kDontEnum);
    return ctor;
}

void InstallBuiltins(Interpreter& vm) {
    // The two prototypes everything else hangs from come first.
    vm.objectProto = vm.NewObject(nullptr);
    vm.functionProto = vm.NewObject(vm.objectProto);
    vm.global = vm.NewObject(vm.objectProto);
    InstallObjectClass(vm);
    InstallFunctionClass(vm);
    InstallArrayClass(vm);
    InstallStringClass(vm);
    InstallNumberClass(vm);
    InstallBooleanClass(vm);
    InstallMathObject(vm);
    InstallErrorClass(vm);
    InstallDateClass(vm);
    InstallMovieClipClass(vm);
    InstallGlobalFunctions(vm);
    InstallSystemObjects(vm);
}

}  // namespace marlin::swf::avm1
