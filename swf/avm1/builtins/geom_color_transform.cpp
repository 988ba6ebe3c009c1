// flash.geom.ColorTransform: four multipliers and four offsets kept as
// plain numbers (no clamping), the rgb shorthand, and concat.
#include <cmath>

#include "swf/avm1/builtins/flash_helpers.h"
#include "swf/avm1/builtins/geom_shared.h"

namespace marlin::swf::avm1 {

namespace {

// Keeps a ColorTransform's eight numbers natively in slots 1 to 8, after this tag, and exposes
// them through prototype accessors that work only for version 8 movies. Construct tags the object
// and fills in multipliers of 1 and offsets of 0, and replaces them only when at least eight
// arguments are given. rgb reads and writes the three color offsets as one packed integer, and
// concat folds another transform into this one. NewColorTransform and ReadColorTransform give
// other native code the same slot layout.
constexpr const char* kTag = "ColorTransform";

// Slot order after the tag: multipliers r g b a, then offsets r g b a.
constexpr const char* kNames[8] = {"redMultiplier",   "greenMultiplier", "blueMultiplier",
                                   "alphaMultiplier", "redOffset",       "greenOffset",
                                   "blueOffset",      "alphaOffset"};

Value Construct(Interpreter& vm, Object* self, Args& args) {
    SetTag(self, kTag, 8);
    for (int i = 0; i < 8; ++i) {
        self->slots[1 + i] = Value(i < 4 ? 1.0 : 0.0);
    }
    // With fewer than eight arguments every default stays, so new ColorTransform(2) is the
    // identity; arguments past the eighth are ignored.
    if (args.size() >= 8) {
        for (int i = 0; i < 8; ++i) {
            self->slots[1 + i] = Value(vm.ToNumber(args[i]));
        }
    }
    return Value(self);
}

Value Call(Interpreter&, Object*, Args&) {
    return Value();
}

template <int I>
Value GetField(Interpreter& vm, Object* self, Args&) {
    // Objects without the tag, such as the prototype itself or a plain object that borrows the
    // getter, read undefined.
    return HasTag(self, kTag) && AccessorsLive(vm) ? self->slots[1 + I] : Value();
}

template <int I>
Value SetField(Interpreter& vm, Object* self, Args& args) {
    // Untagged receivers ignore the write completely; even older movies do not get a plain member
    // on them.
    if (!HasTag(self, kTag)) {
        return Value();
    }
    if (!AccessorsLive(vm)) {
        SetAsPlainMember(self, kNames[I], Arg(args, 0));
    } else {
        // The value is converted but not clamped: setting "300" stores the number 300.
        self->slots[1 + I] = Value(vm.ToNumber(Arg(args, 0)));
    }
    return Value();
}

Value GetRgb(Interpreter& vm, Object* self, Args&) {
    if (!HasTag(self, kTag) || !AccessorsLive(vm)) {
        return Value();
    }
    // Slots 5 to 7 are the red, green and blue offsets; each is truncated to an integer before
    // packing, so offsets 255, 128 and 1 give 0xFF8001, which is 16744449.
    const std::int32_t r = ToInt32(self->slots[5].AsNumber());
    const std::int32_t g = ToInt32(self->slots[6].AsNumber());
    const std::int32_t b = ToInt32(self->slots[7].AsNumber());
    // Fields are ORed without masking, so offsets outside 0 to 255 spill into their neighbors: a
    // green offset of 256 packs the same as a red offset of 1.
    return Value(static_cast<double>(static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
        static_cast<std::uint32_t>(b))));
}

Value SetRgb(Interpreter& vm, Object* self, Args& args) {
    if (!HasTag(self, kTag)) {
        return Value();
    }
    if (!AccessorsLive(vm)) {
        SetAsPlainMember(self, "rgb", Arg(args, 0));
        return Value();
    }
    const std::int32_t rgb = vm.ToInt32(Arg(args, 0));
    // Setting rgb zeroes the red, green and blue multipliers and leaves the alpha multiplier and
    // alpha offset as they were; rgb = 0xFF8000 gives offsets 255, 128 and 0.
    for (int i = 0; i < 3; ++i) {
        self->slots[1 + i] = Value(0.0);
    }
    self->slots[5] = Value(static_cast<double>((rgb >> 16) & 0xFF));
    self->slots[6] = Value(static_cast<double>((rgb >> 8) & 0xFF));
    self->slots[7] = Value(static_cast<double>(rgb & 0xFF));
    return Value();
}

// this = this applied after other.
Value Concat(Interpreter&, Object* self, Args& args) {
    Object* other = Arg(args, 0).AsObject();
    if (!HasTag(self, kTag) || !HasTag(other, kTag)) {
        return Value();
    }
    auto n = [](const Object* o, int i) { return o->slots[1 + i].AsNumber(); };
    // Results are collected in a temporary first because each new offset needs this object's old
    // multiplier, and other may be this same object.
    double out[8];
    for (int c = 0; c < 4; ++c) {
        // With this red multiplier 2 and offset 10, and other red multiplier 3 and offset 5: the
        // multiplier becomes 6 and the offset 10 + 2 * 5 = 20.
        out[c] = n(self, c) * n(other, c);
        out[4 + c] = n(self, 4 + c) + n(self, c) * n(other, 4 + c);
    }
    for (int i = 0; i < 8; ++i) {
        self->slots[1 + i] = Value(out[i]);
    }
    return Value();
}

Value ToStringMethod(Interpreter& vm, Object* self, Args&) {
    std::string s = "(";
    for (int i = 0; i < 8; ++i) {
        s += i ? ", " : "";
        s += kNames[i];
        s += "=";
        // Members are read through vm.Get rather than the slots, so older movies print their plain
        // members, or undefined where none were set.
        s += ConcatString(vm, vm.Get(self, kNames[i]));
    }
    return Value(s + ")");
}

constexpr NativeFn kGetters[8] = {GetField<0>, GetField<1>, GetField<2>, GetField<3>,
                                  GetField<4>, GetField<5>, GetField<6>, GetField<7>};
constexpr NativeFn kSetters[8] = {SetField<0>, SetField<1>, SetField<2>, SetField<3>,
                                  SetField<4>, SetField<5>, SetField<6>, SetField<7>};

}  // namespace

