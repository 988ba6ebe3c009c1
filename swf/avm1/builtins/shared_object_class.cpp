// SharedObject: local shared objects kept in memory for the run of the
// movie. getLocal hands out one object per name, so a second call sees
// what the first stored; flush succeeds without writing anything to disk.
// Remote shared objects never connect.
#include "swf/avm1/builtins/class_kit.h"

namespace marlin::swf::avm1 {

namespace {

Value SharedObjectCall(Interpreter&, Object*, Args&) {
    return Value();
}

// The objects handed out so far, by name, live on an object that only the
// class constructor holds.
Object* Store(Interpreter& vm, Object* ctor) {
    if (!ctor) {
        return nullptr;
    }
    if (ctor->slots.empty() || !ctor->slots[0].AsObject()) {
        ctor->slots = {Value(vm.NewObject(nullptr))};
    }
    return ctor->slots[0].AsObject();
}

bool ValidName(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        if (c == '~' || c == '%' || c == '&' || c == '\\' || c == ';' || c == ':' || c == '"' ||
            c == '\'' || c == ',' || c == '<' || c == '>' || c == '?' || c == '#' || c == ' ') {
            return false;
        }
    }
    return true;
}

Value GetLocal(Interpreter& vm, Object*, Args& args) {
    const std::string name = args.empty() ? std::string() : vm.ToString(args[0]);
    if (!ValidName(name)) {
        return Value(Null{});
    }
    Object* ctor = vm.Get(vm.global, "SharedObject").AsObject();
    Object* store = Store(vm, ctor);
    if (!store) {
        return Value(Null{});
    }
    const std::string key = name + "\n" + (args.size() > 1 ? vm.ToString(args[1]) : std::string());
    if (const Property* p = store->FindOwn(key)) {
        return p->value;
    }
    Args none;
    Value so = vm.Construct(Value(ctor), none);
    if (Object* o = so.AsObject()) {
        o->SetOwn("data", Value(vm.NewObject()), kDontDelete);
    }
    store->SetOwn(key, so);
    return so;
}

Value GetRemote(Interpreter&, Object*, Args&) {
    return Value(Null{});
}

Value Flush(Interpreter&, Object*, Args&) {
    return Value(true);
}

Value Clear(Interpreter& vm, Object* self, Args&) {
    if (self && self->FindOwn("data")) {
        self->FindOwn("data")->value = Value(vm.NewObject());
    }
    return Value();
}

Value GetSize(Interpreter& vm, Object* self, Args&) {
    Object* data = self ? vm.Get(self, "data").AsObject() : nullptr;
    return Value(data ? static_cast<double>(vm.EnumerableNames(data).size()) : 0.0);
}

Value Zero(Interpreter&, Object*, Args&) {
    return Value(0);
}

Value False(Interpreter&, Object*, Args&) {
    return Value(false);
}

}  // namespace

void InstallSharedObjectClass(Interpreter& vm) {
    Object* ctor = MakeClass(vm, vm.global, "SharedObject", SharedObjectCall, SharedObjectCall);
    AddMethods(vm, ctor, {{"getLocal", GetLocal}, {"getRemote", GetRemote}}, 0, true);
    AddMethods(vm, ctor, {{"deleteAll", Zero}, {"getDiskUsage", Zero}}, kDontEnum, true);
    Object* proto = vm.Get(ctor, "prototype").AsObject();
    AddMethods(vm, proto,
               {{"clear", Clear},
                {"close", NoOp},
                {"connect", False},
                {"flush", Flush},
                {"getSize", GetSize},
                {"send", NoOp},
                {"setFps", False}},
               kHidden, false, kVersion6);
}

}  // namespace marlin::swf::avm1
