// Color: sets and reads a clip's colour transform (setRGB, setTransform).
// Multipliers are percentages to scripts and 8.8 fixed point on the clip.
#include <cmath>

#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

namespace {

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

Value ColorConstruct(Interpreter&, Object* self, Args& args) {
    self->slots = {Arg(args, 0)};
    return Value(self);
}

Value ColorCall(Interpreter&, Object*, Args&) {
    return Value();
}

Value SetRGB(Interpreter& vm, Object* self, Args& args) {
    DisplayObject* place = TargetPlace(vm, self);
    if (!place || args.empty()) {
        return Value();
    }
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
    return Value(
        static_cast<double>(((c.rAdd & 0xFF) << 16) | ((c.gAdd & 0xFF) << 8) | (c.bAdd & 0xFF)));
}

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
    DefineClass(vm, "Color", proto, ColorCall, ColorConstruct);
    InstallMethods(vm, proto, kPrototypeMethods);
}

}  // namespace marlin::swf::avm1