// The object is built by calling the constructor now stored at flash.geom.ColorTransform; nullptr
// comes back if scripts removed it or replaced it with a non-function.
Object* NewColorTransform(Interpreter& vm, const double values[8]) {
    Object* ctor = GeomClass(vm, "ColorTransform");
    Args args;
    for (int i = 0; i < 8; ++i) {
        args.emplace_back(values[i]);
    }
    if (!ctor) {
        return nullptr;
    }
    return vm.Construct(Value(ctor), args).AsObject();
}

// Reads the slots directly, with no version check, and reports false for untagged objects.
bool ReadColorTransform(const Object* o, double values[8]) {
    if (!HasTag(o, kTag)) {
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        values[i] = o->slots[1 + i].AsNumber();
    }
    return true;
}

void InstallColorTransformClass(Interpreter& vm) {
    Object* geom = FlashPackage(vm, "geom");
    Object* proto = vm.NewObject();
    DefinePackageClass(vm, geom, "ColorTransform", proto, Call, Construct);
    for (int i = 0; i < 8; ++i) {
        // Each name gets the getter and setter specialized for its slot index, in the same order
        // as kNames.
        NativeAccessor(vm, proto, kNames[i], kGetters[i], kSetters[i]);
    }
    NativeAccessor(vm, proto, "rgb", GetRgb, SetRgb);
    PlainMethod(vm, proto, "concat", Concat);
    // concat carries the same version 8 flag as the flash object.
    proto->FindOwn("concat")->versionFlags = kVersion8;
    ScriptMethod(vm, proto, "toString", ToStringMethod);
}

}  // namespace marlin::swf::avm1
