// MovieClip's drawing methods: fills, lines and the pen, drawn into the
// clip below its children.
#include <algorithm>
#include <cmath>

#include "swf/avm1/builtins/builtins.h"
#include "swf/drawing.h"

namespace marlin::swf::avm1 {

namespace {

// Returns null when the value is not a clip, and each method below then does nothing and returns
// undefined. Otherwise it creates the clip's Drawing on first use, so even clear() or endFill() on
// a clip that has never drawn gets one. The clip keeps ownership through the shared pointer, and
// callers use the raw pointer only during the call.
Drawing* DrawingOf(Interpreter& vm, Object* self) {
    SpriteState* clip = vm.ClipOf(Value(self));
    if (!clip) {
        return nullptr;
    }
    if (!clip->drawing) {
        clip->drawing = std::make_shared<Drawing>();
    }
    return clip->drawing.get();
}

// Pixels to twips; what is not a number counts as 0.
std::int32_t Twips(Interpreter& vm, const Value& v) {
    // For example, 3.26 pixels gives 65.2 and rounds to 65 twips. NaN or an infinity gives 0, and
    // anything beyond ±2e9 is clamped so the cast to int32 cannot overflow.
    const double n = vm.ToNumber(v) * 20.0;
    if (!std::isfinite(n)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::clamp(std::round(n), -2.0e9, 2.0e9));
}

Rgba ColorOf(Interpreter& vm, const Value& rgb, const Value& alpha) {
    // The colour goes through ToInt32 and is read as unsigned, so only the low 24 bits matter:
    // 0xFF8000 gives red 255, green 128, blue 0, and a higher byte is ignored.
    const std::uint32_t c = static_cast<std::uint32_t>(vm.ToInt32(rgb));
    double a = 100;
    if (!alpha.IsUndefined()) {
        a = vm.ToNumber(alpha);
        // Alpha is a percentage: undefined stays 100, NaN becomes 0, and 150 clamps to 100.
        a = std::isnan(a) ? 0 : std::clamp(a, 0.0, 100.0);
    }
    // The alpha percentage scales to 0..255: 100 gives 255, and 50 gives 127.5, which rounds to
    // 128. Each shifted colour value keeps only its low 8 bits in the cast.
    return Rgba{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(std::lround(a * 2.55))};
}

Value BeginFill(Interpreter& vm, Object* self, Args& args) {
    Drawing* d = DrawingOf(vm, self);
    if (!d) {
        return Value();
    }
    FillStyle fill;
    // A missing or undefined colour gives a fill that is fully transparent rather than no fill.
    if (args.empty() || args[0].IsUndefined()) {
        // No colour fills nothing, yet the outline that follows still
        // belongs to the clip's shape and counts in its size.
        fill.color = Rgba{0, 0, 0, 0};
    } else {
        fill.color = ColorOf(vm, args[0], Arg(args, 1));
    }
    d->BeginFill(fill);
    return Value();
}

// The gradient's placement: a box (matrixType "box": x, y, w, h, r), a
// 3x3 matrix (a..i, the square spanning one unit each way), or a 2D matrix
// (a, b, c, d, tx, ty) over the format's own square.
Matrix GradientMatrix(Interpreter& vm, Object* m) {
    auto num = [&](const char* name) { return vm.ToNumber(vm.Get(m, name)); };
    Matrix out;
    constexpr double kSquare = 1638.4;  // the gradient square's side in pixels
    // Box form: w and h scale the square, so w = 1638.4 gives a scale of 1. The angle r feeds cos
    // and sin directly, so it is in radians. The translation is the box's centre in twips: x = 0
    // and w = 100 give tx = 50 * 20 = 1000.
    if (vm.ToString(vm.Get(m, "matrixType")) == "box") {
        const double w = num("w"), h = num("h"), r = num("r");
        const double sx = w / kSquare, sy = h / kSquare;
        out.a = sx * std::cos(r);
        out.b = sx * std::sin(r);
        out.c = -sy * std::sin(r);
        out.d = sy * std::cos(r);
        out.tx = (num("x") + w / 2) * 20;
        out.ty = (num("y") + h / 2) * 20;
    } else if (vm.Has(m, "g")) {
        out.a = num("a") / kSquare;
        out.b = num("b") / kSquare;
        out.c = num("d") / kSquare;
        out.d = num("e") / kSquare;
        out.tx = num("g") * 20;
        out.ty = num("h") * 20;
    } else {
        // The 2D form uses a..d unscaled; only tx and ty are converted from pixels to twips.
        out.a = num("a");
        out.b = num("b");
        out.c = num("c");
        out.d = num("d");
        out.tx = num("tx") * 20;
        out.ty = num("ty") * 20;
    }
    // Every non-finite entry becomes 0, so one bad or missing field zeroes that entry instead of
    // spreading NaN through the matrix.
    for (double* v : {&out.a, &out.b, &out.c, &out.d, &out.tx, &out.ty}) {
        if (!std::isfinite(*v)) {
            *v = 0;
        }
    }
    return out;
}

Value BeginGradientFill(Interpreter& vm, Object* self, Args& args) {
    Drawing* d = DrawingOf(vm, self);
    if (!d) {
        return Value();
    }
    const std::string type = vm.ToString(Arg(args, 0));
    Object* colors = Arg(args, 1).AsObject();
    Object* alphas = Arg(args, 2).AsObject();
    Object* ratios = Arg(args, 3).AsObject();
    Object* matrix = Arg(args, 4).AsObject();
    // An unknown type or a missing array or matrix ends any open fill and starts no new one.
    if (args.size() < 5 || (type != "linear" && type != "radial") || !colors || !alphas ||
        !ratios || !matrix) {
        d->EndFill();
        return Value();
    }
    // All three arrays must have the same positive length. With three colours but two alphas, the
    // call only ends the fill.
    const int count = vm.ToInt32(vm.Get(colors, "length"));
    if (count <= 0 || count != vm.ToInt32(vm.Get(alphas, "length")) ||
        count != vm.ToInt32(vm.Get(ratios, "length"))) {
        d->EndFill();
        return Value();
    }
    FillStyle fill;
    fill.type = type == "linear" ? FillType::LinearGradient : FillType::RadialGradient;
    fill.gradient.matrix = GradientMatrix(vm, matrix);
    // Only the first 15 entries become stops; any further entries are ignored.
    for (int i = 0; i < std::min(count, 15); ++i) {
        const std::string at = std::to_string(i);
        GradientStop stop;
        stop.color = ColorOf(vm, vm.Get(colors, at), vm.Get(alphas, at));
        const double r = vm.ToNumber(vm.Get(ratios, at));
        // The ratio is clamped to 0..255 and then truncated by the cast, so 127.9 becomes 127 and
        // NaN becomes 0.
        stop.ratio = static_cast<std::uint8_t>(std::isnan(r) ? 0 : std::clamp(r, 0.0, 255.0));
        fill.gradient.stops.push_back(stop);
    }
    const std::string spread = vm.ToString(Arg(args, 5));
    // Any value other than "reflect" or "repeat", including undefined, gives Pad.
    fill.gradient.spread = spread == "reflect"  ? SpreadMode::Reflect
                           : spread == "repeat" ? SpreadMode::Repeat
                                                : SpreadMode::Pad;
    // Only "linearRGB" changes the interpolation; every other value keeps the FillStyle default.
    if (vm.ToString(Arg(args, 6)) == "linearRGB") {
        fill.gradient.interpolation = InterpolationMode::Linear;
    }
    d->BeginFill(fill);
    return Value();
}

Value LineStyle_(Interpreter& vm, Object* self, Args& args) {
    Drawing* d = DrawingOf(vm, self);
    if (!d) {
        return Value();
    }
    // With no width the line is turned off, and later segments are drawn without a stroke.
    if (args.empty() || args[0].IsUndefined()) {
        d->SetLine(std::nullopt);
        return Value();
    }
    double width = vm.ToNumber(args[0]);
    // The width in pixels is clamped to 0..255 and then stored in twips: 1.5 gives 30, and NaN
    // gives 0.
    width = std::isnan(width) ? 0 : std::clamp(width, 0.0, 255.0);
    LineStyle line;
    line.width = static_cast<std::uint16_t>(std::lround(width * 20));
    line.color = ColorOf(vm, Arg(args, 1), Arg(args, 2));
    // Caps, join and miter limit come from arguments 5, 6 and 7 and are read only when passed. An
    // unrecognised name means Round, and one cap name sets both ends.
    if (args.size() > 5) {
        const std::string caps = vm.ToString(args[5]);
        line.startCap = line.endCap = caps == "none"     ? CapStyle::None
                                      : caps == "square" ? CapStyle::Square
                                                         : CapStyle::Round;
    }
    if (args.size() > 6) {
        const std::string join = vm.ToString(args[6]);
        line.join = join == "miter"   ? JoinStyle::Miter
                    : join == "bevel" ? JoinStyle::Bevel
                                      : JoinStyle::Round;
    }
    if (args.size() > 7) {
        const double limit = vm.ToNumber(args[7]);
        // A NaN limit falls back to 3; any other value is clamped to 1..255.
        line.miterLimit = std::isnan(limit) ? 3.0 : std::clamp(limit, 1.0, 255.0);
    }
    d->SetLine(line);
    return Value();
}

Value MoveTo(Interpreter& vm, Object* self, Args& args) {
    Drawing* d = DrawingOf(vm, self);
    // With fewer than two arguments the pen does not move. The same rule, with four arguments,
    // applies to curveTo.
    if (d && args.size() >= 2) {
        d->MoveTo(Twips(vm, args[0]), Twips(vm, args[1]));
    }
    return Value();
}

Value LineTo(Interpreter& vm, Object* self, Args& args) {
    Drawing* d = DrawingOf(vm, self);
    if (d && args.size() >= 2) {
        d->LineTo(Twips(vm, args[0]), Twips(vm, args[1]));
    }
    return Value();
}

Value CurveTo(Interpreter& vm, Object* self, Args& args) {
    Drawing* d = DrawingOf(vm, self);
    if (d && args.size() >= 4) {
        d->CurveTo(Twips(vm, args[0]), Twips(vm, args[1]), Twips(vm, args[2]), Twips(vm, args[3]));
    }
    return Value();
}

Value EndFill(Interpreter& vm, Object* self, Args&) {
    if (Drawing* d = DrawingOf(vm, self)) {
        d->EndFill();
    }
    return Value();
}

Value Clear(Interpreter& vm, Object* self, Args&) {
    if (Drawing* d = DrawingOf(vm, self)) {
        d->Clear();
    }
    return Value();
}

// Maps each script-visible name to its handler; all eight are installed on MovieClip.prototype.
constexpr MethodEntry kDrawingMethods[] = {
    {"beginFill", BeginFill},  {"beginGradientFill", BeginGradientFill},
    {"lineStyle", LineStyle_}, {"moveTo", MoveTo},
    {"lineTo", LineTo},        {"curveTo", CurveTo},
    {"endFill", EndFill},      {"clear", Clear},
};

}  // namespace

void InstallMovieClipDrawing(Interpreter& vm) {
    InstallMethods(vm, vm.movieClipProto, kDrawingMethods);
    for (const MethodEntry& m : kDrawingMethods) {
        // Marks every drawing method as version 6. This relies on InstallMethods having created
        // each name as an own property, because FindOwn is dereferenced without a check.
        vm.movieClipProto->FindOwn(m.name)->versionFlags = kVersion6;
    }
}

}  // namespace marlin::swf::avm1
