// MovieClip: timeline control, making and removing clips, depths, bounds
// and coordinates. Display properties (_x, ...) are handled by the
// interpreter's property access; this is the method table.
#include <cmath>

#include "swf/avm1/builtins/builtins.h"
#include "swf/hit_test.h"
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
        return ClampToInt(n) - 1;
    }
    const double n = vm.ToNumber(v);
    return std::isnan(n) ? -1 : ClampToInt(n) - 1;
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
    if (!c || !c->Parent()) {
        return c ? Value(-16384) : Value();
    }
    return Value(static_cast<double>(c->depth) - 16384);
}

// Script depths count from -16384 at the timeline's depth 0.
int ListDepth(double scriptDepth) {
    return ClampToInt(scriptDepth) + 16384;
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
    if (c && c->Parent() && c->depth >= 16384) {
        vm.Host().Remove(*c);
    }
    return Value();
}

Value SwapDepths(Interpreter& vm, Object* self, Args& args) {
    SpriteState* c = Self(vm, self);
    if (!c || !c->Parent() || args.empty()) {
        return Value();
    }
    int depth = 0;
    if (SpriteState* other = vm.ClipOf(args[0])) {
        if (other->Parent() != c->Parent()) {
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
    for (SpriteState* s = c; s && s->Parent(); s = s->Parent()) {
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

// Corners of a box through a matrix, as a new box.
void TransformBox(const Matrix& m, double& x0, double& y0, double& x1, double& y1) {
    const double xs[4] = {x0, x1, x0, x1};
    const double ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
        const double x = m.a * xs[i] + m.c * ys[i] + m.tx;
        const double y = m.b * xs[i] + m.d * ys[i] + m.ty;
        if (i == 0) {
            x0 = x1 = x;
            y0 = y1 = y;
        } else {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
}

Matrix Inverse(const Matrix& m) {
    const double det = m.a * m.d - m.b * m.c;
    if (det == 0) {
        return Matrix{};
    }
    Matrix r;
    r.a = m.d / det;
    r.b = -m.b / det;
    r.c = -m.c / det;
    r.d = m.a / det;
    r.tx = -(r.a * m.tx + r.c * m.ty);
    r.ty = -(r.b * m.tx + r.d * m.ty);
    return r;
}

// A clip's bounds on the stage (twips); false when it shows nothing.
bool StageBounds(Interpreter& vm, SpriteState* c, double& x0, double& y0, double& x1, double& y1) {
    if (!vm.LocalBounds(*c, x0, y0, x1, y1)) {
        return false;
    }
    TransformBox(ToStage(vm, c), x0, y0, x1, y1);
    return true;
}

Value GetBounds(Interpreter& vm, Object* self, Args& args) {
    SpriteState* c = Self(vm, self);
    if (!c) {
        return Value();
    }
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Object* out = vm.NewObject();
    if (!vm.LocalBounds(*c, x0, y0, x1, y1)) {
        // Nothing shown: the player answers with its largest coordinate.
        x0 = y0 = x1 = y1 = 0x7FFFFFF;
    } else {
        SpriteState* space = args.empty() ? c : vm.ClipOf(args[0]);
        if (!space && !args.empty() && args[0].IsString()) {
            space = vm.FindClip(c, args[0].AsString());
        }
        if (space && space != c) {
            const Matrix m = Multiply(Inverse(ToStage(vm, space)), ToStage(vm, c));
            TransformBox(m, x0, y0, x1, y1);
        }
    }
    vm.Set(out, "xMin", Value(x0 / 20));
    vm.Set(out, "xMax", Value(x1 / 20));
    vm.Set(out, "yMin", Value(y0 / 20));
    vm.Set(out, "yMax", Value(y1 / 20));
    return Value(out);
}

Value HitTest(Interpreter& vm, Object* self, Args& args) {
    SpriteState* c = Self(vm, self);
    if (!c || args.empty()) {
        return Value(false);
    }
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (args.size() >= 2) {
        const double x = vm.ToNumber(args[0]) * 20;
        const double y = vm.ToNumber(args[1]) * 20;
        if (args.size() >= 3 && vm.ToBoolean(args[2])) {
            // The shape itself, not its box: the point in the clip's space.
            const Matrix inverse = Invert(ToStage(vm, c));
            return Value(ListContainsPoint(vm.Host().MovieData(), c->displayList,
                                           inverse.a * x + inverse.c * y + inverse.tx,
                                           inverse.b * x + inverse.d * y + inverse.ty));
        }
        return Value(StageBounds(vm, c, x0, y0, x1, y1) && x >= x0 && x <= x1 && y >= y0 &&
                     y <= y1);
    }
    SpriteState* other = vm.ClipOf(args[0]);
    if (!other && args[0].IsString()) {
        other = vm.FindClip(c, args[0].AsString());
    }
    double a0 = 0, b0 = 0, a1 = 0, b1 = 0;
    if (!other || !StageBounds(vm, c, x0, y0, x1, y1) || !StageBounds(vm, other, a0, b0, a1, b1)) {
        return Value(false);
    }
    return Value(x0 <= a1 && a0 <= x1 && y0 <= b1 && b0 <= y1);
}

Value GetSwfVersion(Interpreter& vm, Object* self, Args&) {
    return Self(vm, self) ? Value(vm.Version()) : Value();
}

constexpr MethodEntry kPrototypeMethods[] = {
    {"getBounds", GetBounds},
    {"getRect", GetBounds},
    {"hitTest", HitTest},
    {"getSWFVersion", GetSwfVersion},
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
    // Methods later players added are invisible to older movies.
    for (const char* name :
         {"createEmptyMovieClip", "getDepth", "setMask", "beginFill", "beginGradientFill",
          "lineStyle", "moveTo", "lineTo", "curveTo", "endFill", "clear"}) {
        vm.movieClipProto->FindOwn(name)->versionFlags = kVersion6;
    }
    for (const char* name :
         {"getNextHighestDepth", "getInstanceAtDepth", "getSWFVersion", "getRect"}) {
        vm.movieClipProto->FindOwn(name)->versionFlags = kVersion7;
    }
    vm.movieClipProto->FindOwn("getSWFVersion")->versionFlags = kVersion6;
}

}  // namespace marlin::swf::avm1
