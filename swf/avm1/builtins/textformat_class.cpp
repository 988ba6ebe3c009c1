// TextFormat: character and paragraph settings for text fields. Its
// properties are native getters and setters that the first TextFormat
// made puts on the class's prototype of the moment; each instance keeps
// its values in its slots.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/builtins/text_format.h"

namespace marlin::swf::avm1 {

namespace {

enum class Kind { Number, Boolean, String, Align, Display, TabStops };

struct FormatProperty {
    const char* name;
    Kind kind;
    std::uint16_t versionFlags;
};

// In slot order.
constexpr FormatProperty kProperties[kFormatSlotCount] = {
    {"align", Kind::Align, 0},
    {"blockIndent", Kind::Number, 0},
    {"bold", Kind::Boolean, 0},
    {"bullet", Kind::Boolean, 0},
    {"color", Kind::Number, 0},
    {"display", Kind::Display, 0},
    {"font", Kind::String, 0},
    {"indent", Kind::Number, 0},
    {"italic", Kind::Boolean, 0},
    {"kerning", Kind::Boolean, kVersion8},
    {"leading", Kind::Number, 0},
    {"leftMargin", Kind::Number, 0},
    {"letterSpacing", Kind::Number, kVersion8},
    {"rightMargin", Kind::Number, 0},
    {"size", Kind::Number, 0},
    {"tabStops", Kind::TabStops, 0},
    {"target", Kind::String, 0},
    {"underline", Kind::Boolean, 0},
    {"url", Kind::String, 0},
};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Settings that take whole numbers keep the integer part, as the player
// stores them; letter spacing keeps fractions.
Value FormatNumber(double n, int slot) {
    if (slot == kFormatLetterSpacing) {
        return Value(n);
    }
    return Value(static_cast<double>(ToInt32(n)));
}

// What setting a property to `v` stores. The player converts every value
// to a number twice and to a string once before it looks at the kind (a
// script's valueOf and toString see each of those calls); movies of
// version 8 take the second number, older ones the first.
void Store(Interpreter& vm, Object* self, int slot, const Value& v) {
    if (v.IsNullish()) {
        self->slots[slot] = Value(Null{});
        return;
    }
    const double first = vm.ToNumber(v);
    const double second = vm.ToNumber(v);
    const std::string text = vm.ToString(v);
    // Colours always take the first.
    const double n = vm.Version() >= 8 && slot != kFormatColor ? second : first;
    Value& out = self->slots[slot];
    switch (kProperties[slot].kind) {
        case Kind::Number:
            out = FormatNumber(n, slot);
            break;
        case Kind::Boolean:
            out = Value(vm.ToBoolean(v));
            break;
        case Kind::String:
            out = Value(text);
            break;
        case Kind::Align: {
            const std::string a = Lower(text);
            if (a == "left" || a == "right" || a == "center" || a == "justify") {
                out = Value(a);
            }
            break;
        }
        case Kind::Display: {
            // Read once more; anything but the two other names is a block.
            const std::string d = vm.ToString(v);
            out = Value(d == "none" || d == "inline" ? d : std::string("block"));
            break;
        }
        case Kind::TabStops: {
            Object* list = v.AsObject();
            if (!list || list->kind != ObjectKind::Array) {
                out = Value(Null{});
                break;
            }
            std::vector<Value> stops;
            for (const Value& e : list->elements) {
                stops.push_back(Value(static_cast<double>(ToInt32(vm.ToNumber(e)))));
            }
            out = Value(vm.NewArray(std::move(stops)));
            break;
        }
    }
}

bool IsFormat(Object* self) {
    return self && self->kind == ObjectKind::TextFormat &&
           self->slots.size() == static_cast<std::size_t>(kFormatSlotCount);
}

template <int Slot>
Value GetSlot(Interpreter&, Object* self, Args&) {
    return IsFormat(self) ? self->slots[Slot] : Value();
}

template <int Slot>
Value SetSlot(Interpreter& vm, Object* self, Args& args) {
    if (IsFormat(self)) {
        Store(vm, self, Slot, Arg(args, 0));
    }
    return Value();
}

template <int Slot>
void AddAccessor(Interpreter& vm, Object* proto) {
    // Older movies get no accessors for the settings of version 8, not
    // even hidden ones.
    if (kProperties[Slot].versionFlags == kVersion8 && vm.Version() < 8) {
        return;
    }
    proto->SetOwn(kProperties[Slot].name, Value(), 0);
    Property* p = proto->FindOwn(kProperties[Slot].name);
    p->getter = vm.NewFunction(GetSlot<Slot>);
    p->setter = vm.NewFunction(SetSlot<Slot>);
    p->versionFlags = kProperties[Slot].versionFlags;
}

template <int... Slots>
void AddAccessors(Interpreter& vm, Object* proto, std::integer_sequence<int, Slots...>) {
    (AddAccessor<Slots>(vm, proto), ...);
}

// The native properties go on a prototype once, when the first object that
// needs them is made with it.
void PrepareProto(Interpreter& vm, Object* proto) {
    if (!proto || proto->FindOwn("align")) {
        return;
    }
    AddAccessors(vm, proto, std::make_integer_sequence<int, kFormatSlotCount>{});
}

// Size of a text in a format, in pixels. The player measures with the
// format's font; without font metrics here an average advance of half the
// size and a line of 1.15 sizes stand in for them.
Value GetTextExtent(Interpreter& vm, Object* self, Args& args) {
    const std::string text = vm.ToString(Arg(args, 0));
    double size = 12;
    if (IsFormat(self) && self->slots[kFormatSize].IsNumber()) {
        size = self->slots[kFormatSize].AsNumber();
    }
    Object* out = vm.NewObject();
    const bool empty = text.empty();
    const double width = empty ? 0 : std::round(static_cast<double>(text.size()) * size * 0.5);
    const double ascent = std::round(size * 0.9);
    const double descent = std::round(size * 0.25);
    const double height = empty ? 0 : ascent + descent;
    vm.Set(out, "ascent", Value(ascent));
    vm.Set(out, "descent", Value(descent));
    vm.Set(out, "width", Value(width));
    vm.Set(out, "height", Value(height));
    vm.Set(out, "textFieldWidth", Value(empty ? 0 : width + 4));
    vm.Set(out, "textFieldHeight", Value(empty ? 0 : height + 4));
    return Value(out);
}

void InitFormat(Interpreter& vm, Object* self) {
    PrepareProto(vm, self->proto);
    self->kind = ObjectKind::TextFormat;
    self->slots.assign(kFormatSlotCount, Value(Null{}));
    self->slots[kFormatDisplay] = Value("block");
    // Each instance carries its own measuring method, visible to for..in.
    // It is a bare native function, without the properties functions
    // usually carry.
    Object* extent = vm.NewFunction(GetTextExtent);
    for (const char* name : {"__proto__", "constructor", "prototype"}) {
        if (Property* p = extent->FindOwn(name)) {
            p->flags = 0;
            extent->DeleteOwn(name);
        }
    }
    self->SetOwn("getTextExtent", Value(extent), 0);
}

// new TextFormat(font, size, color, bold, italic, underline, url, target,
// align, leftMargin, rightMargin, indent, leading)
Value TextFormatConstruct(Interpreter& vm, Object* self, Args& args) {
    InitFormat(vm, self);
    constexpr int kOrder[] = {kFormatFont,   kFormatSize,       kFormatColor,       kFormatBold,
                              kFormatItalic, kFormatUnderline,  kFormatUrl,         kFormatTarget,
                              kFormatAlign,  kFormatLeftMargin, kFormatRightMargin, kFormatIndent,
                              kFormatLeading};
    for (std::size_t i = 0; i < args.size() && i < std::size(kOrder); ++i) {
        Store(vm, self, kOrder[i], args[i]);
    }
    return Value(self);
}

Value TextFormatCall(Interpreter&, Object*, Args&) {
    return Value();
}

}  // namespace

Object* NewTextFormat(Interpreter& vm) {
    Object* ctor = vm.Get(vm.global, "TextFormat").AsObject();
    Object* obj = vm.NewObject(ctor ? vm.Get(ctor, "prototype").AsObject() : vm.objectProto);
    if (ctor) {
        obj->SetOwn("__constructor__", Value(ctor), kDontEnum);
    }
    InitFormat(vm, obj);
    return obj;
}

const std::vector<Value>* TextFormatValues(const Value& v) {
    Object* o = v.AsObject();
    return IsFormat(o) ? &o->slots : nullptr;
}

void InstallTextFormatClass(Interpreter& vm) {
    Object* ctor = DefineClass(vm, "TextFormat", vm.NewObject(vm.objectProto), TextFormatCall,
                               TextFormatConstruct);
    ctor->FindOwn("prototype")->flags = kDontEnum | kDontDelete;  // scripts may replace it
}

}  // namespace marlin::swf::avm1
