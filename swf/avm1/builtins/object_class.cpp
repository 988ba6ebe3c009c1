// Object: the root class, addProperty, watch, registerClass.
#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

namespace {

Value ObjectCall(Interpreter& vm, Object*, Args& args) {
    // Object(x) wraps primitives through ToObject; Object(), Object(null) and Object(undefined)
    // all reach the line below.
    if (!args.empty() && !args[0].IsNullish()) {
        return Value(vm.ToObject(args[0]));
    }
    // Called without an object, Object() gives one with no properties at
    // all, not even a prototype.
    return Value(vm.NewObject(nullptr));
}

Value ObjectConstruct(Interpreter& vm, Object* self, Args& args) {
    // new Object(value) returns that value as an object and discards the fresh self; otherwise
    // self is kept.
    if (!args.empty() && !args[0].IsNullish()) {
        return Value(vm.ToObject(args[0]));
    }
    return Value(self);
}

Value ToStringMethod(Interpreter&, Object* self, Args&) {
    // Functions answer "[type Function]"; everything else, including a null self, answers "[object
    // Object]".
    if (self && self->IsFunction()) {
        return Value("[type Function]");
    }
    return Value("[object Object]");
}

Value ToLocaleString(Interpreter& vm, Object* self, Args&) {
    Args none;
    // Goes through the object's own toString lookup, so a script that overrides toString changes
    // toLocaleString too.
    return vm.CallMethod(Value(self), "toString", none);
}

Value ValueOf(Interpreter&, Object* self, Args&) {
    return Value(self);
}

Value HasOwnProperty(Interpreter& vm, Object* self, Args& args) {
    if (!self || args.empty()) {
        return Value(false);
    }
    const std::string name = vm.ToString(args[0]);
    // An own property counts unless that version bit is set.
    if (const Property* p = self->FindOwn(name)) {
        return Value(!(p->versionFlags & 0x100));  // that bit hides it here too
    }
    // Array elements live outside the property table, so the name must be a whole decimal index
    // below the length. With 3 elements "2" is true, while "3", "" and "1x" are false.
    if (self->kind == ObjectKind::Array) {
        char* end = nullptr;
        const unsigned long i = std::strtoul(name.c_str(), &end, 10);
        return Value(!name.empty() && *end == '\0' && i < self->elements.size());
    }
    return Value(false);
}

Value IsPropertyEnumerable(Interpreter& vm, Object* self, Args& args) {
    if (!self || args.empty()) {
        return Value(false);
    }
    // Only own properties are checked; an inherited one gives false.
    const Property* p = self->FindOwn(vm.ToString(args[0]));
    return Value(p && !(p->flags & kDontEnum));
}

Value IsPrototypeOf(Interpreter& vm, Object* self, Args& args) {
    // The walk starts at the argument's prototype, so an object is never its own prototype. The
    // guard stops after 256 links, so a cyclic chain cannot loop forever.
    Object* o = args.empty() ? nullptr : vm.ToObject(args[0]);  // primitives wrapped
    int guard = 0;
    for (Object* p = o ? vm.ProtoOf(o) : nullptr; p && guard < 256; p = vm.ProtoOf(p), ++guard) {
        if (p == self) {
            return Value(true);
        }
    }
    return Value(false);
}

Value AddProperty(Interpreter& vm, Object* self, Args& args) {
    if (!self || args.size() < 2) {
        return Value(false);
    }
    const std::string name = vm.ToString(args[0]);
    Object* getter = args[1].AsObject();
    const Value setterValue = Arg(args, 2);
    Object* setter = setterValue.AsObject();
    // The name must not be empty and the getter must be a function. The setter must be a function
    // or exactly null, so an undefined or omitted setter fails.
    if (name.empty() || !getter || !getter->IsFunction()) {
        return Value(false);
    }
    if (setter && !setter->IsFunction()) {
        return Value(false);
    }
    if (!setter && !setterValue.IsNull()) {
        return Value(false);  // a setter must be a function or null
    }
    // A value already there stays (a __resolve still answers with it).
    Property* existing = self->FindOwn(name);
    // An existing property keeps its value and flags and gains the accessors. Otherwise a new
    // property is created with an undefined value.
    Property& p = existing ? *existing : self->SetOwn(name, Value());
    p.getter = getter;
    p.setter = setter;
    return Value(true);
}

Value Watch(Interpreter& vm, Object* self, Args& args) {
    if (!self || args.size() < 2) {
        return Value(false);
    }
    Object* callback = args[1].AsObject();
    if (!callback || !callback->IsFunction()) {
        return Value(false);
    }
    // One watcher per name: watching again replaces the callback and the user data.
    self->watchers[vm.ToString(args[0])] = {callback, Arg(args, 2)};
    return Value(true);
}

Value Unwatch(Interpreter& vm, Object* self, Args& args) {
    if (!self || args.empty()) {
        return Value(false);
    }
    const std::string name = vm.ToString(args[0]);
    // A property with a getter keeps its watcher.
    if (const Property* p = self->FindOwn(name); p && p->getter) {
        return Value(false);
    }
    // Returns true only when a watcher was actually removed.
    return Value(self->watchers.erase(name) > 0);
}

Value RegisterClass(Interpreter& vm, Object*, Args& args) {
    if (args.size() < 2) {
        return Value(false);
    }
    const std::string name = vm.ToString(args[0]);
    // A null class removes the registration; any other value is stored as given, even a
    // non-function. The registry is created at the end of InstallObjectClass, so registerClass
    // must not run before that.
    if (args[1].IsNull()) {
        vm.classRegistry->DeleteOwn(name);
    } else {
        vm.classRegistry->SetOwn(name, args[1]);
    }
    return Value(true);
}

constexpr MethodEntry kPrototypeMethods[] = {
    {"toString", ToStringMethod},
    {"valueOf", ValueOf},
    {"hasOwnProperty", HasOwnProperty},
    {"isPropertyEnumerable", IsPropertyEnumerable},
    {"isPrototypeOf", IsPrototypeOf},
    {"addProperty", AddProperty},
    {"watch", Watch},
    {"unwatch", Unwatch},
};

// The methods' numbers for ASnative(101, n).
constexpr NativeFn kNativeOrder[] = {
    Watch,          Unwatch,        AddProperty,   ValueOf,
    ToStringMethod, HasOwnProperty, IsPrototypeOf, IsPropertyEnumerable};

}  // namespace

