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

// Calls the method on every listener; true when one of them is an object
// (whether or not it has the method), undefined otherwise.
Value BroadcastMessage(Interpreter& vm, Object* self, Args& args) {
    Object* list = self ? Listeners(vm, self) : nullptr;
    if (!list || args.empty()) {
        return Value();
    }
    const std::string name = vm.ToString(args[0]);
    Args rest(args.begin() + 1, args.end());
    const std::vector<Value> listeners = list->elements;
    bool reached = false;
    for (const Value& l : listeners) {
        if (l.IsNullish()) {
            continue;
        }
        reached = true;
        Args a = rest;
        vm.CallMethod(l, name, a);
    }
    return reached ? Value(true) : Value();
}

// Gives an object the broadcaster methods: addListener and removeListener
// as AsBroadcaster has them now, and a broadcastMessage of the player's own
// (asked from ASnative(101, 12) when a script has replaced that), with an
// empty listener list.
Value Initialize(Interpreter& vm, Object*, Args& args) {
    Object* target = Arg(args, 0).AsObject();
    if (!target) {
        return Value();
    }
    constexpr std::uint8_t kHidden = kDontEnum | kDontDelete;
    Object* b = vm.Get(vm.global, "AsBroadcaster").AsObject();
    // Version 5 movies cannot see AsBroadcaster's methods, but the player's
    // own broadcasters still get them, marked as AsBroadcaster's are.
    std::uint16_t versionFlags = 0;
    for (const char* name : {"addListener", "removeListener"}) {
        const Property* m = b ? b->FindOwn(name) : nullptr;
        const bool versionHidden = m && m->versionFlags && vm.Version() < 6;
        if (versionHidden) {
            versionFlags = m->versionFlags;
        }
        vm.Set(target, name, versionHidden ? m->value : b ? vm.Get(b, name) : Value());
        SetFlags(target, {name}, kHidden);
    }
    Value broadcast = Value(vm.NewFunction(BroadcastMessage));
    if (vm.global->FindOwn("ASnative")) {
        const Value native = vm.Get(vm.global, "ASnative");
        Args which{Value(101), Value(12)};
        const Value made = native.AsObject() && native.AsObject()->IsFunction()
                               ? vm.Call(native, nullptr, which)
                               : Value();
        if (!native.AsObject() || made.AsObject()) {
            broadcast = made;
        }
    }
    vm.Set(target, "broadcastMessage", broadcast);
    SetFlags(target, {"broadcastMessage"}, kHidden);
    vm.Set(target, "_listeners", Value(vm.NewArray()));
    SetFlags(target, {"_listeners"}, kHidden);
    for (const char* name : {"addListener", "removeListener", "broadcastMessage", "_listeners"}) {
        if (Property* p = target->FindOwn(name)) {
            p->versionFlags = versionFlags;
        }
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
    // AsBroadcaster is a class of its own; its methods but broadcastMessage
    // were made as script functions, each with a prototype.
    Object* b = DefineClass(vm, "AsBroadcaster", vm.NewObject(), Nothing);
    SetFlags(b, {"prototype"}, kDontEnum | kDontDelete);
    InstallMethods(vm, b, kBroadcasterMethods);
    vm.RegisterNative(101, 12, BroadcastMessage);  // what initialize hands out
    // Movies before version 6 see none of it.
    for (const char* name :
         {"initialize", "addListener", "removeListener", "broadcastMessage", "prototype"}) {
        b->FindOwn(name)->versionFlags = kVersion6;
    }
    for (const char* name : {"initialize", "addListener", "removeListener"}) {
        Object* f = b->FindOwn(name)->value.AsObject();
        Object* proto = vm.NewObject();
        proto->SetOwn("constructor", Value(f), kDontEnum | kDontDelete);
        f->SetOwn("prototype", Value(proto), kDontEnum | kDontDelete);
    }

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
