// The flash.* package objects and the helpers their classes share.
#include "swf/avm1/builtins/flash_helpers.h"

namespace marlin::swf::avm1 {

// Creates or reuses the flash.* package objects and supplies the pieces the geom classes are built
// from: constructors and methods made from native functions, getter/setter accessors, and copies
// of the Add2 action and of string concatenation. Each class installer calls FlashPackage first,
// then DefinePackageClass with a new prototype, then attaches methods and accessors to that
// prototype. Native per-instance state lives in Object::slots, with a string tag in slot 0 that
// HasTag checks before any slot is read.
Object* FlashPackage(Interpreter& vm, const std::string& name) {
    Object* flash = nullptr;
    // An existing flash object is reused, so every package lands on the same object; a missing
    // flash member, or one that is not an object, is replaced by a new object.
    if (Property* p = vm.global->FindOwn("flash"); p && p->value.AsObject()) {
        flash = p->value.AsObject();
    } else {
        flash = vm.NewObject();
        Property& added = vm.global->SetOwn("flash", Value(flash), kDontEnum);
        added.versionFlags = kVersion8;
    }
    // Repeated calls with the same name return the same package object, so Point, Matrix and
    // ColorTransform all end up on one shared geom object.
    if (Property* p = flash->FindOwn(name); p && p->value.AsObject()) {
        return p->value.AsObject();
    }
    Object* package = vm.NewObject();
    flash->SetOwn(name, Value(package));
    return package;
}

Object* ScriptMethod(Interpreter& vm, Object* target, const std::string& name, NativeFn fn) {
    Object* f = vm.NewFunction(fn);
    Object* proto = vm.NewObject();
    // The function and its own prototype point at each other through hidden, undeletable members,
    // while the method itself is stored on the target with no attribute flags.
    proto->SetOwn("constructor", Value(f), kDontEnum | kDontDelete);
    f->SetOwn("prototype", Value(proto), kDontEnum | kDontDelete);
    target->SetOwn(name, Value(f));
    return f;
}

Object* PlainMethod(Interpreter& vm, Object* target, const std::string& name, NativeFn fn) {
    Object* f = vm.NewFunction(fn);
    target->SetOwn(name, Value(f));
    return f;
}

Object* DefinePackageClass(Interpreter& vm, Object* package, const std::string& name, Object* proto,
                           NativeFn call, NativeFn construct) {
    Object* ctor = vm.NewFunction(call, construct);
    ctor->SetOwn("prototype", Value(proto), kDontEnum | kDontDelete);
    proto->SetOwn("constructor", Value(ctor), kDontEnum | kDontDelete);
    package->SetOwn(name, Value(ctor));
    return ctor;
}

void NativeAccessor(Interpreter& vm, Object* target, const std::string& name, NativeFn get,
                    NativeFn set) {
    // The property's own value stays undefined; reads and writes go through the getter and setter
    // functions attached here, and a null set function leaves the setter null.
    Property& p = target->SetOwn(name, Value());
    p.getter = vm.NewFunction(get);
    p.setter = set ? vm.NewFunction(set) : nullptr;
}

Value ScriptAdd(Interpreter& vm, const Value& rawA, const Value& rawB) {
    // b is converted before a, so any valueOf or toString calls the conversions make on the two
    // operands run in that order.
    Value b = vm.ToPrimitive(rawB);
    Value a = vm.ToPrimitive(rawA);
    if (a.IsObject() && a.AsObject()->kind != ObjectKind::MovieClip) {
        a = rawA;
    }
    if (b.IsObject() && b.AsObject()->kind != ObjectKind::MovieClip) {
        b = rawB;
    }
    // A string on either side concatenates, so "5" + 4 gives "54"; otherwise both sides go through
    // ToNumber and are added.
    if (a.IsString() || b.IsString()) {
        std::string s = vm.ToString(a);
        s += vm.ToString(b);
        // When CheckString rejects the combined length, the result is undefined instead of a
        // string.
        return vm.CheckString(s.size()) ? Value(std::move(s)) : Value();
    }
    return Value(vm.ToNumber(a) + vm.ToNumber(b));
}

std::string ConcatString(Interpreter& vm, const Value& v) {
    // The native code asks for valueOf by calling it; an object without one
    // (its prototype chain cut off) answers undefined.
    if (Object* o = v.AsObject(); o && o->kind != ObjectKind::MovieClip) {
        const Value valueOf = vm.Get(o, "valueOf");
        if (!valueOf.AsObject() || !valueOf.AsObject()->IsFunction()) {
            return vm.ToString(Value());
        }
    }
    // Adding the value to an empty string reuses the Add2 rules for the conversion; a result that
    // is not a string, such as a rejected length, becomes the empty string.
    const Value r = ScriptAdd(vm, Value(""), v);
    return r.IsString() ? r.AsString() : std::string();
}

bool HasTag(const Object* o, const char* tag) {
    // A null object, empty slots or a non-string slot 0 all count as untagged.
    return o && !o->slots.empty() && o->slots[0].IsString() && o->slots[0].AsString() == tag;
}

void SetTag(Object* o, const char* tag, std::size_t valueCount) {
    // Any earlier slots are discarded: ColorTransform passes 8, giving 9 slots, the tag followed
    // by 8 undefined values.
    o->slots.assign(valueCount + 1, Value());
    o->slots[0] = Value(tag);
}

}  // namespace marlin::swf::avm1
