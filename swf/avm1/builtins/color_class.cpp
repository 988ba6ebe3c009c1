// Color: sets and reads a clip's colour transform (setRGB, setTransform).
// Multipliers are percentages to scripts and 8.8 fixed point on the clip.
#include <cmath>

#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

namespace {

// slots[0] holds the constructor's target argument. It may be a clip value, or a string that is
// looked up as a path from the root each time a method runs, so the string can name a clip created
// later. Gives null when neither way yields a clip with a place.
DisplayObject* TargetPlace(Interpreter& vm, Object* self) {
    if (!self || self->slots.empty()) {
        return nullptr;
    }
    const Value& t = self->slots[0];
    SpriteState* clip = vm.ClipOf(t);
    if (!clip && t.IsString()) {
        clip = vm.FindClip(vm.Host().Root(), t.AsString());
    }
    return clip ? vm.Host().PlaceOf(*clip) : nullptr;
}

// Everything a colour object holds is hidden, permanent and read-only.
constexpr std::uint8_t kLocked = kDontEnum | kDontDelete | kReadOnly;

// Used on both instances and the prototype, so their constructor links cannot be listed, deleted
// or overwritten by scripts.
void Lock(Object* o) {
    for (const char* name : {"__constructor__", "constructor", "__proto__"}) {
        if (Property* p = o->FindOwn(name)) {
            p->flags = kLocked;
        }
    }
}

// The target is kept twice: in slots[0], which the methods use, and as a locked target property
// that scripts can read but not replace.
Value ColorConstruct(Interpreter&, Object* self, Args& args) {
    self->slots = {Arg(args, 0)};
    self->SetOwn("target", Arg(args, 0), kLocked);
    Lock(self);
    return Value(self);
}

// Calling Color without new builds nothing and gives undefined.
Value ColorCall(Interpreter&, Object*, Args&) {
    return Value();
}

Value SetRGB(Interpreter& vm, Object* self, Args& args) {
    DisplayObject* place = TargetPlace(vm, self);
    if (!place || args.empty()) {
        return Value();
    }
    // For example, setRGB(0x336699) sets the offsets to 0x33, 0x66 and 0x99 (51, 102, 153) and
    // zeroes the red, green and blue multipliers. Every pixel then takes that colour, while alpha
    // is left as it was.
    const std::int32_t rgb = vm.ToInt32(args[0]);
    ColorTransform& c = place->colorTransform;
    c.rMult = c.gMult = c.bMult = 0;
    c.rAdd = (rgb >> 16) & 0xFF;
    c.gAdd = (rgb >> 8) & 0xFF;
    c.bAdd = rgb & 0xFF;
    return Value();
}

Value GetRGB(Interpreter& vm, Object* self, Args&) {
    DisplayObject* place = TargetPlace(vm, self);
    if (!place) {
        return Value();
    }
    const ColorTransform& c = place->colorTransform;
    // The offsets as they are, out of range or negative: their bits overlap.
    const auto shifted = [](std::int32_t v, int by) {
        // The shift is done on unsigned values so that large or negative offsets cannot overflow a
        // signed shift. An rAdd of -1 becomes 0xFFFF0000, so getRGB can return a negative number.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << by);
    };
    return Value(static_cast<double>(shifted(c.rAdd, 16) | shifted(c.gAdd, 8) | c.bAdd));
}

// Ties each property name of a transform object to its ColorTransform member. multiplier marks the
// fields that convert between percent and 8.8 fixed point.
struct Field {
    const char* name;
    std::int32_t ColorTransform::*member;
    bool multiplier;
};

constexpr Field kFields[] = {
    {"ra", &ColorTransform::rMult, true}, {"rb", &ColorTransform::rAdd, false},
    {"ga", &ColorTransform::gMult, true}, {"gb", &ColorTransform::gAdd, false},
    {"ba", &ColorTransform::bMult, true}, {"bb", &ColorTransform::bAdd, false},
    {"aa", &ColorTransform::aMult, true}, {"ab", &ColorTransform::aAdd, false},
};

Value SetTransform(Interpreter& vm, Object* self, Args& args) {
    DisplayObject* place = TargetPlace(vm, self);
    Object* t = Arg(args, 0).AsObject();
    if (!place || !t) {
        return Value();
    }
    for (const Field& f : kFields) {
        if (!vm.Has(t, f.name)) {
            continue;
        }
        const double v = vm.ToNumber(vm.Get(t, f.name));
        // Properties the object lacks leave their member as it was. For example, ra 50 is stored
        // as 50*256/100 = 128, while rb 50 is stored as 50 unscaled.
        const double scaled = f.multiplier ? v * 256.0 / 100.0 : v;
        place->colorTransform.*f.member = ClampToInt(scaled);
    }
    return Value();
}

Value GetTransform(Interpreter& vm, Object* self, Args&) {
    DisplayObject* place = TargetPlace(vm, self);
    if (!place) {
        return Value();
    }
    Object* out = vm.NewObject();
    for (const Field& f : kFields) {
        // This is the reverse scaling: a stored multiplier of 128 reads as 50. All eight
        // properties are always written, even after setRGB has zeroed the multipliers.
        const double v = place->colorTransform.*f.member;
        vm.Set(out, f.name, Value(f.multiplier ? v * 100.0 / 256.0 : v));
    }
    return Value(out);
}

constexpr MethodEntry kPrototypeMethods[] = {
    {"setRGB", SetRGB},
    {"getRGB", GetRGB},
    {"setTransform", SetTransform},
    {"getTransform", GetTransform},
};

}  // namespace

void InstallColorClass(Interpreter& vm) {
    Object* proto = vm.NewObject();
    Object* ctor = DefineClass(vm, "Color", proto, ColorCall, ColorConstruct);
    InstallMethods(vm, proto, kPrototypeMethods);
    // prototype is hidden and permanent but stays writable, unlike the methods locked below.
    ctor->FindOwn("prototype")->flags = kDontEnum | kDontDelete;
    Lock(proto);
    // This runs after InstallMethods, which created every entry that FindOwn looks up here.
    for (const MethodEntry& m : kPrototypeMethods) {
        proto->FindOwn(m.name)->flags = kLocked;
    }
}

}  // namespace marlin::swf::avm1
