// TextField: the script side of edit texts. A field's object is a display
// object reference like a clip's (found by name and path); its properties
// are native getters and setters that the first field made puts on the
// class's prototype of the moment. Text and formats live in the field's
// model, which shows itself in the field after every change.
#include <algorithm>
#include <cmath>
#include <variant>

#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/builtins/text_field_hooks.h"
#include "swf/avm1/builtins/text_field_model.h"
#include "swf/avm1/builtins/text_format.h"
#include "swf/movie.h"
#include "swf/text/text_content.h"

namespace marlin::swf::avm1 {

namespace {

// Fields made by scripts sit at this depth and above. For example, createTextField with depth 5
// stores 16389, getDepth gives 5 back, and removeTextField removes only clips whose depth has this
// offset, so fields placed by the timeline stay.
constexpr int kScriptDepthBase = 16384;

// The clip, its edit text state and its model. All three are filled together by FieldOf or by the
// exported binders, and the Field tests true only once the state is set.
struct Field {
    SpriteState* clip = nullptr;
    EditTextState* state = nullptr;
    TextFieldModel* model = nullptr;
    explicit operator bool() const { return state != nullptr; }
};

// Gives an empty Field when `self` is not a clip or its clip carries no edit text. Otherwise the
// model is created by ModelOf the first time this field is asked for, from what the field shows
// then.
Field FieldOf(Interpreter& vm, Object* self) {
    Field f;
    f.clip = vm.ClipOf(Value(self));
    if (!f.clip || !f.clip->textField) {
        return Field{};
    }
    f.state = f.clip->textField.get();
    f.model = &ModelOf(vm.Host().MovieData(), *f.state);
    return f;
}

// --- Formats ---------------------------------------------------------

Value SlotOf(Interpreter& vm, const CharFormat& c, int slot) {
    // Gives one format property as a script value. tabStops is a new empty array on every call,
    // and any slot outside the enum (including kFormatSlotCount) reads as null.
    switch (slot) {
        case kFormatAlign:
            return Value(c.align);
        case kFormatBlockIndent:
            return Value(c.blockIndent);
        case kFormatBold:
            return Value(c.bold);
        case kFormatBullet:
            return Value(c.bullet);
        case kFormatColor:
            return Value(static_cast<double>(c.color));
        case kFormatDisplay:
            return Value(c.display);
        case kFormatFont:
            return Value(c.font);
        case kFormatIndent:
            return Value(c.indent);
        case kFormatItalic:
            return Value(c.italic);
        case kFormatKerning:
            return Value(c.kerning);
        case kFormatLeading:
            return Value(c.leading);
        case kFormatLeftMargin:
            return Value(c.leftMargin);
        case kFormatLetterSpacing:
            return Value(c.letterSpacing);
        case kFormatRightMargin:
            return Value(c.rightMargin);
        case kFormatSize:
            return Value(c.size);
        case kFormatTabStops:
            return Value(vm.NewArray());
        case kFormatTarget:
            return Value(c.target);
        case kFormatUnderline:
            return Value(c.underline);
        case kFormatUrl:
            return Value(c.url);
        default:
            return Value(Null{});
    }
}

// Takes the values a TextFormat sets (those not null) into `c`.
void Apply(Interpreter& vm, const std::vector<Value>& v, CharFormat& c) {
    // A nullish slot leaves the matching setting as it was, so applying a fresh `new TextFormat()`
    // changes nothing.
    auto num = [&](int slot, double& out) {
        if (!v[slot].IsNullish()) {
            out = vm.ToNumber(v[slot]);
        }
    };
    auto flag = [&](int slot, bool& out) {
        if (!v[slot].IsNullish()) {
            out = vm.ToBoolean(v[slot]);
        }
    };
    auto text = [&](int slot, std::string& out) {
        if (!v[slot].IsNullish()) {
            out = vm.ToString(v[slot]);
        }
    };
    text(kFormatAlign, c.align);
    num(kFormatBlockIndent, c.blockIndent);
    flag(kFormatBold, c.bold);
    flag(kFormatBullet, c.bullet);
    if (!v[kFormatColor].IsNullish()) {
        // Only the low 24 bits are kept. For example, 0x1FF0000 becomes 0xFF0000, and -1 becomes
        // 0xFFFFFF.
        c.color = static_cast<std::uint32_t>(vm.ToInt32(v[kFormatColor])) & 0xFFFFFF;
    }
    text(kFormatDisplay, c.display);
    text(kFormatFont, c.font);
    num(kFormatIndent, c.indent);
    flag(kFormatItalic, c.italic);
    flag(kFormatKerning, c.kerning);
    num(kFormatLeading, c.leading);
    num(kFormatLeftMargin, c.leftMargin);
    num(kFormatLetterSpacing, c.letterSpacing);
    num(kFormatRightMargin, c.rightMargin);
    num(kFormatSize, c.size);
    text(kFormatTarget, c.target);
    flag(kFormatUnderline, c.underline);
    text(kFormatUrl, c.url);
}

// A TextFormat of the characters [begin, end): a value where they all
// agree, null where they differ.
Object* FormatOfRange(Interpreter& vm, const TextFieldModel& m, std::size_t begin,
                      std::size_t end) {
    Object* out = NewTextFormat(vm);
    // An empty range gives a format with every property null.
    if (begin >= end) {
        return out;
    }
    for (int slot = 0; slot < kFormatSlotCount; ++slot) {
        Value first = SlotOf(vm, m.formats[begin], slot);
        bool same = true;
        // Stops at the first character that differs. For example, sizes 12, 12, 14 leave size null
        // while a shared font stays set.
        for (std::size_t i = begin + 1; i < end && same; ++i) {
            same = Interpreter::StrictEquals(first, SlotOf(vm, m.formats[i], slot));
        }
        // Each SlotOf call makes a fresh array here, so the comparison result is ignored and an
        // empty array is stored.
        if (slot == kFormatTabStops) {
            out->slots[slot] = Value(vm.NewArray());  // no stops are kept
            continue;
        }
        out->slots[slot] = same ? first : Value(Null{});
    }
    return out;
}

// Every slot is set from `c`, so no property of the result is null.
Object* FormatOf(Interpreter& vm, const CharFormat& c) {
    Object* out = NewTextFormat(vm);
    for (int slot = 0; slot < kFormatSlotCount; ++slot) {
        out->slots[slot] = SlotOf(vm, c, slot);
    }
    return out;
}

// Character positions of a (begin, end) argument pair, as getTextFormat
// and setTextFormat read them; false when they select nothing.
bool Range(Interpreter& vm, const TextFieldModel& m, const Args& args, std::size_t count,
           std::size_t& begin, std::size_t& end) {
    // With no argument the range is the whole text. With one argument it is the single character
    // at that index, and with two it is [first, second). For example, with 5 characters, (3) gives
    // [3,4), (2,10) gives [2,5), and (4,2) selects nothing.
    const double length = static_cast<double>(m.text.size());
    double b = 0, e = length;
    if (count >= 1) {
        b = vm.ToNumber(args[0]);
        e = b + 1;
    }
    if (count >= 2) {
        e = vm.ToNumber(args[1]);
    }
    // A NaN bound selects nothing rather than being clamped.
    if (std::isnan(b) || std::isnan(e)) {
        return false;
    }
    // Bounds are floored, then held to [0, length], so 1.9 means character 1.
    b = std::clamp(std::floor(b), 0.0, length);
    e = std::clamp(std::floor(e), 0.0, length);
    if (b >= e) {
        return false;
    }
    begin = static_cast<std::size_t>(b);
    end = static_cast<std::size_t>(e);
    return true;
}

// --- Layout --------------------------------------------------------------

// The laid-out lines of what the field shows now.
TextLayout Layout(Interpreter& vm, const EditTextState& state) {
    // Lays out the text and HTML flag stored in the state, which ShowModel writes. Call it after
    // ShowModel so it reflects the current model. Each call builds a fresh font set and a full
    // layout.
    TextFaces faces(vm.Host().MovieData());
    return LayOutEditText(vm.Host().MovieData(), state.field, state.text, state.html, faces);
}

// The widest line, in twips; callers divide by 20 to get pixels.
double TextWidth(const TextLayout& layout) {
    double w = 0;
    for (const LineBox& line : layout.lines) {
        w = std::max(w, line.width);
    }
    return w;
}

// The lowest line bottom, less one gutter. A field with no lines gives 0.
double TextHeight(const TextLayout& layout) {
    double h = 0;
    for (const LineBox& line : layout.lines) {
        h = std::max(h, line.baseline + line.descent);
    }
    return layout.lines.empty() ? 0 : h - kFieldGutter + 0.0;
}

// Lines as scrolling counts them: how many fit below line `first` (from
// 1), the last line a scroll can start at, and how far text reaches past
// the box's width (pixels).
struct ScrollExtent {
    int bottom = 1;
    int maxScroll = 1;
    int maxHScroll = 0;
};

// Lays out again on every call. Line heights are ascent plus descent, and the visible height is
// the box height minus both gutters.
ScrollExtent Scrolling(Interpreter& vm, const Field& f, int first) {
    const TextLayout layout = Layout(vm, *f.state);
    const Rect& b = f.state->field.bounds;
    const double visible = static_cast<double>(b.yMax - b.yMin) - 2 * kFieldGutter;
    const int count = static_cast<int>(layout.lines.size());
    std::vector<double> heights;
    for (const LineBox& line : layout.lines) {
        heights.push_back(line.ascent + line.descent);
    }
    ScrollExtent out;
    // The last line a scroll can show at its top: the first from which the
    // rest fits.
    double rest = 0;
    out.maxScroll = count > 0 ? count : 1;
    for (int i = count - 1; i >= 0; --i) {
        rest += heights[static_cast<std::size_t>(i)];
        if (rest > visible && i < count - 1) {
            break;
        }
        out.maxScroll = i + 1;
    }
    // A scroll past the lines is held to the last line. With no lines, bottom stays 1.
    first = std::clamp(first, 1, std::max(count, 1));
    double used = 0;
    out.bottom = first;
    for (int i = first - 1; i < count; ++i) {
        used += heights[static_cast<std::size_t>(i)];
        if (used > visible && i > first - 1) {
            break;
        }
        out.bottom = i + 1;
    }
    // A horizontal scroll exists only without word wrap. It is the overflow in pixels, so text
    // 3000 twips wide in a 2000-twip inner width gives 50.
    if (!f.state->field.wordWrap) {
        const double width = static_cast<double>(b.xMax - b.xMin) - 2 * kFieldGutter;
        out.maxHScroll =
            static_cast<int>(std::max(0.0, std::round((TextWidth(layout) - width) / 20.0)));
    }
    return out;
}

// Fits the box to the text when the field sizes itself; the side named by
// autoSize stays where it is.
void FitBox(Interpreter& vm, Field& f) {
    // Only fields whose autoSize is not "none" change size.
    if (f.model->autoSize == "none") {
        return;
    }
    const TextLayout layout = Layout(vm, *f.state);
    Rect& b = f.state->field.bounds;
    const auto height =
        static_cast<std::int32_t>(std::round(TextHeight(layout) + 2 * kFieldGutter));
    // The height always grows or shrinks downward from the top edge.
    b.yMax = b.yMin + height;
    // With word wrap the width stays as set, because the lines wrap to it.
    if (f.state->field.wordWrap) {
        return;
    }
    const auto width = static_cast<std::int32_t>(std::round(TextWidth(layout) + 2 * kFieldGutter));
    const std::int32_t old = b.xMax - b.xMin;
    // "right" keeps the right edge. "center" keeps the middle: for example, an old width of 2000
    // and a new width of 1000 moves xMin right by 500. Any other setting keeps the left edge.
    if (f.model->autoSize == "right") {
        b.xMin = b.xMax - width;
    } else if (f.model->autoSize == "center") {
        b.xMin += (old - width) / 2;
        b.xMax = b.xMin + width;
    } else {
        b.xMax = b.xMin + width;
    }
}

void Changed(Interpreter& vm, Field& f) {
    // Must run before FitBox, whose layout reads the text ShowModel writes into the state.
    ShowModel(*f.state);
    FitBox(vm, f);
}

// Declared ahead because SetText pushes the variable before the variable functions appear.
void PushVariable(Interpreter& vm, Field& f);

void SetText(Interpreter& vm, Field& f, const std::u32string& text) {
    TextFieldModel& m = *f.model;
    // All text is replaced and takes the format for new text. Clearing inputHtml lets ScriptText
    // show returns again.
    ReplaceChars(m, 0, m.text.size(), text, m.newFormat);
    m.inputHtml = false;
    Changed(vm, f);
    PushVariable(vm, f);
}

// --- Variables -------------------------------------------------------------

// The object and property name a field's variable names ("a.b.name",
// "/a/b:name"), from the clip the field is on; false when the path leads
// nowhere.
bool VariablePlace(Interpreter& vm, Field& f, Object*& owner, std::string& name) {
    // The property name is what follows the last '.' or ':'. A path with neither names a variable
    // on the clip the field sits on.
    const std::string& path = f.model->variable;
    SpriteState* parent = f.clip->Parent();
    if (path.empty() || !parent) {
        return false;
    }
    const std::size_t split = path.find_last_of(".:");
    name = split == std::string::npos ? path : path.substr(split + 1);
    owner = vm.ClipObject(*parent);
    if (split == std::string::npos) {
        return !name.empty();
    }
    const std::string where = path.substr(0, split);
    // A slash path such as "/a/b:name" is resolved as a clip path from the parent.
    if (where.find('/') != std::string::npos) {
        SpriteState* clip = vm.FindClip(parent, where);
        owner = clip ? vm.ClipObject(*clip) : nullptr;
        return owner && !name.empty();
    }
    // A dotted path walks properties from the parent's object. For example, "a.b.name" reads "a"
    // and then "b". Any missing step leaves `owner` null, and the function then gives false.
    std::size_t start = 0;
    while (owner && start <= where.size()) {
        const std::size_t dot = std::min(where.find('.', start), where.size());
        owner = vm.Get(owner, where.substr(start, dot - start)).AsObject();
        start = dot + 1;
    }
    return owner && !name.empty();
}

// Shows the variable's value when it has one. `clipsOnly`: only when it
// lives on a clip, whose variables fields follow as they change.
void PullVariable(Interpreter& vm, Field& f, bool clipsOnly) {
    Object* owner = nullptr;
    std::string name;
    // When VariablePlace succeeds, `owner` is non-null, so its kind can be read here.
    if (!VariablePlace(vm, f, owner, name) || (clipsOnly && owner->kind != ObjectKind::MovieClip)) {
        return;
    }
    const Value v = vm.Get(owner, name);
    // An undefined variable leaves the field's text as it is.
    if (v.IsUndefined()) {
        return;
    }
    const std::u32string text = FieldChars(vm.ToString(v));
    // Only a different text replaces the model, so repeated reads keep the formats already set on
    // equal text.
    if (text != f.model->text) {
        ReplaceChars(*f.model, 0, f.model->text.size(), text, f.model->newFormat);
        ShowModel(*f.state);
    }
}

// Writes the text as the `text` property reads it, so HTML input returns are left out.
void PushVariable(Interpreter& vm, Field& f) {
    Object* owner = nullptr;
    std::string name;
    if (VariablePlace(vm, f, owner, name)) {
        vm.Set(owner, name, Value(ScriptText(*f.model)));
    }
}

// A variable newly named: the field shows its value. One without a
// value takes the field's own first text: as the timeline places the
// field, when it has one; when a script names a clip's variable, the field
// also starts over from that text.
void BindVariable(Interpreter& vm, Field& f, bool placed) {
    // An empty path, a field without a parent, or an unresolved path binds nothing.
    Object* owner = nullptr;
    std::string name;
    if (!VariablePlace(vm, f, owner, name)) {
        return;
    }
    // A variable that already has a value wins, whatever the owner's kind.
    if (!vm.Get(owner, name).IsUndefined()) {
        PullVariable(vm, f, false);
        return;
    }
    // For a placed field, the variable takes the field's initial text, and the field keeps showing
    // the text it already has.
    if (placed) {
        if (f.state->field.hasText) {
            vm.Set(owner, name, Value(f.state->field.initialText));
        }
        return;
    }
    // Only a clip's variable resets the field. For any other owner the field and the variable stay
    // as they are.
    if (owner->kind != ObjectKind::MovieClip) {
        return;
    }
    const std::string& first = f.state->field.initialText;
    // The initial text is parsed as HTML when the field was defined as HTML, and the variable then
    // gets the raw string.
    if (f.state->field.html) {
        SetHtml(*f.model, first, vm.Version());
    } else {
        ReplaceChars(*f.model, 0, f.model->text.size(), FieldChars(first), f.model->newFormat);
    }
    Changed(vm, f);
    vm.Set(owner, name, Value(first));
}

// --- Properties ----------------------------------------------------------

using Getter = Value (*)(Interpreter&, Field&);
using Setter = void (*)(Interpreter&, Field&, const Value&);

// One script property of a field. The table order gives each entry the index its native getter and
// setter are built with.
struct FieldProperty {
    const char* name;
    Getter get;
    // Writes to an entry without a setter are ignored by SetProperty.
    Setter set;  // nullptr: read-only
};

// Reads the low 24 bits as red, green and blue, always fully opaque. For example, 0x336699 gives r
// 0x33, g 0x66, b 0x99.
Rgba ToRgb(Interpreter& vm, const Value& v) {
    const std::uint32_t c = static_cast<std::uint32_t>(vm.ToInt32(v));
    return Rgba{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                static_cast<std::uint8_t>(c), 255};
}

// Alpha is dropped, so the number is 0xRRGGBB.
Value FromRgb(const Rgba& c) {
    return Value(static_cast<double>((c.r << 16) | (c.g << 8) | c.b));
}

const FieldProperty kFieldProperties[] = {
    {"text",
     [](Interpreter& vm, Field& f) {
         // A clip variable may have changed since the last read, so it is pulled in before the
         // text is given out.
         PullVariable(vm, f, true);
         return Value(ScriptText(*f.model));
     },
     [](Interpreter& vm, Field& f, const Value& v) { SetText(vm, f, FieldChars(vm.ToString(v))); }},
    {"htmlText",
     [](Interpreter&, Field& f) {
         // A field not in HTML mode reads its htmlText as plain text.
         return Value(f.model->html ? HtmlOf(*f.model) : ScriptText(*f.model));
     },
     [](Interpreter& vm, Field& f, const Value& v) {
         const std::string s = vm.ToString(v);
         // A field not in HTML mode takes the string as plain text, which also updates its
         // variable. The HTML path leaves the variable as it is.
         if (!f.model->html) {
             SetText(vm, f, FieldChars(s));
             return;
         }
         SetHtml(*f.model, s, vm.Version());
         Changed(vm, f);
     }},
    {"html", [](Interpreter&, Field& f) { return Value(f.model->html); },
     [](Interpreter& vm, Field& f, const Value& v) { f.model->html = vm.ToBoolean(v); }},
    {"length",
     [](Interpreter&, Field& f) { return Value(static_cast<double>(f.model->text.size())); },
     nullptr},
    {"textColor",
     [](Interpreter&, Field& f) { return Value(static_cast<double>(f.model->newFormat.color)); },
     [](Interpreter& vm, Field& f, const Value& v) {
         // Recolours every character as well as new text, so text added later matches.
         const auto c = static_cast<std::uint32_t>(vm.ToInt32(v)) & 0xFFFFFF;
         f.model->newFormat.color = c;
         for (CharFormat& cf : f.model->formats) {
             cf.color = c;
         }
         Changed(vm, f);
     }},
    {"border", [](Interpreter&, Field& f) { return Value(f.state->field.border); },
     [](Interpreter& vm, Field& f, const Value& v) { f.state->field.border = vm.ToBoolean(v); }},
    {"borderColor", [](Interpreter&, Field& f) { return FromRgb(f.state->borderColor); },
     [](Interpreter& vm, Field& f, const Value& v) { f.state->borderColor = ToRgb(vm, v); }},
    {"background", [](Interpreter&, Field& f) { return Value(f.state->background); },
     [](Interpreter& vm, Field& f, const Value& v) { f.state->background = vm.ToBoolean(v); }},
    {"backgroundColor", [](Interpreter&, Field& f) { return FromRgb(f.state->backgroundColor); },
     [](Interpreter& vm, Field& f, const Value& v) { f.state->backgroundColor = ToRgb(vm, v); }},
    {"multiline", [](Interpreter&, Field& f) { return Value(f.model->multiline); },
     [](Interpreter& vm, Field& f, const Value& v) { f.model->multiline = vm.ToBoolean(v); }},
    {"wordWrap", [](Interpreter&, Field& f) { return Value(f.state->field.wordWrap); },
     [](Interpreter& vm, Field& f, const Value& v) {
         // Wrapping changes the lines, so the box may need fitting again.
         f.state->field.wordWrap = vm.ToBoolean(v);
         Changed(vm, f);
     }},
    {"password", [](Interpreter&, Field& f) { return Value(f.state->field.password); },
     [](Interpreter& vm, Field& f, const Value& v) { f.state->field.password = vm.ToBoolean(v); }},
    {"embedFonts", [](Interpreter&, Field& f) { return Value(f.state->field.useOutlines); },
     [](Interpreter& vm, Field& f, const Value& v) {
         f.state->field.useOutlines = vm.ToBoolean(v);
     }},
    {"selectable", [](Interpreter&, Field& f) { return Value(f.model->selectable); },
     [](Interpreter& vm, Field& f, const Value& v) { f.model->selectable = vm.ToBoolean(v); }},
    {"condenseWhite", [](Interpreter&, Field& f) { return Value(f.model->condenseWhite); },
     [](Interpreter& vm, Field& f, const Value& v) { f.model->condenseWhite = vm.ToBoolean(v); }},
    {"type",
     [](Interpreter&, Field& f) { return Value(f.state->field.readOnly ? "dynamic" : "input"); },
     [](Interpreter& vm, Field& f, const Value& v) {
         const std::string t = vm.ToString(v);
         // Any string other than these two names leaves the type as it is.
         if (SameName(t, "input", false)) {
             f.state->field.readOnly = false;
         } else if (SameName(t, "dynamic", false)) {
             f.state->field.readOnly = true;
         }
     }},
    {"autoSize", [](Interpreter&, Field& f) { return Value(f.model->autoSize); },
     [](Interpreter& vm, Field& f, const Value& v) {
         // true means "left" and false means "none". A string that matches none of the three names
         // also means "none".
         std::string a = "none";
         if (v.IsBool()) {
             a = v.AsBool() ? "left" : "none";
         } else {
             const std::string s = vm.ToString(v);
             for (const char* name : {"left", "center", "right"}) {
                 if (SameName(s, name, false)) {
                     a = name;
                 }
             }
         }
         f.model->autoSize = a;
         // The scroll is clamped later by SettleTextFieldLayout, once position or size is read.
         f.model->layoutPending = a != "none";
         FitBox(vm, f);
     }},
    {"variable",
     [](Interpreter&, Field& f) {
         // An empty path reads as null.
         return f.model->variable.empty() ? Value(Null{}) : Value(f.model->variable);
     },
     [](Interpreter& vm, Field& f, const Value& v) {
         // null or undefined clears the binding. BindVariable then does nothing, because the path
         // is empty.
         f.model->variable = v.IsNullish() ? std::string() : vm.ToString(v);
         BindVariable(vm, f, false);
     }},
    {"maxChars",
     [](Interpreter&, Field& f) {
         // Negative values are stored as 0, and 0 reads back as null.
         return f.model->maxChars ? Value(f.model->maxChars) : Value(Null{});
     },
     [](Interpreter& vm, Field& f, const Value& v) {
         f.model->maxChars = std::max(0, vm.ToInt32(v));
     }},
    {"restrict",
     [](Interpreter&, Field& f) {
         return f.model->restrictSet ? Value(f.model->restrict) : Value(Null{});
     },
     [](Interpreter& vm, Field& f, const Value& v) {
         // restrictSet tells an empty restrict string apart from null, so "" reads back as "".
         f.model->restrictSet = !v.IsNullish();
         f.model->restrict = v.IsNullish() ? std::string() : vm.ToString(v);
     }},
    {"scroll", [](Interpreter&, Field& f) { return Value(f.model->scroll); },
     [](Interpreter& vm, Field& f, const Value& v) {
         // Held to at least 1 here. The upper limit is applied only by SettleTextFieldLayout.
         f.model->scroll = std::max(1, ClampToInt(vm.ToNumber(v)));
     }},
    {"hscroll", [](Interpreter&, Field& f) { return Value(f.model->hscroll); },
     [](Interpreter& vm, Field& f, const Value& v) {
         // Held to at least 0, with no upper limit.
         f.model->hscroll = std::max(0, ClampToInt(vm.ToNumber(v)));
     }},
    {"maxscroll", [](Interpreter& vm, Field& f) { return Value(Scrolling(vm, f, 1).maxScroll); },
     nullptr},
    {"maxhscroll", [](Interpreter& vm, Field& f) { return Value(Scrolling(vm, f, 1).maxHScroll); },
     nullptr},
    {"bottomScroll",
     [](Interpreter& vm, Field& f) { return Value(Scrolling(vm, f, f.model->scroll).bottom); },
     nullptr},
    {"textWidth",
     [](Interpreter& vm, Field& f) {
         // Twips to whole pixels.
         return Value(std::round(TextWidth(Layout(vm, *f.state)) / 20.0));
     },
     nullptr},
    {"textHeight",
     [](Interpreter& vm, Field& f) {
         // Twips to whole pixels, without the gutters.
         return Value(std::round(TextHeight(Layout(vm, *f.state)) / 20.0));
     },
     nullptr},
};

// An object that is no field reads every property as undefined.
template <std::size_t I>
Value GetProperty(Interpreter& vm, Object* self, Args&) {
    Field f = FieldOf(vm, self);
    return f ? kFieldProperties[I].get(vm, f) : Value();
}

// Writes to a non-field, or to a read-only property, are ignored.
template <std::size_t I>
Value SetProperty(Interpreter& vm, Object* self, Args& args) {
    Field f = FieldOf(vm, self);
    if (f && kFieldProperties[I].set) {
        kFieldProperties[I].set(vm, f, Arg(args, 0));
    }
    return Value();
}

// Each entry becomes a DontEnum, DontDelete slot with native accessors. The template index ties
// each function to its table entry.
template <std::size_t... I>
void AddProperties(Interpreter& vm, Object* proto, std::index_sequence<I...>) {
    ((proto->SetOwn(kFieldProperties[I].name, Value(), kDontEnum | kDontDelete),
      proto->FindOwn(kFieldProperties[I].name)->getter = vm.NewFunction(GetProperty<I>),
      proto->FindOwn(kFieldProperties[I].name)->setter = vm.NewFunction(SetProperty<I>)),
     ...);
}

// The native properties go on the prototype once, when the first field
// (or TextField object) is made with it.
void PrepareProto(Interpreter& vm) {
    // Fields of version 5 movies have no native properties: what a script
    // sets on them stays a plain property.
    if (vm.Version() < 6) {
        // Stops here for version 5 movies, so such fields keep plain properties.
        return;
    }
    // Looks the constructor up through the global object, so a prototype a script has put in place
    // is the one that gets the properties.
    Object* ctor = vm.Get(vm.global, "TextField").AsObject();
    Object* proto = ctor ? vm.Get(ctor, "prototype").AsObject() : nullptr;
    // An existing own "text" marks a prototype as already done, so each prototype object is filled
    // once.
    if (!proto || proto->FindOwn("text")) {
        return;
    }
    AddProperties(vm, proto, std::make_index_sequence<std::size(kFieldProperties)>{});
}

// --- Methods -------------------------------------------------------------

Value GetTextFormat(Interpreter& vm, Object* self, Args& args) {
    // At most two arguments count as the range. A range that selects nothing gives a format with
    // every property null.
    Field f = FieldOf(vm, self);
    if (!f) {
        return Value();
    }
    std::size_t begin = 0, end = 0;
    if (!Range(vm, *f.model, args, std::min<std::size_t>(args.size(), 2), begin, end)) {
        return Value(NewTextFormat(vm));
    }
    return Value(FormatOfRange(vm, *f.model, begin, end));
}

// The last argument is the format and all earlier ones are the range: (fmt) means the whole text,
// (i, fmt) one character, and (b, e, fmt) a span.
Value SetTextFormat(Interpreter& vm, Object* self, Args& args) {
    Field f = FieldOf(vm, self);
    if (!f || args.empty()) {
        return Value();
    }
    const std::vector<Value>* values = TextFormatValues(args.back());
    if (!values) {
        return Value();
    }
    std::size_t begin = 0, end = 0;
    if (!Range(vm, *f.model, args, args.size() - 1, begin, end)) {
        return Value();
    }
    // The loop reads a copy, so every character gets the same values even if the format object
    // changes while the values are converted.
    const std::vector<Value> copy = *values;
    for (std::size_t i = begin; i < end; ++i) {
        Apply(vm, copy, f.model->formats[i]);
    }
    Changed(vm, f);
    return Value();
}

// Every property of the result is set, none null.
Value GetNewTextFormat(Interpreter& vm, Object* self, Args&) {
    Field f = FieldOf(vm, self);
    return f ? Value(FormatOf(vm, f.model->newFormat)) : Value();
}

// Only the format for new text changes. Existing characters keep theirs.
Value SetNewTextFormat(Interpreter& vm, Object* self, Args& args) {
    Field f = FieldOf(vm, self);
    if (const std::vector<Value>* values = TextFormatValues(Arg(args, 0)); f && values) {
        const std::vector<Value> copy = *values;
        Apply(vm, copy, f.model->newFormat);
    }
    return Value();
}

// replaceText(begin, end, text): the new characters take the format of the
// character after the range (at the end, of the first character).
Value ReplaceText(Interpreter& vm, Object* self, Args& args) {
    // Fewer than three arguments change nothing.
    Field f = FieldOf(vm, self);
    if (!f || args.size() < 3) {
        return Value();
    }
    TextFieldModel& m = *f.model;
    const double b = vm.ToNumber(args[0]);
    const double e = vm.ToNumber(args[1]);
    const std::u32string text = FieldChars(vm.ToString(args[2]));
    // The player changes nothing for a reversed range. Before version 8
    // an empty replacement changes only the format of new text (below).
    if (std::isnan(b) || std::isnan(e) || b < 0 || e < b) {
        return Value();
    }
    const bool keepText = text.empty() && vm.Version() < 8;
    // Both bounds are held to the text length, and fractions are truncated. For example, (1.7, 99)
    // on "abc" becomes [1, 3).
    const auto begin = static_cast<std::size_t>(std::min(b, static_cast<double>(m.text.size())));
    const auto end = static_cast<std::size_t>(std::min(e, static_cast<double>(m.text.size())));
    // With "abc", replaceText(0, 1, "XY") gives both new characters the format of 'b'. At the end
    // they take the first character's format, and with no text the format for new text.
    const CharFormat format = end < m.formats.size() ? m.formats[end]
                              : m.formats.empty()    ? m.newFormat
                                                     : m.formats.front();
    if (!keepText) {
        ReplaceChars(m, begin, end, text, format);
    }
    // New text then continues in the format of the first character.
    if (!m.formats.empty()) {
        m.newFormat = m.formats.front();
    }
    Changed(vm, f);
    return Value();
}

// The text argument is required.
Value ReplaceSel(Interpreter& vm, Object* self, Args& args) {
    Field f = FieldOf(vm, self);
    if (!f || args.empty()) {
        return Value();
    }
    // Without a selection the text goes at the end.
    TextFieldModel& m = *f.model;
    // Appended characters take the format for new text, and the variable is not updated.
    ReplaceChars(m, m.text.size(), m.text.size(), FieldChars(vm.ToString(args[0])), m.newFormat);
    Changed(vm, f);
    return Value();
}

// Needs a parent and a script depth, so timeline fields and a field without a parent stay.
Value RemoveTextField(Interpreter& vm, Object* self, Args&) {
    Field f = FieldOf(vm, self);
    if (f && f.clip->Parent() && f.clip->depth >= kScriptDepthBase) {
        vm.Host().Remove(*f.clip);
    }
    return Value();
}

// The depth as the script passed it to createTextField, below the base for timeline fields.
Value GetDepth(Interpreter& vm, Object* self, Args&) {
    Field f = FieldOf(vm, self);
    return f ? Value(static_cast<double>(f.clip->depth) - kScriptDepthBase) : Value();
}

// addListener and removeListener accept their arguments and do nothing.
Value Nothing(Interpreter&, Object*, Args&) {
    return Value();
}

// Always the same three device font names.
Value GetFontList(Interpreter& vm, Object*, Args&) {
    return Value(vm.NewArray({Value("_sans"), Value("_serif"), Value("_typewriter")}));
}

// Installed on the TextField prototype as ordinary methods.
constexpr MethodEntry kPrototypeMethods[] = {
    {"getTextFormat", GetTextFormat},
    {"setTextFormat", SetTextFormat},
    {"getNewTextFormat", GetNewTextFormat},
    {"setNewTextFormat", SetNewTextFormat},
    {"replaceText", ReplaceText},
    {"replaceSel", ReplaceSel},
    {"removeTextField", RemoveTextField},
    {"getDepth", GetDepth},
    {"addListener", Nothing},
    {"removeListener", Nothing},
};

// createTextField(name, depth, x, y, width, height): movies of version 8
// get the new field back.
Value CreateTextField(Interpreter& vm, Object* self, Args& args) {
    // Must be called on a clip, with all six arguments.
    SpriteState* parent = vm.ClipOf(Value(self));
    if (!parent || args.size() < 6) {
        return Value();
    }
    // Any depth the lists can hold, counted from the script range's base.
    const double depth = std::trunc(vm.ToNumber(args[1])) + kScriptDepthBase;
    // A NaN depth fails here too, because every comparison with NaN is false. For example, -20000
    // becomes -3616, which is allowed.
    if (!(depth > -2147483647.0 && depth <= 2147483647.0)) {
        return Value();
    }
    // Pixels are held to plus or minus 1e6, truncated, then turned into twips, and a value that is
    // not finite counts as 0. For example, 10.7 gives 200.
    auto twips = [&](const Value& v) {
        const double n = vm.ToNumber(v);
        return std::isfinite(n) ? static_cast<std::int32_t>(std::clamp(n, -1e6, 1e6)) * 20 : 0;
    };
    const std::int32_t x = twips(args[2]), y = twips(args[3]);
    // A negative width or height becomes 0.
    const std::int32_t w = std::max(0, twips(args[4])), h = std::max(0, twips(args[5]));
    // The accessors must exist on the prototype before the new field's object is made.
    PrepareProto(vm);
    SpriteState* made = vm.Host().CreateTextField(
        *parent, vm.ToString(args[0]), static_cast<int>(depth), Rect{x, x + w, y, y + h});
    if (!made) {
        return Value();
    }
    Object* obj = vm.ClipObject(*made);
    // Before version 8 the call gives undefined even when the field was made.
    return vm.Version() >= 8 ? Value(obj) : Value();
}

// `new TextField()` only prepares the prototype. The object has no edit text, so its properties
// read as undefined.
Value TextFieldConstruct(Interpreter& vm, Object* self, Args&) {
    PrepareProto(vm);
    return Value(self);
}

// Calling TextField as a function gives undefined.
Value TextFieldCall(Interpreter&, Object*, Args&) {
    return Value();
}

}  // namespace

// Only fields placed with a variable name are bound, as placed ones, so their initial text can
// fill an undefined variable.
void BindPlacedTextField(Interpreter& vm, SpriteState& field) {
    Field f;
    f.clip = &field;
    f.state = field.textField.get();
    if (!f.state || f.state->field.variableName.empty()) {
        return;
    }
    f.model = &ModelOf(vm.Host().MovieData(), *f.state);
    BindVariable(vm, f, true);
}

// Reads the model straight from the state rather than through ModelOf, so a field no script has
// touched has none and is skipped.
void SettleTextFieldLayout(Interpreter& vm, SpriteState& field) {
    Field f;
    f.clip = &field;
    f.state = field.textField.get();
    auto* model = f.state ? static_cast<TextFieldModel*>(f.state->scriptState.get()) : nullptr;
    if (!model || !model->layoutPending) {
        return;
    }
    f.model = model;
    // Cleared first, so the clamp happens once per autoSize change. For example, a scroll of 7
    // with a maxScroll of 4 becomes 4.
    model->layoutPending = false;
    model->scroll = std::min(model->scroll, Scrolling(vm, f, 1).maxScroll);
}

void InstallTextFieldClass(Interpreter& vm) {
    vm.textFieldProto = vm.NewObject(vm.objectProto);
    Object* ctor =
        DefineClass(vm, "TextField", vm.textFieldProto, TextFieldCall, TextFieldConstruct);
    // The prototype slot loses ReadOnly, so a script may assign a new prototype.
    ctor->FindOwn("prototype")->flags = kDontEnum | kDontDelete;  // scripts may replace it
    InstallMethods(vm, vm.textFieldProto, kPrototypeMethods);
    // Older movies see no replaceText.
    vm.textFieldProto->FindOwn("replaceText")->versionFlags = kVersion7;
    // getFontList lives on the constructor, not on fields.
    vm.Method(ctor, "getFontList", GetFontList);
    // createTextField is a method of every clip.
    vm.Method(vm.movieClipProto, "createTextField", CreateTextField);
    // A movie with edit texts of its own has the properties from the start.
    for (const auto& [id, character] : vm.Host().MovieData().dictionary) {
        if (character && std::holds_alternative<EditTextDefinition>(*character)) {
            PrepareProto(vm);
            break;
        }
    }
}

}  // namespace marlin::swf::avm1
