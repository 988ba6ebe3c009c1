/*
 * Builds library classes and their members in the player's layout: functions that carry a
 * prototype object pointing back at them, classes set on an owner object, methods and
 * native-accessor properties with chosen flags and version flags, broadcaster members taken from
 * _global.AsBroadcaster, and package objects made on demand under _global. CallLater queues a
 * one-shot entry on vm.timers half a frame ahead. FailingLoad and FailingSendAndLoad use it so a
 * load reports failure through onData only after the calling script has returned.
 */
#include "swf/avm1/builtins/class_kit.h"

namespace marlin::swf::avm1 {

Object* FunctionWithPrototype(Interpreter& vm, NativeFn fn, NativeFn construct) {
    Object* f = vm.NewFunction(fn, construct);
    Object* proto = vm.NewObject();
    proto->SetOwn("constructor", Value(f), kHidden);
    f->SetOwn("prototype", Value(proto), kHidden);
    return f;
}

Object* MakeClass(Interpreter& vm, Object* owner, const std::string& name, NativeFn call,
                  NativeFn construct, std::uint8_t ownerFlags) {
    Object* ctor = FunctionWithPrototype(vm, call, construct);
    owner->SetOwn(name, Value(ctor), ownerFlags);
    return ctor;
}

void AddMethods(Interpreter& vm, Object* target, std::initializer_list<MethodEntry> methods,
                std::uint8_t flags, bool withPrototype, std::uint16_t versionFlags) {
    for (const MethodEntry& m : methods) {
        Object* f = withPrototype ? FunctionWithPrototype(vm, m.fn) : vm.NewFunction(m.fn);
        Property& p = target->SetOwn(m.name, Value(f), flags);
        p.flags = flags;
        p.versionFlags = versionFlags;
    }
}

void AddNativeProperty(Interpreter& vm, Object* target, const std::string& name, NativeFn get,
                       NativeFn set, std::uint8_t flags) {
    Property& p = target->SetOwn(name, Value(), flags);
    p.flags = flags;
    // A null getter or setter is replaced by NoOp, so both accessor slots always hold a function
    // object.
    p.getter = vm.NewFunction(get ? get : NoOp);
    p.setter = vm.NewFunction(set ? set : NoOp);
}

void SetVersion(Object* target, std::initializer_list<const char*> names,
                std::uint16_t versionFlags) {
    for (const char* name : names) {
        if (Property* p = target->FindOwn(name)) {
            p->versionFlags = versionFlags;
        }
    }
}

void MakeBroadcaster(Interpreter& vm, Object* target, std::uint8_t flags) {
    // AsBroadcaster is looked up on _global when this runs; if it is missing, addListener and
    // removeListener are set to undefined and broadcastMessage becomes a NoOp.
    Object* b = vm.Get(vm.global, "AsBroadcaster").AsObject();
    Object* list = vm.NewArray();
    // The listener array gets its own hidden `constructor` pointing at _global.Array as it is at
    // this moment.
    list->SetOwn("constructor", vm.Get(vm.global, "Array"), kHidden);
    target->SetOwn("_listeners", Value(list), flags).flags = flags;
    for (const char* name : {"addListener", "removeListener"}) {
        target->SetOwn(name, b ? vm.Get(b, name) : Value(), flags).flags = flags;
    }
    // Every broadcaster gets a broadcastMessage function of its own.
    Object* shared = b ? vm.Get(b, "broadcastMessage").AsObject() : nullptr;
    // A new function object reuses the shared native, so each broadcaster's broadcastMessage is
    // distinct but behaves the same.
    Object* own = vm.NewFunction(shared ? shared->native : NoOp);
    target->SetOwn("broadcastMessage", Value(own), flags).flags = flags;
}

Value NoOp(Interpreter&, Object*, Args&) {
    return Value();
}

Object* PackageObject(Interpreter& vm, std::initializer_list<const char*> path) {
    Object* at = vm.global;
    for (const char* name : path) {
        const Property* held = at->FindOwn(name);  // seen by every version here
        Object* next = held ? held->value.AsObject() : nullptr;
        if (!next) {
            next = vm.NewObject();
            // A package that is missing, or that holds a non-object, is replaced by a new object
            // set as don't-enum.
            Property& p = at->SetOwn(name, Value(next), kDontEnum);
            // The packages are there for movies of version 8 on.
            if (at == vm.global) {
                p.versionFlags = kVersion8;
            }
        }
        at = next;
    }
    return at;
}

}  // namespace marlin::swf::avm1

namespace marlin::swf::avm1 {

// The call is due at now plus half a frame, e.g. 1000/24 ≈ 41.7 ms per frame at 24 fps gives about
// 20.8 ms; a rate of 0 or less falls back to a 1000 ms frame, so 500 ms.
void CallLater(Interpreter& vm, const Value& target, const std::string& method, Args args) {
    Interpreter::Timer t;
    t.id = vm.nextTimerId++;
    t.target = target;
    t.method = method;
    t.args = std::move(args);
    t.intervalMs = 0;
    const double rate = vm.Host().FrameRate();
    const double frameMs = rate > 0 ? 1000.0 / rate : 1000.0;
    t.nextMs = vm.nowMs + 0.5 * frameMs;
    t.once = true;
    vm.timers.push_back(std::move(t));
}

namespace {

// No target gives false and queues nothing; otherwise loaded is set false at once, and
// onData(undefined) comes later.
Value FailLater(Interpreter& vm, Object* target) {
    if (!target) {
        return Value(false);
    }
    vm.Set(target, "loaded", Value(false));
    CallLater(vm, Value(target), "onData", Args{Value()});
    return Value(true);
}

}  // namespace

// load() without a URL argument returns false and queues nothing.
Value FailingLoad(Interpreter& vm, Object* self, Args& args) {
    return args.empty() ? Value(false) : FailLater(vm, self);
}

// The object told of the failure is the second argument, not `this`.
Value FailingSendAndLoad(Interpreter& vm, Object*, Args& args) {
    return FailLater(vm, Arg(args, 1).AsObject());
}

}  // namespace marlin::swf::avm1
