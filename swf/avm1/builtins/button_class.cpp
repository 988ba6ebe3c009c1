// Button: the class scripts see for buttons. Its prototype carries the
// display accessors (undefined on anything but a button on stage), the
// enabled and useHandCursor defaults, and getDepth.
#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/builtins/class_kit.h"
#include "swf/avm1/builtins/flash_helpers.h"

namespace marlin::swf::avm1 {

namespace {

Value ButtonCall(Interpreter&, Object*, Args&) {
    return Value();
}

Value ButtonConstruct(Interpreter&, Object* self, Args&) {
    return Value(self);
}

Value GetDepth(Interpreter& vm, Object* self, Args&) {
    SpriteState* clip = vm.ClipOf(Value(self));
    return clip ? Value(static_cast<double>(clip->depth) - 16384) : Value();
}

}  // namespace

void InstallButtonClass(Interpreter& vm) {
    Object* proto = vm.NewObject();
    DefineClass(vm, "Button", proto, ButtonCall, ButtonConstruct);
    for (const char* name : {"blendMode", "cacheAsBitmap", "filters", "scale9Grid", "tabIndex"}) {
        NativeAccessor(vm, proto, name, NoOp, NoOp);
    }
    proto->SetOwn("enabled", Value(true));
    proto->SetOwn("useHandCursor", Value(true));
    PlainMethod(vm, proto, "getDepth", GetDepth);
}

}  // namespace marlin::swf::avm1
