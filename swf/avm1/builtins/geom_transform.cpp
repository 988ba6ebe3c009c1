// flash.geom.Transform: a view of one clip's matrix and colour transform,
// and of both combined with every parent's; MovieClip.transform makes one.
#include <cmath>

#include "swf/avm1/builtins/geom_shared.h"

namespace marlin::swf::avm1 {

namespace {

// Marks Transform instances; TargetClip checks this mark before it trusts slot 1.
constexpr const char* kTag = "Transform";

// Answers nullptr unless self carries the tag and AccessorsLive holds. Slot 1 is set only when the
// constructor got a clip, so a Transform made from anything else makes every getter answer
// undefined.
SpriteState* TargetClip(Interpreter& vm, Object* self) {
    return HasTag(self, kTag) && AccessorsLive(vm) ? vm.ClipOf(self->slots[1]) : nullptr;
}

// The host's display record for the clip, where its matrix and colour transform live; nullptr when
// the host has none.
DisplayObject* TargetPlace(Interpreter& vm, Object* self) {
    SpriteState* clip = TargetClip(vm, self);
    return clip ? vm.Host().PlaceOf(*clip) : nullptr;
}

Value Construct(Interpreter& vm, Object* self, Args& args) {
    // The tag is set even when the argument is not a clip, so such an instance passes HasTag but
    // has no target.
    SetTag(self, kTag, 1);
    if (vm.ClipOf(Arg(args, 0))) {
        self->slots[1] = Arg(args, 0);
    }
    return Value(self);
}

Value Call(Interpreter&, Object*, Args&) {
    return Value();
}

Value MatrixValue(Interpreter& vm, const Matrix& m) {
    // Translation is stored in twentieths of a pixel, and scripts see pixels: a tx of 200 reads as
    // 10. The values a to d pass through unchanged.
    const double values[6] = {m.a, m.b, m.c, m.d, m.tx / 20.0, m.ty / 20.0};
    Object* o = NewMatrix(vm, values);
    // NewMatrix gives nullptr when the Matrix class is missing, and the getter then answers
    // undefined.
    return o ? Value(o) : Value();
}

Value GetMatrix(Interpreter& vm, Object* self, Args&) {
    DisplayObject* place = TargetPlace(vm, self);
    return place ? MatrixValue(vm, place->matrix) : Value();
}

Value SetMatrix(Interpreter& vm, Object* self, Args& args) {
    DisplayObject* place = TargetPlace(vm, self);
    double m[6];
    // If there is no target, or the argument lacks one of the six members, nothing changes.
    if (place && ReadMatrix(vm, Arg(args, 0).AsObject(), m)) {
        // _xscale, _yscale and _rotation keep reading what they read before.
        if (!place->scriptScale) {
            // The clip's own getters are read before the matrix is replaced, and only once, since
            // scriptScale stays true afterwards.
            const Value clip = self->slots[1];
            place->xScale = vm.ToNumber(vm.GetMember(clip, "_xscale"));
            place->yScale = vm.ToNumber(vm.GetMember(clip, "_yscale"));
            place->rotation = vm.ToNumber(vm.GetMember(clip, "_rotation"));
            place->scriptScale = true;
        }
        // Pixels go back to twentieths: tx 10 is stored as 200.
        place->matrix = Matrix{m[0], m[1], m[2], m[3], m[4] * 20.0, m[5] * 20.0};
    }
    return Value();
}

// The clip's matrix combined with every parent's, up to the stage.
Value GetConcatenatedMatrix(Interpreter& vm, Object* self, Args&) {
    SpriteState* clip = TargetClip(vm, self);
    if (!clip) {
        return Value();
    }
    Matrix total;
    // Walks from the clip up through its parents, folding each matrix into the product. A clip the
    // host has no place for is skipped.
    for (SpriteState* c = clip; c; c = c->Parent()) {
        if (DisplayObject* place = vm.Host().PlaceOf(*c)) {
            total = Multiply(place->matrix, total);
        }
    }
    return MatrixValue(vm, total);
}

Value ColorValue(Interpreter& vm, const ColorTransform& c) {
    // Multipliers are fixed point, with 256 standing for 1, so rMult 128 reads as 0.5. Offsets are
    // whole numbers.
    const double values[8] = {c.rMult / 256.0, c.gMult / 256.0, c.bMult / 256.0, c.aMult / 256.0,
                              double(c.rAdd),  double(c.gAdd),  double(c.bAdd),  double(c.aAdd)};
    Object* o = NewColorTransform(vm, values);
    return o ? Value(o) : Value();
}

Value GetColorTransform(Interpreter& vm, Object* self, Args&) {
    DisplayObject* place = TargetPlace(vm, self);
    return place ? ColorValue(vm, place->colorTransform) : Value();
}

// Multipliers are kept in 1/256 steps and offsets as whole numbers; the
// fractions are cut off.
Value SetColorTransform(Interpreter& vm, Object* self, Args& args) {
    DisplayObject* place = TargetPlace(vm, self);
    double v[8];
    if (!place || !ReadColorTransform(Arg(args, 0).AsObject(), v)) {
        return Value();
    }
    // Member pointers in the same order as the values: four multipliers, then four offsets.
    std::int32_t ColorTransform::*fields[8] = {&ColorTransform::rMult, &ColorTransform::gMult,
                                               &ColorTransform::bMult, &ColorTransform::aMult,
                                               &ColorTransform::rAdd,  &ColorTransform::gAdd,
                                               &ColorTransform::bAdd,  &ColorTransform::aAdd};
    for (int i = 0; i < 8; ++i) {
        // A multiplier of 0.5 becomes 128, and 0.3 becomes 76.8, stored as 76. An offset of 12.9
        // is stored as 12.
        place->colorTransform.*fields[i] = ClampToInt(i < 4 ? v[i] * 256.0 : v[i]);
    }
    return Value();
}

// outer(inner(c)) in the clip's fixed point, rounding down as the player
// does.
ColorTransform Combine(const ColorTransform& outer, const ColorTransform& inner) {
    // Multiplies and divides by 256, then floors: 128 times 128 gives 64. Flooring sends negatives
    // down, so -1 times 1 gives -1, not 0.
    auto mul = [](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(
            std::floor(static_cast<double>(a) * static_cast<double>(b) / 256.0));
    };
    ColorTransform t;
    t.rMult = mul(outer.rMult, inner.rMult);
    t.gMult = mul(outer.gMult, inner.gMult);
    t.bMult = mul(outer.bMult, inner.bMult);
    t.aMult = mul(outer.aMult, inner.aMult);
    // The inner offset is scaled by the outer multiplier and added to the outer offset: outer
    // rMult 128 and rAdd 10 with inner rAdd 20 give 10 + 10 = 20.
    t.rAdd = outer.rAdd + mul(outer.rMult, inner.rAdd);
    t.gAdd = outer.gAdd + mul(outer.gMult, inner.gAdd);
    t.bAdd = outer.bAdd + mul(outer.bMult, inner.bAdd);
    t.aAdd = outer.aAdd + mul(outer.aMult, inner.aAdd);
    return t;
}

Value GetConcatenatedColorTransform(Interpreter& vm, Object* self, Args&) {
    SpriteState* clip = TargetClip(vm, self);
    if (!clip) {
        return Value();
    }
    ColorTransform total;
    for (SpriteState* c = clip; c; c = c->Parent()) {
        if (DisplayObject* place = vm.Host().PlaceOf(*c)) {
            // Each parent's transform is applied as the outer one, over the combined result of its
            // children.
            total = Combine(place->colorTransform, total);
        }
    }
    return ColorValue(vm, total);
}

// The clip's bounds on the stage, in whole pixels.
Value GetPixelBounds(Interpreter& vm, Object* self, Args&) {
    SpriteState* clip = TargetClip(vm, self);
    if (!clip) {
        return Value();
    }
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // A clip with no local bounds gives a 0,0,0,0 rectangle, and its parents are never walked.
    if (!vm.LocalBounds(*clip, x0, y0, x1, y1)) {
        return NewRectangle(vm, Value(0), Value(0), Value(0), Value(0));
    }
    Matrix total;
    for (SpriteState* c = clip; c; c = c->Parent()) {
        if (DisplayObject* place = vm.Host().PlaceOf(*c)) {
            total = Multiply(place->matrix, total);
        }
    }
    // All four corners are transformed, because rotation or skew can make any one of them the
    // extreme.
    const double xs[4] = {x0, x1, x0, x1};
    const double ys[4] = {y0, y0, y1, y1};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const double x = (total.a * xs[i] + total.c * ys[i] + total.tx) / 20.0;
        const double y = (total.b * xs[i] + total.d * ys[i] + total.ty) / 20.0;
        // The first corner sets the minimum and maximum, and the later corners widen them.
        minX = i ? std::min(minX, x) : x;
        maxX = i ? std::max(maxX, x) : x;
        minY = i ? std::min(minY, y) : y;
        maxY = i ? std::max(maxY, y) : y;
    }
    // Rounds outward, flooring the minimum and ceiling the maximum: x from 0.5 to 10.2 gives x 0
    // and width 11.
    minX = std::floor(minX);
    minY = std::floor(minY);
    return NewRectangle(vm, Value(minX), Value(minY), Value(std::ceil(maxX) - minX),
                        Value(std::ceil(maxY) - minY));
}

Value ClipTransformGet(Interpreter& vm, Object* self, Args&) {
    // The class is looked up through the globals on every read, so each read of clip.transform
    // makes a new object.
    Object* flash = vm.Get(vm.global, "flash").AsObject();
    Object* geom = flash ? vm.Get(flash, "geom").AsObject() : nullptr;
    const Value ctor = geom ? vm.Get(geom, "Transform") : Value();
    Args args{Value(self)};
    return vm.Construct(ctor, args);
}

Value ClipTransformSet(Interpreter& vm, Object* self, Args& args) {
    Object* from = Arg(args, 0).AsObject();
    // Accepts only a tagged Transform, and only when self is a clip.
    if (!HasTag(from, kTag) || !vm.ClipOf(Value(self))) {
        return Value();
    }
    Args none;
    Args ctor{Value(self)};
    Object* mine = vm.NewObject();
    // A fresh object is made to target self, then the source's matrix and colour transform are
    // copied through the getters and setters. A source with no target yields undefined, and those
    // setters change nothing.
    Construct(vm, mine, ctor);
    Args m{GetMatrix(vm, from, none)};
    SetMatrix(vm, mine, m);
    Args c{GetColorTransform(vm, from, none)};
    SetColorTransform(vm, mine, c);
    return Value();
}

}  // namespace

void InstallTransformClass(Interpreter& vm) {
    Object* geom = FlashPackage(vm, "geom");
    Object* proto = vm.NewObject();
    DefinePackageClass(vm, geom, "Transform", proto, Call, Construct);
    NativeAccessor(vm, proto, "matrix", GetMatrix, SetMatrix);
    NativeAccessor(vm, proto, "concatenatedMatrix", GetConcatenatedMatrix, nullptr);
    NativeAccessor(vm, proto, "colorTransform", GetColorTransform, SetColorTransform);
    NativeAccessor(vm, proto, "concatenatedColorTransform", GetConcatenatedColorTransform, nullptr);
    NativeAccessor(vm, proto, "pixelBounds", GetPixelBounds, nullptr);
    if (vm.movieClipProto) {
        NativeAccessor(vm, vm.movieClipProto, "transform", ClipTransformGet, ClipTransformSet);
        Property* p = vm.movieClipProto->FindOwn("transform");
        // Hides transform from enumeration, makes it undeletable and marks it with kVersion8.
        p->flags = kDontEnum | kDontDelete;
        p->versionFlags = kVersion8;
    }
}

}  // namespace marlin::swf::avm1
