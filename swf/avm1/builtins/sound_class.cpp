// Sound: the volume and left/right mix that scripts set for the sounds of
// a clip (or, for a Sound made without a target, for the whole movie). A
// Sound finds its clip again by path on every call, so a clip renamed or
// removed leaves it without a target.
#include <cstdlib>

#include "swf/avm1/builtins/class_kit.h"

namespace marlin::swf::avm1 {

namespace {

// A Sound that loaded a sound of its own keeps that sound's transform on
// a private holder from then on.
enum SoundSlot : std::size_t { kTargetPath, kGlobalHolder, kOwnHolder, kSoundSlots };
enum GlobalSlot : std::size_t { kVolume, kLL, kLR, kRL, kRR, kGlobalSlots };

// The movie-wide transform lives on an object every Sound links to.
struct Target {
    SoundTransformState* clip = nullptr;
    Object* global = nullptr;
    bool valid() const { return clip || global; }
};

Target Resolve(Interpreter& vm, Object* self) {
    if (!self || self->slots.size() != kSoundSlots) {
        return {};
    }
    if (Object* own = self->slots[kOwnHolder].AsObject()) {
        return {nullptr, own};
    }
    const Value& path = self->slots[kTargetPath];
    if (path.IsUndefined()) {
        return {nullptr, self->slots[kGlobalHolder].AsObject()};
    }
    SpriteState* clip = vm.FindClip(vm.Host().Root(), vm.ToString(path));
    return {clip && !clip->removed ? &clip->sound : nullptr, nullptr};
}

SoundTransformState Read(const Target& t) {
    if (t.clip) {
        return *t.clip;
    }
    SoundTransformState s;
    const auto& g = t.global->slots;
    auto take = [&](std::size_t slot, int& field) {
        if (g.size() == kGlobalSlots && g[slot].IsNumber()) {
            field = static_cast<int>(g[slot].AsNumber());
        }
    };
    take(kVolume, s.volume);
    take(kLL, s.ll);
    take(kLR, s.lr);
    take(kRL, s.rl);
    take(kRR, s.rr);
    return s;
}

void Write(const Target& t, const SoundTransformState& s) {
    if (t.clip) {
        *t.clip = s;
    } else if (t.global) {
        t.global->slots = {Value(s.volume), Value(s.ll), Value(s.lr), Value(s.rl), Value(s.rr)};
    }
}

Value SoundCall(Interpreter&, Object*, Args&) {
    return Value();
}

Value SoundConstruct(Interpreter& vm, Object* self, Args& args) {
    if (!self) {
        return Value();
    }
    Value path;
    const Value target = Arg(args, 0);
    if (SpriteState* clip = vm.ClipOf(target)) {
        path = Value(vm.TargetPath(*clip));
    } else if (!target.IsNullish()) {
        path = Value(vm.ToString(target));
    }
    // The movie-wide transform lives on an object only the class holds.
    Object* ctor = vm.Get(vm.global, "Sound").AsObject();
    Object* holder = ctor && ctor->native == SoundCall && ctor->slots.size() == 1
                         ? ctor->slots[0].AsObject()
                         : nullptr;
    self->slots = {path, holder ? Value(holder) : Value(), Value()};
    return Value();
}

Value GetVolume(Interpreter& vm, Object* self, Args&) {
    const Target t = Resolve(vm, self);
    return t.valid() ? Value(Read(t).volume) : Value();
}

Value SetVolume(Interpreter& vm, Object* self, Args& args) {
    const Target t = Resolve(vm, self);
    if (t.valid()) {
        SoundTransformState s = Read(t);
        s.volume = vm.ToInt32(Arg(args, 0));
        Write(t, s);
    }
    return Value();
}

// The pan is read back from the mix: a left-only cut or a right-only cut.
Value GetPan(Interpreter& vm, Object* self, Args&) {
    const Target t = Resolve(vm, self);
    if (!t.valid()) {
        return Value();
    }
    const SoundTransformState s = Read(t);
    const long long ll = std::llabs(s.ll);
    const long long rr = std::llabs(s.rr);
    return Value(static_cast<double>(ll != 100 ? 100 - ll : rr - 100));
}

Value SetPan(Interpreter& vm, Object* self, Args& args) {
    const Target t = Resolve(vm, self);
    if (!t.valid()) {
        return Value();
    }
    SoundTransformState s = Read(t);
    const int pan = vm.ToInt32(Arg(args, 0));
    s.lr = s.rl = 0;
    s.ll = pan >= 0 ? 100 - pan : 100;
    s.rr = pan >= 0 ? 100 : 100 + pan;
    Write(t, s);
    return Value();
}

Value GetTransform(Interpreter& vm, Object* self, Args&) {
    const Target t = Resolve(vm, self);
    if (!t.valid()) {
        return Value();
    }
    const SoundTransformState s = Read(t);
    Object* o = vm.NewObject();
    vm.Set(o, "ll", Value(s.ll));
    vm.Set(o, "lr", Value(s.lr));
    vm.Set(o, "rr", Value(s.rr));
    vm.Set(o, "rl", Value(s.rl));
    return Value(o);
}

Value SetTransform(Interpreter& vm, Object* self, Args& args) {
    const Target t = Resolve(vm, self);
    Object* o = Arg(args, 0).AsObject();
    if (!t.valid() || !o) {
        return Value();
    }
    // Only the object's own members count, read without calling getters.
    SoundTransformState s = Read(t);
    auto take = [&](const char* name, int& field) {
        if (const Property* p = o->FindOwn(name)) {
            field = vm.ToInt32(p->getter ? Value() : p->value);
        }
    };
    take("ll", s.ll);
    take("lr", s.lr);
    take("rr", s.rr);
    take("rl", s.rl);
    Write(t, s);
    return Value();
}

// The sound itself is not loaded (scripts reach no files), but from now on
// this Sound has a transform of its own, back at its defaults, and keeps
// it when its clip goes.
Value LoadSound(Interpreter& vm, Object* self, Args&) {
    // A Sound whose clip is gone loads nothing.
    if (!Resolve(vm, self).valid()) {
        return Value();
    }
    Object* own = vm.NewObject(nullptr);
    Write({nullptr, own}, SoundTransformState{});
    self->slots[kOwnHolder] = Value(own);
    return Value();
}

Value NoResult(Interpreter&, Object*, Args&) {
    return Value();
}

}  // namespace

void InstallSoundClass(Interpreter& vm) {
    Object* ctor = MakeClass(vm, vm.global, "Sound", SoundCall, SoundConstruct);
    Object* proto = vm.Get(ctor, "prototype").AsObject();
    AddMethods(vm, proto,
               {{"attachSound", NoResult},
                {"getBytesLoaded", NoResult},
                {"getBytesTotal", NoResult},
                {"getDuration", NoResult},
                {"getPan", GetPan},
                {"getPosition", NoResult},
                {"getTransform", GetTransform},
                {"getVolume", GetVolume},
                {"loadSound", LoadSound},
                {"setDuration", NoResult},
                {"setPan", SetPan},
                {"setPosition", NoResult},
                {"setTransform", SetTransform},
                {"setVolume", SetVolume},
                {"start", NoResult},
                {"stop", NoResult}},
               kHiddenConst);
    AddMethods(vm, proto, {{"areSoundsInaccessible", NoResult}}, kHiddenConst, false, 0x2000);
    AddNativeProperty(vm, proto, "checkPolicyFile", nullptr, nullptr, kHidden);
    for (const char* name : {"__proto__", "constructor"}) {
        proto->FindOwn(name)->flags = kHiddenConst;
    }
    SetVersion(proto,
               {"getDuration", "setDuration", "getPosition", "setPosition", "loadSound",
                "getBytesLoaded", "getBytesTotal"},
               kVersion6);
    Object* holder = vm.NewObject(nullptr);
    Write({nullptr, holder}, SoundTransformState{});
    ctor->slots = {Value(holder)};
}

}  // namespace marlin::swf::avm1
