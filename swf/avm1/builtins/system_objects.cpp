// AsBroadcaster and the System object (Key, Mouse and Stage have files of
// their own).
#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/builtins/class_kit.h"

namespace marlin::swf::avm1 {

namespace {

Object* Listeners(Interpreter& vm, Object* self) {
    Object* list = vm.Get(self, "_listeners").AsObject();
    return list && list->kind == ObjectKind::Array ? list : nullptr;
}

Value AddListener(Interpreter& vm, Object* self, Args& args) {
    Object* list = self ? Listeners(vm, self) : nullptr;
    if (!list) {
        return Value(false);
    }
    const Value l = Arg(args, 0);
    for (const Value& v : list->elements) {
        if (Interpreter::StrictEquals(v, l)) {
            return Value(true);
        }
    }
    list->elements.push_back(l);
    return Value(true);
}

Value RemoveListener(Interpreter& vm, Object* self, Args& args) {
    Object* list = self ? Listeners(vm, self) : nullptr;
    if (!list) {
        return Value(false);
    }
    const Value l = Arg(args, 0);
    for (auto it = list->elements.begin(); it != list->elements.end(); ++it) {
        if (Interpreter::StrictEquals(*it, l)) {
            list->elements.erase(it);
            return Value(true);
        }
    }
    return Value(false);
}

Value BroadcastMessage(Interpreter& vm, Object* self, Args& args) {
    Object* list = self ? Listeners(vm, self) : nullptr;
    if (!list || args.empty()) {
        return Value();
    }
    const std::string name = vm.ToString(args[0]);
    Args rest(args.begin() + 1, args.end());
    const std::vector<Value> listeners = list->elements;
    for (const Value& l : listeners) {
        Args a = rest;
        vm.CallMethod(l, name, a);
    }
    return Value(!listeners.empty());
}

Value Initialize(Interpreter& vm, Object*, Args& args) {
    Object* target = Arg(args, 0).AsObject();
    if (!target) {
        return Value();
    }
    Object* b = vm.Get(vm.global, "AsBroadcaster").AsObject();
    for (const char* name : {"addListener", "removeListener", "broadcastMessage"}) {
        vm.Set(target, name, b ? vm.Get(b, name) : Value());
        if (Property* p = target->FindOwn(name)) {
            p->flags |= kDontEnum;
        }
    }
    vm.Set(target, "_listeners", Value(vm.NewArray()));
    if (Property* p = target->FindOwn("_listeners")) {
        p->flags |= kDontEnum;
    }
    return Value();
}

Value Nothing(Interpreter&, Object*, Args&) {
    return Value();
}

constexpr MethodEntry kBroadcasterMethods[] = {
    {"initialize", Initialize},
    {"addListener", AddListener},
    {"removeListener", RemoveListener},
    {"broadcastMessage", BroadcastMessage},
};

}  // namespace

void InstallSystemObjects(Interpreter& vm) {
    Object* b = vm.NewFunction(Nothing);
    vm.global->SetOwn("AsBroadcaster", Value(b), kDontEnum);
    InstallMethods(vm, b, kBroadcasterMethods);

    Object* system = vm.NewObject();
    vm.global->SetOwn("System", Value(system), kDontEnum);
    Object* capabilities = vm.NewObject();
    system->SetOwn("capabilities", Value(capabilities), kDontEnum);
    capabilities->SetOwn("os", Value("Linux"));
    capabilities->SetOwn("version", Value(kPlayerVersion));
    capabilities->SetOwn("playerType", Value("StandAlone"));
    capabilities->SetOwn("screenResolutionX", Value(1024));
    capabilities->SetOwn("screenResolutionY", Value(768));
    capabilities->SetOwn("language", Value("en"));
    system->SetOwn("useCodepage", Value(false));
    vm.Method(system, "setClipboard", Nothing);
    vm.Method(system, "showSettings", Nothing);
}

}  // namespace marlin::swf::avm1
