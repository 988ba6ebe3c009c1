// TextField.StyleSheet: CSS styles for HTML text. Most of its methods are
// ordinary script functions in the player (each with a prototype object
// of its own); the parsing helpers are native.
#include <cctype>

#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/builtins/text_format.h"

namespace marlin::swf::avm1 {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) {
        ++b;
    }
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) {
        --e;
    }
    return s.substr(b, e - b);
}

// "#RRGGBB" as a number (objects are read as their strings); anything
// else null.
Value ParseColor(Interpreter& vm, Object*, Args& args) {
    const Value v = Arg(args, 0);
    if (!v.IsString() && !v.IsObject()) {
        return Value(Null{});
    }
    const std::string s = vm.ToString(v);
    if (s.size() != 7 || s[0] != '#') {
        return Value(Null{});
    }
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) {
            return Value(Null{});
        }
    }
    return Value(static_cast<double>(std::stoul(s.substr(1), nullptr, 16)));
}

// The generic CSS families as the player's device font names; anything
// else comes back as it was.
Value ParseCssFontFamily(Interpreter& vm, Object*, Args& args) {
    Value v = Arg(args, 0);
    if (v.IsObject()) {
        v = Value(vm.ToString(v));
    }
    if (!v.IsString()) {
        return v;
    }
    const std::string family = Lower(v.AsString());
    if (family == "mono") {
        return Value("_typewriter");
    }
    if (family == "sans-serif") {
        return Value("_sans");
    }
    if (family == "serif") {
        return Value("_serif");
    }
    return v;
}

// The style table: `_css` on the style sheet, one object of properties per
// selector.
Object* Table(Interpreter& vm, Object* self) {
    Object* css = vm.Get(self, "_css").AsObject();
    if (!css) {
        css = vm.NewObject();
        vm.Set(self, "_css", Value(css));
    }
    return css;
}

// parseCSS(text): selectors separated by commas, each with a block of
// "name: value;" declarations; a later block adds to (and overrides) an
// earlier one of the same selector. False when the text is malformed.
Value ParseCss(Interpreter& vm, Object* self, Args& args) {
    if (!self) {
        return Value(false);
    }
    const std::string text = vm.ToString(Arg(args, 0));
    std::vector<
        std::pair<std::vector<std::string>, std::vector<std::pair<std::string, std::string>>>>
        rules;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('{', i);
        if (open == std::string::npos) {
            if (!Trim(text.substr(i)).empty() && Trim(text.substr(i)) != ",") {
                return Value(false);
            }
            break;
        }
        std::vector<std::string> selectors;
        std::string current;
        for (std::size_t k = i; k <= open; ++k) {
            const char c = k < open ? text[k] : ',';
            if (c == ',') {
                const std::string name = Trim(current);
                if (!name.empty()) {
                    if (name.find_first_of(" \t\r\n") != std::string::npos) {
                        return Value(false);
                    }
                    selectors.push_back(name);
                }
                current.clear();
            } else {
                current += c;
            }
        }
        std::size_t close = text.find('}', open);
        const std::string body = text.substr(
            open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        std::vector<std::pair<std::string, std::string>> declarations;
        if (!body.empty() && Trim(body).empty() && vm.Version() < 8) {
            return Value(false);  // a block of nothing but spaces, before version 8
        }
        std::size_t start = 0;
        while (start < body.size()) {
            std::size_t semi = body.find(';', start);
            const std::string decl =
                body.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
            start = semi == std::string::npos ? body.size() : semi + 1;
            if (Trim(decl).empty()) {
                if (semi != std::string::npos) {
                    return Value(false);  // an empty declaration: ";;"
                }
                continue;
            }
            const std::size_t colon = decl.find(':');
            if (colon == std::string::npos) {
                return Value(false);
            }
            // A dash and the character after it become that character in
            // capitals; a dash at the end stays.
            std::string name;
            const std::string raw = Trim(decl.substr(0, colon));
            for (std::size_t k = 0; k < raw.size(); ++k) {
                if (raw[k] == '-' && k + 1 < raw.size()) {
                    name += static_cast<char>(std::toupper(static_cast<unsigned char>(raw[++k])));
                } else {
                    name += raw[k];
                }
            }
            if (semi == std::string::npos && close == std::string::npos) {
                return Value(false);  // the text ends inside a declaration
            }
            std::string value = decl.substr(colon + 1);
            while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) {
                value.erase(value.begin());
            }
            declarations.emplace_back(name, value);
        }
        rules.emplace_back(std::move(selectors), std::move(declarations));
        if (close == std::string::npos) {
            break;
        }
        i = close + 1;
    }
    Object* css = Table(vm, self);
    for (const auto& [selectors, declarations] : rules) {
        for (const std::string& selector : selectors) {
            Object* style = vm.NewObject();
            for (const auto& [name, value] : declarations) {
                vm.Set(style, name, Value(value));
            }
            vm.Set(css, selector, Value(style));
        }
    }
    // The player turns each parsed style into a TextFormat for fields to
    // use; like any first TextFormat, that puts the class's properties on
    // its prototype.
    if (!rules.empty()) {
        NewTextFormat(vm);
    }
    return Value(true);
}

