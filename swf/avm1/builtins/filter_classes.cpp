// flash.filters: BitmapFilter and the eight filters. Each filter keeps its
// values natively (in Object::slots, after a tag naming the class) behind
// accessors on its prototype, converting and clamping what scripts set.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "swf/avm1/builtins/filter_classes.h"
#include "swf/avm1/builtins/flash_helpers.h"

namespace marlin::swf::avm1 {

namespace {

// Decides how Convert turns a value set by a script into the stored one, and how Default builds
// the value for a missing constructor argument.
enum class Kind : std::uint8_t {
    Number,   // any number
    Byte,     // number clamped to 0..255 (blur, strength)
    Quality,  // integer clamped to 0..15
    Unit,     // number clamped to 0..1 (alpha)
    Color,    // 24-bit colour
    Int,      // integer
    Bool,
    String,
    Array,   // a copy of the array given
    Object,  // any object
};

// A field's position in its Spec is both its constructor argument index and its slot index minus
// one, since slot 0 holds the tag.
struct Field {
    const char* name;
    Kind kind;
    double number;               // default for numeric kinds and booleans
    const char* text = nullptr;  // default for strings
};

// The largest field count of any filter (BevelFilter uses all 12). InstallAccessors expands over
// this many indices for every class.
constexpr std::size_t kMaxFields = 12;

// Only the first count entries of fields are used; the rest are zero-initialised.
struct Spec {
    const char* name;
    std::size_t count;
    Field fields[kMaxFields];
};

// Fields in constructor argument order, with the player's defaults.
constexpr Spec kSpecs[] = {
    {"BlurFilter",
     3,
     {{"blurX", Kind::Byte, 4}, {"blurY", Kind::Byte, 4}, {"quality", Kind::Quality, 1}}},
    {"DropShadowFilter",
     11,
     {{"distance", Kind::Number, 4},
      {"angle", Kind::Number, 45},
      {"color", Kind::Color, 0},
      {"alpha", Kind::Unit, 1},
      {"blurX", Kind::Byte, 4},
      {"blurY", Kind::Byte, 4},
      {"strength", Kind::Byte, 1},
      {"quality", Kind::Quality, 1},
      {"inner", Kind::Bool, 0},
      {"knockout", Kind::Bool, 0},
      {"hideObject", Kind::Bool, 0}}},
    {"GlowFilter",
     8,
     {{"color", Kind::Color, 0xFF0000},
      {"alpha", Kind::Unit, 1},
      {"blurX", Kind::Byte, 6},
      {"blurY", Kind::Byte, 6},
      {"strength", Kind::Byte, 2},
      {"quality", Kind::Quality, 1},
      {"inner", Kind::Bool, 0},
      {"knockout", Kind::Bool, 0}}},
    {"BevelFilter",
     12,
     {{"distance", Kind::Number, 4},
      {"angle", Kind::Number, 45},
      {"highlightColor", Kind::Color, 0xFFFFFF},
      {"highlightAlpha", Kind::Unit, 1},
      {"shadowColor", Kind::Color, 0},
      {"shadowAlpha", Kind::Unit, 1},
      {"blurX", Kind::Byte, 4},
      {"blurY", Kind::Byte, 4},
      {"strength", Kind::Byte, 1},
      {"quality", Kind::Quality, 1},
      {"type", Kind::String, 0, "inner"},
      {"knockout", Kind::Bool, 0}}},
    {"GradientGlowFilter",
     11,
     {{"distance", Kind::Number, 4},
      {"angle", Kind::Number, 45},
      {"colors", Kind::Array, 0},
      {"alphas", Kind::Array, 0},
      {"ratios", Kind::Array, 0},
      {"blurX", Kind::Byte, 4},
      {"blurY", Kind::Byte, 4},
      {"strength", Kind::Byte, 1},
      {"quality", Kind::Quality, 1},
      {"type", Kind::String, 0, "inner"},
      {"knockout", Kind::Bool, 0}}},
    {"GradientBevelFilter",
     11,
     {{"distance", Kind::Number, 4},
      {"angle", Kind::Number, 45},
      {"colors", Kind::Array, 0},
      {"alphas", Kind::Array, 0},
      {"ratios", Kind::Array, 0},
      {"blurX", Kind::Byte, 4},
      {"blurY", Kind::Byte, 4},
      {"strength", Kind::Byte, 1},
      {"quality", Kind::Quality, 1},
      {"type", Kind::String, 0, "inner"},
      {"knockout", Kind::Bool, 0}}},
    {"ColorMatrixFilter", 1, {{"matrix", Kind::Array, 0}}},
    {"ConvolutionFilter",
     9,
     {{"matrixX", Kind::Int, 0},
      {"matrixY", Kind::Int, 0},
      {"matrix", Kind::Array, 0},
      {"divisor", Kind::Number, 1},
      {"bias", Kind::Number, 0},
      {"preserveAlpha", Kind::Bool, 1},
      {"clamp", Kind::Bool, 1},
      {"color", Kind::Color, 0},
      {"alpha", Kind::Unit, 0}}},
    {"DisplacementMapFilter",
     9,
     {{"mapBitmap", Kind::Object, 0},
      {"mapPoint", Kind::Object, 0},
      {"componentX", Kind::Int, 0},
      {"componentY", Kind::Int, 0},
      {"scaleX", Kind::Number, 0},
      {"scaleY", Kind::Number, 0},
      {"mode", Kind::String, 0, "wrap"},
      {"color", Kind::Color, 0},
      {"alpha", Kind::Unit, 0}}},
};
// A class's index in kSpecs is the S template argument used by its constructor and accessors, and
// SpecOf checks an object's spec against &kSpecs[S].
constexpr std::size_t kSpecCount = sizeof(kSpecs) / sizeof(kSpecs[0]);

// Clamps keep NaN as it is, as the player's comparisons do.
double Clamp(double v, double lo, double hi) {
    // With NaN both comparisons are false, so Clamp(NaN, 0, 255) stays NaN. Quality uses
    // std::clamp, but on an integer that is already converted.
    return v < lo ? lo : (v > hi ? hi : v);
}

// Worked values: Byte 300 gives 255; Quality 20.7 gives ToInt32 20, clamped to 15; Color -1 gives
// 0xFFFFFFFF masked to 0xFFFFFF; Unit -0.5 gives 0. Array always yields a new array of numbers,
// which is empty when the value is no array. Object keeps an object and turns anything else into
// undefined.
Value Convert(Interpreter& vm, const Field& f, const Value& v) {
    switch (f.kind) {
        case Kind::Number:
            return Value(vm.ToNumber(v));
        case Kind::Byte:
            return Value(Clamp(vm.ToNumber(v), 0, 255));
        case Kind::Quality:
            return Value(static_cast<double>(std::clamp(vm.ToInt32(v), 0, 15)));
        case Kind::Unit:
            return Value(Clamp(vm.ToNumber(v), 0, 1));
        case Kind::Color:
            return Value(static_cast<double>(static_cast<std::uint32_t>(vm.ToInt32(v)) & 0xFFFFFF));
        case Kind::Int:
            return Value(static_cast<double>(vm.ToInt32(v)));
        case Kind::Bool:
            return Value(vm.ToBoolean(v));
        case Kind::String:
            return Value(vm.ToString(v));
        case Kind::Array: {
            Object* a = v.AsObject();
            std::vector<Value> copy;
            if (a && a->kind == ObjectKind::Array) {
                for (const Value& e : a->elements) {
                    copy.push_back(Value(vm.ToNumber(e)));
                }
            }
            return Value(vm.NewArray(std::move(copy)));
        }
        case Kind::Object:
            return v.IsObject() ? v : Value();
    }
    return Value();
}

// Array defaults are a new array for each filter, so no two filters share one. Bool is true when
// its number is nonzero, which makes preserveAlpha and clamp default to true.
Value Default(Interpreter& vm, const Field& f) {
    switch (f.kind) {
        case Kind::Bool:
            return Value(f.number != 0);
        case Kind::String:
            return Value(f.text);
        case Kind::Array:
            return Value(vm.NewArray());
        case Kind::Object:
            return Value();
        default:
            return Value(f.number);
    }
}

// Recognises a filter by the class name stored in slots[0] and returns a pointer into kSpecs, so
// callers compare specs by address. A missing or non-string tag, or an unknown name, means the
// object is no filter.
const Spec* SpecOf(const Object* o) {
    if (!o || o->slots.empty() || !o->slots[0].IsString()) {
        return nullptr;
    }
    for (const Spec& s : kSpecs) {
        if (o->slots[0].AsString() == s.name) {
            return &s;
        }
    }
    return nullptr;
}

// Arrays handed out are copies, so that changing them changes no filter.
Value Outgoing(Interpreter& vm, const Value& v) {
    // Stored arrays hold only numbers, so a shallow copy is enough. Non-array values are returned
    // as they are, so an object field such as mapBitmap is handed out shared.
    Object* a = v.AsObject();
    if (a && a->kind == ObjectKind::Array) {
        return Value(vm.NewArray(a->elements));
    }
    return v;
}

template <std::size_t S, std::size_t F>
Value GetField(Interpreter& vm, Object* self, Args&) {
    // A getter gives undefined when used on another filter class or on a non-filter, and also
    // while AccessorsLive(vm) is false.
    if (SpecOf(self) != &kSpecs[S] || !AccessorsLive(vm)) {
        return Value();
    }
    return Outgoing(vm, self->slots[1 + F]);
}

template <std::size_t S, std::size_t F>
Value SetField(Interpreter& vm, Object* self, Args& args) {
    // While AccessorsLive(vm) is false, a set on a matching filter goes through SetAsPlainMember
    // with the raw value and no conversion. A set on any other object does nothing.
    if (SpecOf(self) == &kSpecs[S] && !AccessorsLive(vm)) {
        SetAsPlainMember(self, kSpecs[S].fields[F].name, Arg(args, 0));
    } else if (SpecOf(self) == &kSpecs[S]) {
        self->slots[1 + F] = Convert(vm, kSpecs[S].fields[F], Arg(args, 0));
    }
    return Value();
}

template <std::size_t S>
Value Construct(Interpreter& vm, Object* self, Args& args) {
    const Spec& spec = kSpecs[S];
    // Extra arguments are ignored and missing ones take defaults. For example, new BlurFilter(300)
    // gives blurX 255, blurY 4 and quality 1.
    SetTag(self, spec.name, spec.count);
    for (std::size_t i = 0; i < spec.count; ++i) {
        self->slots[1 + i] =
            i < args.size() ? Convert(vm, spec.fields[i], args[i]) : Default(vm, spec.fields[i]);
    }
    // Any own __constructor__ on the new object loses its flags.
    if (Property* p = self->FindOwn("__constructor__")) {
        p->flags = 0;
    }
    return Value(self);
}

// Called without new, a filter class does nothing.
Value Call(Interpreter&, Object*, Args&) {
    return Value();
}

// The fold covers every index up to kMaxFields, but indices at or past the spec's count expand to
// nothing. Only real fields get accessors; the unused zero-initialised entries just keep the
// expression valid.
template <std::size_t S, std::size_t... F>
void InstallAccessors(Interpreter& vm, Object* proto, std::index_sequence<F...>) {
    ((F < kSpecs[S].count
          ? NativeAccessor(vm, proto, kSpecs[S].fields[F].name, GetField<S, F>, SetField<S, F>)
          : void()),
     ...);
}

template <std::size_t S>
void InstallFilter(Interpreter& vm, Object* package, Object* baseCtor, Object* baseProto) {
    // Every filter prototype inherits from BitmapFilter's, which is how clone reaches all nine
    // classes. Its hidden __constructor__ names BitmapFilter.
    Object* proto = vm.NewObject(baseProto);
    proto->SetOwn("__constructor__", Value(baseCtor), kDontEnum);
    Object* ctor = vm.NewFunction(Call, Construct<S>);
    ctor->SetOwn("prototype", Value(proto), kDontEnum | kDontDelete);
    package->SetOwn(kSpecs[S].name, Value(ctor));
    InstallAccessors<S>(vm, proto, std::make_index_sequence<kMaxFields>());
}

template <std::size_t... S>
void InstallFilters(Interpreter& vm, Object* package, Object* baseCtor, Object* baseProto,
                    std::index_sequence<S...>) {
    (InstallFilter<S>(vm, package, baseCtor, baseProto), ...);
}

// BitmapFilter sets no tag, so its own instances count as no filter for clone, the accessors and
// ToRenderFilter.
Value BitmapFilterConstruct(Interpreter&, Object* self, Args&) {
    return Value(self);
}

// A new filter of the same class with the same values.
Value Clone(Interpreter& vm, Object* self, Args&) {
    const Spec* spec = SpecOf(self);
    if (!spec) {
        return Value();
    }
    // The class is looked up by name through the global flash.filters when clone is called. If a
    // script has replaced that constructor, the result must still carry the same spec, or clone
    // gives undefined.
    Object* flash = vm.Get(vm.global, "flash").AsObject();
    Object* package = flash ? vm.Get(flash, "filters").AsObject() : nullptr;
    const Value ctor = package ? vm.Get(package, spec->name) : Value();
    Args none;
    Object* copy = vm.Construct(ctor, none).AsObject();
    if (!copy || SpecOf(copy) != spec) {
        return Value();
    }
    // Values are copied after a default construction, so no conversion runs again, and arrays are
    // copied so the two filters share none.
    for (std::size_t i = 0; i < spec->count; ++i) {
        copy->slots[1 + i] = Outgoing(vm, self->slots[1 + i]);
    }
    return Value(copy);
}

Rgba ColorOf(const Value& color, const Value& alpha) {
    // Colours stored by Convert already fit in 24 bits and are split into bytes. Alpha is scaled
    // from 0..1 and rounded, so 0.5 gives lround(127.5) = 128. A non-number or NaN alpha gives 0.
    const auto c = static_cast<std::uint32_t>(color.IsNumber() ? color.AsNumber() : 0);
    const double a = alpha.IsNumber() && !std::isnan(alpha.AsNumber()) ? alpha.AsNumber() : 0;
    return Rgba{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(std::lround(a * 255))};
}

}  // namespace

bool ToRenderFilter(Interpreter& vm, Object* o, Filter& out) {
    const Spec* spec = SpecOf(o);
    if (!spec) {
        return false;
    }
    // Looks a field up by name within this spec. A name the class lacks gives undefined, which
    // number turns into 0, so a BlurFilter renders with distance 0.
    auto field = [&](const char* name) -> Value {
        for (std::size_t i = 0; i < spec->count; ++i) {
            if (std::string(spec->fields[i].name) == name) {
                return o->slots[1 + i];
            }
        }
        return Value();
    };
    auto number = [&](const char* name) {
        const Value v = field(name);
        return v.IsNumber() && !std::isnan(v.AsNumber()) ? v.AsNumber() : 0.0;
    };
    const std::string name = spec->name;
    out = Filter{};
    out.blurX = number("blurX");
    out.blurY = number("blurY");
    // quality becomes the blur pass count; Convert has already clamped it to 0..15.
    out.passes = static_cast<int>(number("quality"));
    out.distance = number("distance");
    // Degrees to radians: 45 becomes about 0.785.
    out.angle = number("angle") * 3.14159265358979323846 / 180.0;
    out.strength = number("strength");
    out.inner = vm.ToBoolean(field("inner"));
    out.knockout = vm.ToBoolean(field("knockout"));
    // hideObject true means the source itself is not drawn, only the shadow.
    out.compositeSource = !vm.ToBoolean(field("hideObject"));
    if (name == "BlurFilter") {
        out.kind = Filter::Kind::Blur;
    } else if (name == "DropShadowFilter") {
        out.kind = Filter::Kind::DropShadow;
        out.color = ColorOf(field("color"), field("alpha"));
    } else if (name == "GlowFilter") {
        out.kind = Filter::Kind::Glow;
        out.color = ColorOf(field("color"), field("alpha"));
    } else if (name == "BevelFilter") {
        out.kind = Filter::Kind::Bevel;
        out.color = ColorOf(field("shadowColor"), field("shadowAlpha"));
        out.highlight = ColorOf(field("highlightColor"), field("highlightAlpha"));
        const Value type = field("type");
        // "outer" makes the bevel outer, and "full" keeps it inner and also sets onTop. Any other
        // string, or a non-string, gives an inner bevel.
        out.inner = !type.IsString() || type.AsString() != "outer";
        out.onTop = type.IsString() && type.AsString() == "full";
    } else if (name == "ColorMatrixFilter") {
        out.kind = Filter::Kind::ColorMatrix;
        Object* m = field("matrix").AsObject();
        // Takes at most 20 elements. A shorter matrix leaves the remaining entries at Filter{}'s
        // values, and non-number elements become 0.
        for (std::size_t i = 0; m && i < 20 && i < m->elements.size(); ++i) {
            const Value& e = m->elements[i];
            out.colorMatrix[i] = e.IsNumber() ? static_cast<float>(e.AsNumber()) : 0.0f;
        }
    } else {
        // The gradient, convolution and displacement filters have no render form, so SetFilters
        // skips them.
        return false;
    }
    return true;
}

// Builds the filter through its script-visible constructor with arguments in spec order, so the
// constructor's conversions apply again. Kinds other than blur, drop shadow and glow give
// undefined, which GetFilters leaves out.
Value FromRenderFilter(Interpreter& vm, const Filter& f) {
    Object* flash = vm.Get(vm.global, "flash").AsObject();
    Object* package = flash ? vm.Get(flash, "filters").AsObject() : nullptr;
    if (!package) {
        return Value();
    }
    const double degrees = f.angle * 180.0 / 3.14159265358979323846;
    // Alpha comes back divided by 255, so an alpha set as 0.5 (stored as 128) reads as about
    // 0.502.
    auto rgb = [](Rgba c) { return static_cast<double>((c.r << 16) | (c.g << 8) | c.b); };
    Args args;
    const char* cls = nullptr;
    switch (f.kind) {
        case Filter::Kind::Blur:
            cls = "BlurFilter";
            args = {Value(f.blurX), Value(f.blurY), Value(f.passes)};
            break;
        case Filter::Kind::DropShadow:
            cls = "DropShadowFilter";
            args = {Value(f.distance),        Value(degrees),           Value(rgb(f.color)),
                    Value(f.color.a / 255.0), Value(f.blurX),           Value(f.blurY),
                    Value(f.strength),        Value(f.passes),          Value(f.inner),
                    Value(f.knockout),        Value(!f.compositeSource)};
            break;
        case Filter::Kind::Glow:
            cls = "GlowFilter";
            args = {Value(rgb(f.color)), Value(f.color.a / 255.0), Value(f.blurX),
                    Value(f.blurY),      Value(f.strength),        Value(f.passes),
                    Value(f.inner),      Value(f.knockout)};
            break;
        default:
            return Value();
    }
    return vm.Construct(vm.Get(package, cls), args);
}

void InstallFilterClasses(Interpreter& vm) {
    Object* package = FlashPackage(vm, "filters");
    Object* baseProto = vm.NewObject();
    Object* baseCtor =
        DefinePackageClass(vm, package, "BitmapFilter", baseProto, Call, BitmapFilterConstruct);
    PlainMethod(vm, baseProto, "clone", Clone);
    baseProto->FindOwn("clone")->versionFlags = kVersion8;
    // Installs the nine filter classes in kSpecs order, each with its prototype inheriting clone
    // from baseProto.
    InstallFilters(vm, package, baseCtor, baseProto, std::make_index_sequence<kSpecCount>());
}

}  // namespace marlin::swf::avm1
