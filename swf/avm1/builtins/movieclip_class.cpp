// MovieClip: timeline control, making and removing clips, depths, bounds
// and coordinates. Display properties (_x, ...) are handled by the
// interpreter's property access; this is the method table.
#include <cmath>

#include "swf/avm1/builtins/builtins.h"
#include "swf/movie.h"

namespace marlin::swf::avm1 {

namespace {

SpriteState* Self(Interpreter& vm, Object* self) {
    return vm.ClipOf(Value(self));
}

// Frame index of a frame argument: a number counts from 1, a string may be
// a label; -1 when there is no such frame.
int FrameOf(Interpreter& vm, SpriteState& clip, const Value& v) {
    if (v.IsString()) {
        const double n = StringToNumber(v.AsString(), vm.Version());
        if (std::isnan(n)) {
            return vm.Host().FindLabel(clip, v.AsString());
        }
        return static_cast<int>(n) - 1;
    }
    const double n = vm.ToNumber(v);
    return std::isnan(n) ? -1 : static_cast<int>(n) - 1;
}

Value Play(Interpreter& vm, Object* self, Args&) {
    if (SpriteState* c = Self(vm, self)) {
        c->playing = true;
    }
    return Value();
}

Value Stop(Interpreter& vm, Object* self, Args&) {
    if (SpriteState* c = Self(vm, self)) {
        c->playing = false;
    }
    return Value();
}

void GotoAnd(Interpreter& vm, Object* self, Args& args, bool play) {
    SpriteState* c = Self(vm, self);
    if (!c || args.empty()) {
        return;
    }
    const int frame = FrameOf(vm, *c, args[0]);
    if (frame >= 0) {
        vm.Host().Goto(*c, frame);
    }
    c->playing = play;
}

Value GotoAndPlay(Interpreter& vm, Object* self, Args& args) {
    GotoAnd(vm, self, args, true);
    return Value();
}

Value GotoAndStop(Interpreter& vm, Object* self, Args& args) {
    GotoAnd(vm, self, args, false);
    return Value();
}

Value NextFrame(Interpreter& vm, Object* self, Args&) {
    if (SpriteState* c = Self(vm, self)) {
        vm.Host().Goto(*c, c->currentFrame + 1);
        c->playing = false;
    }
    return Value();
}

Value PrevFrame(Interpreter& vm, Object* self, Args&) {
    if (SpriteState* c = Self(vm, self)) {
        vm.Host().Goto(*c, std::max(c->currentFrame - 1, 0));
        c->playing = false;
    }
    return Value();
}

Value GetDepth(Interpreter& vm, Object* self, Args&) {
    SpriteState* c = Self(vm, self);
    if (!c || !c->parent) {
        return c ? Value(-16384) : Value();
    }
    return Value(static_cast<double>(c->depth) - 16384);
}

// Script depths count from -16384 at the timeline's depth 0.
int ListDepth(double scriptDepth) {
    return static_cast<int>(scriptDepth) + 16384;
}

void CopyInitObject(Interpreter& vm, SpriteState* clip, const Value& init) {
    Object* from = init.AsObject();
    if (!clip || !from) {
        return;
    }
    Object* to = vm.ClipObject(*clip);
    for (const std::string& name : vm.EnumerableNames(from)) {
        vm.Set(to, name, vm.Get(from, name));
    }
}

Value AttachMovie(Interpreter& vm, Object* self, Args& args) {
    SpriteState* c = Self(vm, self);
    if (!c || args.size() < 3) {
        return Value();
    }
    const std::string symbol = vm.ToString(args[0]);
    const std::string name = vm.ToString(args[1]);
    const double depth = vm.ToNumber(args[2]);
    if (std::isnan(depth)) {
        return Value();
    }
    SpriteState* made = vm.Host().Attach(*c, symbol, name, ListDepth(depth));
    if (!made) {
        return Value();
    }
    Object* obj = vm.ClipObject(*made);
    // A class registered for the symbol becomes the clip's class.
    const Value ctor = vm.Get(vm.classRegistry, symbol);
    if (Object* k = ctor.AsObject()) {
        obj->SetProto(vm.Get(k, "prototype").AsObject());
    }
    CopyInitObject(vm, made, Arg(args, 3));
    if (Object* k = ctor.AsObject()) {
        Args none;
        vm.Call(ctor, obj, none);
        (void)k;
    }
    return Value(obj);
}

Value CreateEmptyMovieClip(Interpreter& vm, Object* self, Args& args) {
    SpriteState* c = Self(vm, self);
    if (!c || args.size() < 2) {
        return Value();
    }
    const double depth = vm.ToNumber(args[1]);
    if (std::isnan(depth)) {
        return Value();
    }
    SpriteState* made = vm.Host().CreateEmpty(*c, vm.ToString(args[0]), ListDepth(depth));
    return made ? Value(vm.ClipObject(*made)) : Value();
}

Value DuplicateMovieClip(Interpreter& vm, Object* self, Args& args) {
    SpriteState* c = Self(vm, self);
    if (!c || args.size() < 2) {
        return Value();
    }
    const double depth = vm.ToNumber(args[1]);
    if (std::isnan(depth)) {
        return Value();
    }
    SpriteState* made = vm.Host().Duplicate(*c, vm.ToString(args[0]), ListDepth(depth));
    CopyInitObject(vm, made, Arg(args, 2));
    return made ? Value(vm.ClipObject(*made)) : Value();
}

Value RemoveMovieClip(Interpreter& vm, Object* self, Args&) {
    SpriteState* c = Self(vm, self);
    if (c && c->parent && c->depth >= 16384) {
        vm.Host().Remove(*c);
    }
    return Value();
}

Value SwapDepths(Interpreter& vm, Object* self, Args& args) {
    SpriteState* c = Self(vm, self);
    if (!c || !c->parent || args.empty()) {
        return Value();
    }
    int depth = 0;
    if (SpriteState* other = vm.ClipOf(args[0])) {
        if (other->parent != c->parent) {
            return Value();
        }
        depth = other->depth;
    } else {
        const double d = vm.ToNumber(args[0]);
        if (std::isnan(d)) {
            return Value();
        }
        depth = ListDepth(d);
    }
    vm.Host().SwapDepths(*c, depth);
    return Value();
}

Value GetNextHighestDepth(Interpreter& vm, Object* self, Args&) {
    SpriteState* c = Self(vm, self);
    if (!c) {
        return Value();
    }
    int next = 0;
    if (!c->displayList.empty()) {
        next = std::max(0, static_cast<int>(c->displayList.rbegin()->first) + 1 - 16384);
    }
    return Value(next);
}

Value GetInstanceAtDepth(Interpreter& vm, Object* self, Args& args) {
    SpriteState* c = Self(vm, self);
    if (!c || args.empty()) {
        return Value();
    }
    const int depth = ListDepth(vm.ToNumber(args[0]));
    auto it = c->displayList.find(static_cast<std::uint16_t>(depth));
    if (depth < 0 || depth > 65535 || it == c->displayList.end() || !it->second.sprite) {
        return Value();
    }
    return Value(vm.ClipObject(*it->second.sprite));
}

Value GetBytes(Interpreter& vm, Object* self, Args&) {
    return Self(vm, self) ? Value(static_cast<double>(vm.Host().MovieData().declaredFileLength))
                          : Value();
}

Value Nothing(Interpreter&, Object*, Args&) {
    return Value();
}

// Matrix from a clip's own space to the stage.
Matrix ToStage(Interpreter& vm, SpriteState* c) {
    Matrix m;
    for (SpriteState* s = c; s && s->parent; s = s->parent) {
        if (DisplayObject* place = vm.Host().PlaceOf(*s)) {
            m = Multiply(place->matrix, m);
        }
    }
    return m;
}

Value LocalToGlobal(Interpreter& vm, Object* self, Args& args) {
    SpriteState* c = Self(vm, self);
    Object* point = Arg(args, 0).AsObject();
    if (!c || !point) {
        return Value();
    }
    const Matrix m = ToStage(vm, c);
    const double x = vm.ToNumber(vm.Get(point, "x")) * 20;
    const double y = vm.ToNumber(vm.Get(point, "y")) * 20;
    vm.Set(point, "x", Value((m.a * x + m.c * y + m.tx) / 20));
    vm.Set(point, "y", Value((m.b * x + m.d * y + m.ty) / 20));
    return Value();
}

Value GlobalToLocal(Interpreter& vm, Object* self, Args& args) {
    SpriteState* c = Self(vm, self);
    Object* point = Arg(args, 0).AsObject();
    if (!c || !point) {
        return Value();
    }
    const Matrix m = ToStage(vm, c);
    const double det = m.a * m.d - m.b * m.c;
    if (det == 0) {
        return Value();
    }
    const double x = vm.ToNumber(vm.Get(point, "x")) * 20 - m.tx;
    const double y = vm.ToNumber(vm.Get(point, "y")) * 20 - m.ty;
    vm.Set(point, "x", Value((m.d * x - m.c * y) / det / 20));
    vm.Set(point, "y", Value((-m.b * x + m.a * y) / det / 20));
    return Value();
}

constexpr MethodEntry kPrototypeMethods[] = {
    {"play", Play},
    {"stop", Stop},
    {"gotoAndPlay", GotoAndPlay},
    {"gotoAndStop", GotoAndStop},
    {"nextFrame", NextFrame},
    {"prevFrame", PrevFrame},
    {"getDepth", GetDepth},
    {"attachMovie", AttachMovie},
    {"createEmptyMovieClip", CreateEmptyMovieClip},
    {"duplicateMovieClip", DuplicateMovieClip},
    {"removeMovieClip", RemoveMovieClip},
    {"swapDepths", SwapDepths},
    {"getNextHighestDepth", GetNextHighestDepth},
    {"getInstanceAtDepth", GetInstanceAtDepth},
    {"getBytesLoaded", GetBytes},
    {"getBytesTotal", GetBytes},
    {"localToGlobal", LocalToGlobal},
    {"globalToLocal", GlobalToLocal},
    {"startDrag", Nothing},
    {"stopDrag", Nothing},
    {"setMask", Nothing},
    {"loadMovie", Nothing},
    {"unloadMovie", Nothing},
    {"loadVariables", Nothing},
    {"getURL", Nothing},
    {"beginFill", Nothing},
    {"beginGradientFill", Nothing},
    {"lineStyle", Nothing},
    {"moveTo", Nothing},
    {"lineTo", Nothing},
    {"curveTo", Nothing},
    {"endFill", Nothing},
    {"clear", Nothing},
};

Value MovieClipCall(Interpreter&, Object*, Args&) {
    return Value();
}

}  // namespace

void InstallMovieClipClass(Interpreter& vm) {
    vm.movieClipProto = vm.NewObject(vm.objectProto);
    DefineClass(vm, "MovieClip", vm.movieClipProto, MovieClipCall);
    InstallMethods(vm, vm.movieClipProto, kPrototypeMethods);
}

}  // namespace marlin::swf::avm1