void InstallObjectClass(Interpreter& vm) {
    Object* ctor = DefineClass(vm, "Object", vm.objectProto, ObjectCall, ObjectConstruct);
    InstallMethods(vm, vm.objectProto, kPrototypeMethods);
    vm.Method(ctor, "registerClass", RegisterClass);
    vm.objectCtor = ctor;
    for (const char* name : {"hasOwnProperty", "isPropertyEnumerable", "isPrototypeOf",
                             "addProperty", "watch", "unwatch"}) {
        vm.objectProto->FindOwn(name)->versionFlags = kVersion6;  // not in version 5
    }
    // The count of 8 must match kNativeOrder: index i becomes ASnative(101, i), so watch is 0 and
    // isPropertyEnumerable is 7.
    for (int i = 0; i < 8; ++i) {
        vm.RegisterNative(101, i, kNativeOrder[i]);
    }
    // toLocaleString is made like a script's function, with a prototype.
    Object* toLocale = vm.Method(vm.objectProto, "toLocaleString", ToLocaleString);
    // Gives toLocaleString a prototype whose constructor points back to it, both hidden and
    // undeletable.
    Object* toLocaleProto = vm.NewObject();
    toLocaleProto->SetOwn("constructor", Value(toLocale), kDontEnum | kDontDelete);
    toLocale->SetOwn("prototype", Value(toLocaleProto), kDontEnum | kDontDelete);
    // The registry has no prototype, so a lookup never finds names inherited from
    // Object.prototype.
    vm.classRegistry = vm.NewObject(nullptr);
}

}  // namespace marlin::swf::avm1
