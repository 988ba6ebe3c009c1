// TextSnapshot: the static text of a clip, for searching and selecting.
// The player made here keeps no selection, so the methods answer as for a
// clip without static text.
#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

namespace {

Value Nothing(Interpreter&, Object*, Args&) {
    return Value();
}

Value Zero(Interpreter&, Object*, Args&) {
    return Value(0.0);
}

Value NotFound(Interpreter&, Object*, Args&) {
    return Value(-1.0);
}

Value False(Interpreter&, Object*, Args&) {
    return Value(false);
}

Value Empty(Interpreter&, Object*, Args&) {
    return Value("");
}

Value EmptyList(Interpreter& vm, Object*, Args&) {
    return Value(vm.NewArray());
}

// Its methods are plain properties of the prototype, visible to for..in.
constexpr MethodEntry kMethods[] = {
    {"findText", NotFound},           {"getCount", Zero},          {"getSelected", False},
    {"getSelectedText", Empty},       {"getText", Empty},          {"getTextRunInfo", EmptyList},
    {"hitTestTextNearPos", NotFound}, {"setSelectColor", Nothing}, {"setSelected", Nothing},
};

Value Construct(Interpreter&, Object* self, Args&) {
    return Value(self);
}

}  // namespace

void InstallTextSnapshotClass(Interpreter& vm) {
    Object* proto = vm.NewObject(vm.objectProto);
    Object* ctor = DefineClass(vm, "TextSnapshot", proto, Nothing, Construct);
    ctor->FindOwn("prototype")->flags = kDontEnum | kDontDelete;
    for (const MethodEntry& m : kMethods) {
        proto->SetOwn(m.name, Value(vm.NewFunction(m.fn))).versionFlags = kVersion6;
    }
}

}  // namespace marlin::swf::avm1
