// MovieClip: timeline control, making and removing clips, depths, bounds
// and coordinates. Display properties (_x, ...) are handled by the
// interpreter's property access; this is the method table.
#include <algorithm>
#include <cmath>

#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/builtins/clip_point.h"
#include "swf/drawing.h"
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
    if (!c || (c->removed && !vm.OnStage(*c))) {
        return Value();  // gone from every list
    }
    return Value(static_cast<double>(c->depth) - 16384);
}

// Script depths count from -16384 at the timeline's depth 0; swapping
// goes up to 2130690044. -1 for a depth outside that range.
int ListDepth(double scriptDepth) {
    const double d = std::trunc(scriptDepth) + 16384;
    if (!(d >= 0 && d <= 2130690044.0 + 16384)) {
        return -1;
    }
    return static_cast<int>(d);
}

// A depth to make a clip at: any that the lists can hold.
bool MakeDepth(double scriptDepth, int& out) {
    const double d = std::trunc(scriptDepth) + 16384;
    if (!(d > -2147483647.0 && d <= 2147483647.0)) {
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

void CopyInitObject(Interpreter& vm, SpriteState* clip, const Value& init) {
    Object* from = init.AsObject();
    if (!clip || !from) {
        return;
    }
    Object* to = vm.ClipObject(*clip);
    for (const std::string& name : vm.EnumerableNames(from)) {
        // Values hidden from the movie's version are copied all the same.
        const Property* own = from->FindOwn(name);
        const bool plain = own && !own->getter && !own->setter;
        vm.Set(to, name, plain ? own->value : vm.Get(from, name));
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
    int at = 0;
    if (!MakeDepth(depth, at)) {
        return Value();
    }
    SpriteState* made = vm.Host().Attach(*c, symbol, name, at);
    if (!made) {
        return Value();
    }
    Object* obj = vm.ClipObject(*made);
    // A class registered for the symbol becomes the clip's class (from
    // version 6; older movies make plain clips).
    const Value ctor = vm.Version() >= 6 ? vm.Get(vm.classRegistry, symbol) : Value();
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
    int at = 0;
    if (!MakeDepth(depth, at)) {
        return Value();
    }
    SpriteState* made = vm.Host().CreateEmpty(*c, vm.ToString(args[0]), at);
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
    int at = 0;
    if (!MakeDepth(depth, at)) {
        return Value();
    }
    SpriteState* made = vm.Host().Duplicate(*c, vm.ToString(args[0]), at);
    CopyInitObject(vm, made, Arg(args, 2));
    return made ? Value(vm.ClipObject(*made)) : Value();
}

Value RemoveMovieClip(Interpreter& vm, Object* self, Args&) {
    SpriteState* c = Self(vm, self);
    if (c) {
        vm.Host().Remove(*c);
    }
    return Value();
}

Value SwapDepths(Interpreter& vm, Object* self, Args& args) {
    SpriteState* c = Self(vm, self);
    if (!c || args.empty()) {
        return Value();
    }
    if (!c->Parent()) {
        // The root has no siblings; it only takes the depth.
        const double d = vm.ToNumber(args[0]);
        if (!vm.ClipOf(args[0]) && !std::isnan(d)) {
            if (ListDepth(d) >= 0) {
                c->depth = ListDepth(d);
            }
        }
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
    if (!c || args.empty() || args[0].IsUndefined()) {
        return Value();
    }
    // The depth is a whole 32-bit number; NaN and the infinities make 0.
    const int depth = ListDepth(vm.ToInt32(args[0]));
    auto it = c->displayList.find(depth);
    if (depth < 0 || it == c->displayList.end()) {
        return Value();
    }
    if (it->second.bitmap) {
        return Value(self);  // a bitmap has no object of its own: its clip answers
    }
    if (!it->second.sprite) {
        return Value();
    }
    return Value(vm.ClipObject(*it->second.sprite));
}

// Only the root of a movie counts its file's bytes; clips inside it count 0.
Value GetBytes(Interpreter& vm, Object* self, Args&) {
    SpriteState* c = Self(vm, self);
    if (!c) {
        return Value();
    }
    return Value(c == vm.Host().Root()
                     ? static_cast<double>(vm.Host().MovieData().declaredFileLength)
                     : 0.0);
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
    double x = 0, y = 0;
    if (!c || !point || !ReadPointTwips(vm, point, x, y)) {
        return Value();
    }
    const Matrix m = ToStage(vm, c);
    WritePointTwips(point, m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty);
    return Value();
}

Value GlobalToLocal(Interpreter& vm, Object* self, Args& args) {
    SpriteState* c = Self(vm, self);
    Object* point = Arg(args, 0).AsObject();
    double x = 0, y = 0;
    if (!c || !point || !ReadPointTwips(vm, point, x, y)) {
        return Value();
    }
    const Matrix m = ToStage(vm, c);
    const double det = m.a * m.d - m.b * m.c;
    if (det == 0) {
        return Value();
    }
    x -= m.tx;
    y -= m.ty;
    WritePointTwips(point, (m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det);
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
    SpriteState* space = args.empty() ? c : vm.ClipOf(args[0]);
    if (!space && !args.empty() && args[0].IsString()) {
        space = vm.FindClip(c, args[0].AsString());
    }
    if (!space) {
        return Value();  // a space that is not a clip gives no answer
    }
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The player's answer has no prototype (it prints as [type Object]).
    Object* out = vm.NewObject(nullptr);
    if (!vm.LocalBounds(*c, x0, y0, x1, y1)) {
        // Nothing shown: the player answers with its largest coordinate.
        x0 = y0 = x1 = y1 = 0x7FFFFFF;
    } else {
        if (space != c) {
            const Matrix m = Multiply(Invert(ToStage(vm, space)), ToStage(vm, c));
            TransformBox(m, x0, y0, x1, y1);
        }
    }
    vm.Set(out, "xMin", Value(x0 / 20));
    vm.Set(out, "xMax", Value(x1 / 20));
    vm.Set(out, "yMin", Value(y0 / 20));
    vm.Set(out, "yMax", Value(y1 / 20));
    return Value(out);
}

// Whether a stage point (twips) lies in the fills of what a clip shows:
// what scripts drew into it and the shapes inside it, masks left out.
bool ClipHits(Interpreter& vm, SpriteState& clip, const Matrix& toStage, double x, double y,
              int nesting) {
    auto inside = [&](const ShapeDefinition& shape, const Matrix& m) {
        if (m.a * m.d - m.b * m.c == 0) {
            return false;
        }
        const Matrix inv = Invert(m);
        return ShapeContainsPoint(shape, inv.a * x + inv.c * y + inv.tx,
                                  inv.b * x + inv.d * y + inv.ty);
    };
    if (nesting > 64) {
        return false;
    }
    if (clip.drawing) {
        if (const auto shape = clip.drawing->Shape(); shape && inside(*shape, toStage)) {
            return true;
        }
    }
    for (const auto& [depth, object] : clip.displayList) {
        if (object.clipDepth != 0) {
            continue;
        }
        const Matrix m = Multiply(toStage, object.matrix);
        if (object.sprite) {
            if (ClipHits(vm, *object.sprite, m, x, y, nesting + 1)) {
                return true;
            }
            continue;
        }
        const Character* ch = vm.Host().MovieData().Find(object.characterId);
        const auto* shape = ch ? std::get_if<ShapeDefinition>(ch) : nullptr;
        if (shape && inside(*shape, m)) {
            return true;
        }
    }
    return false;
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
            return Value(ClipHits(vm, *c, ToStage(vm, c), x, y, 0));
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

// A clip masked by another: the mask is drawn no more, and only what lies
// under its shapes shows of the masked clip. null or no clip ends it.
Value SetMask(Interpreter& vm, Object* self, Args& args) {
    SpriteState* c = Self(vm, self);
    if (!c) {
        return Value();
    }
    if (auto old = c->mask.lock()) {
        old->isMask = false;
    }
    c->mask.reset();
    // A clip a script masks, or masks with, no longer masks by depth.
    if (DisplayObject* place = vm.Host().PlaceOf(*c)) {
        place->clipDepth = 0;
    }
    SpriteState* mask = vm.ClipOf(Arg(args, 0));
    if (mask && mask != c) {
        c->mask = mask->weak_from_this();
        mask->isMask = true;
        if (DisplayObject* place = vm.Host().PlaceOf(*mask)) {
            place->clipDepth = 0;
        }
    }
    return Value(true);
}

Value GetSwfVersion(Interpreter& vm, Object* self, Args&) {
    // Any other object answers -1.
    return Self(vm, self) ? Value(vm.Version()) : Value(-1);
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
    {"setMask", SetMask},
    {"loadMovie", Nothing},
    {"unloadMovie", Nothing},
    {"loadVariables", Nothing},
    {"getURL", Nothing},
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
    for (const char* name : {"createEmptyMovieClip", "getDepth", "setMask"}) {
        vm.movieClipProto->FindOwn(name)->versionFlags = kVersion6;
    }
    for (const char* name : {"getNextHighestDepth", "getInstanceAtDepth", "getRect"}) {
        vm.movieClipProto->FindOwn(name)->versionFlags = kVersion7;
    }
}

}  // namespace marlin::swf::avm1