Value GetStyle(Interpreter& vm, Object* self, Args& args) {
    Object* style = vm.Get(Table(vm, self), vm.ToString(Arg(args, 0))).AsObject();
    if (!style) {
        return Value(Null{});
    }
    // A copy, so that changing it leaves the sheet alone.
    Object* copy = vm.NewObject();
    for (const std::string& name : vm.EnumerableNames(style)) {
        vm.Set(copy, name, vm.Get(style, name));
    }
    return Value(copy);
}

Value SetStyle(Interpreter& vm, Object* self, Args& args) {
    Object* css = Table(vm, self);
    const std::string name = vm.ToString(Arg(args, 0));
    Object* from = Arg(args, 1).AsObject();
    if (!from) {
        vm.Delete(css, name);
        return Value();
    }
    Object* copy = vm.NewObject();
    for (const std::string& prop : vm.EnumerableNames(from)) {
        vm.Set(copy, prop, vm.Get(from, prop));
    }
    vm.Set(css, name, Value(copy));
    return Value();
}

Value GetStyleNames(Interpreter& vm, Object* self, Args&) {
    std::vector<Value> names;
    for (const std::string& name : vm.EnumerableNames(Table(vm, self))) {
        names.emplace_back(name);
    }
    return Value(vm.NewArray(std::move(names)));
}

Value Clear(Interpreter& vm, Object* self, Args&) {
    if (self) {
        vm.Set(self, "_css", Value(vm.NewObject()));
    }
    return Value();
}

Value Nothing(Interpreter&, Object*, Args&) {
    return Value();
}

Value False(Interpreter&, Object*, Args&) {
    return Value(false);
}

Value Construct(Interpreter&, Object* self, Args&) {
    return Value(self);
}

// A method as a script function appears: with a prototype object whose
// constructor leads back to it.
Object* ScriptLike(Interpreter& vm, NativeFn fn) {
    Object* f = vm.NewFunction(fn);
    Object* proto = vm.NewObject();
    proto->SetOwn("constructor", Value(f), kDontEnum | kDontDelete);
    f->SetOwn("prototype", Value(proto), kDontEnum | kDontDelete);
    return f;
}

}  // namespace

void InstallStyleSheetClass(Interpreter& vm) {
    Object* textField = vm.Get(vm.global, "TextField").AsObject();
    if (!textField) {
        return;
    }
    Object* proto = vm.NewObject(vm.objectProto);
    Object* ctor = vm.NewFunction(Nothing, Construct);
    ctor->SetOwn("prototype", Value(proto), kDontEnum | kDontDelete);
    proto->SetOwn("constructor", Value(ctor), kDontEnum | kDontDelete);
    // Movies before version 7 have no style sheets.
    textField->SetOwn("StyleSheet", Value(ctor), kDontEnum).versionFlags = kVersion7;
    constexpr std::uint8_t kHidden = kDontEnum | kDontDelete;
    const std::pair<const char*, NativeFn> scripted[] = {
        {"_copy", Nothing},
        {"clear", Clear},
        {"doTransform", Nothing},
        {"getStyle", GetStyle},
        {"getStyleNames", GetStyleNames},
        {"onData", Nothing},
        {"onLoad", Nothing},
        {"setStyle", SetStyle},
        {"transform", Nothing},
    };
    for (const auto& [name, fn] : scripted) {
        proto->SetOwn(name, Value(ScriptLike(vm, fn)), kHidden);
    }
    Object* parse = ScriptLike(vm, ParseCss);
    proto->SetOwn("parse", Value(parse), kHidden);
    proto->SetOwn("parseCSS", Value(parse), kHidden);
    const std::pair<const char*, NativeFn> native[] = {
        {"load", False},
        {"parseCSSFontFamily", ParseCssFontFamily},
        {"parseCSSInternal", Nothing},
        {"parseColor", ParseColor},
        {"update", Nothing},
    };
    for (const auto& [name, fn] : native) {
        proto->SetOwn(name, Value(vm.NewFunction(fn)), kHidden);
    }
}

}  // namespace marlin::swf::avm1
