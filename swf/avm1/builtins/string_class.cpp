// String: the wrapper class and its methods; indices count characters.
#include <algorithm>
#include <cmath>

#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/utf8.h"

namespace marlin::swf::avm1 {

namespace {

// Turns UTF-8 into code points by reading each lead byte's length. A continuation byte or a lead
// of 0xF8 or above is taken as one character holding that byte's value, and so is a sequence cut
// short by the end of the string. Continuation bytes are not checked. Example: C3 A9 gives len 2,
// then c = 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
std::u32string Decode(const std::string& s) {
    std::u32string out;
    const std::size_t n = Utf8Length(s);
    out.reserve(n);
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t len = lead < 0x80             ? 1
                          : (lead & 0xE0) == 0xC0 ? 2
                          : (lead & 0xF0) == 0xE0 ? 3
                          : (lead & 0xF8) == 0xF0 ? 4
                                                  : 1;
        if (i + len > s.size()) {
            len = 1;
        }
        // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four.
        std::uint32_t c = len == 1 ? lead : lead & (0xFF >> (len + 1));
        for (std::size_t k = 1; k < len; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        out.push_back(c);
        i += len;
    }
    return out;
}

std::string Encode(const std::u32string& s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) {
        out += Utf8Encode(c);
    }
    return out;
}

// The receiver as text. A String wrapper gives its primitive directly and a null receiver gives
// "". Any other object goes through vm.ToString. The thread-local list makes a nested request for
// the same object return "" instead of recursing.
std::string ThisString(Interpreter& vm, Object* self) {
    if (self && self->kind == ObjectKind::String && self->primitive.IsString()) {
        return self->primitive.AsString();
    }
    if (!self) {
        return std::string();
    }
    // Another object converts with its own toString; when that is this
    // class's (String.prototype itself), asking again would never end.
    static thread_local std::vector<Object*> converting;
    if (std::find(converting.begin(), converting.end(), self) != converting.end()) {
        return std::string();
    }
    converting.push_back(self);
    std::string text = vm.ToString(Value(self));
    converting.pop_back();
    return text;
}

// Called without new, the result is a primitive string, not a wrapper. With no argument it is "".
Value StringCall(Interpreter& vm, Object*, Args& args) {
    return Value(args.empty() ? std::string() : vm.ToString(args[0]));
}

// Turns the freshly made object into a wrapper. length counts characters, so "é" gives 1 although
// it is two bytes.
Value StringConstruct(Interpreter& vm, Object* self, Args& args) {
    self->kind = ObjectKind::String;
    self->primitive = Value(args.empty() ? std::string() : TextOf(vm, args[0]));
    // A String object carries its length as a property of its own.
    self->SetOwn("length", Value(static_cast<double>(Utf8Length(self->primitive.AsString()))),
                 kDontEnum | kDontDelete);
    return Value(self);
}

Value ToStringMethod(Interpreter& vm, Object* self, Args&) {
    return Value(ThisString(vm, self));
}

// The index is made an integer first. Anything outside the string gives "". Example:
// "héllo".charAt(1) decodes to five characters and returns "é".
Value CharAt(Interpreter& vm, Object* self, Args& args) {
    const std::u32string s = Decode(ThisString(vm, self));
    const double i = ToInteger(vm.ToNumber(Arg(args, 0)));
    if (i < 0 || i >= static_cast<double>(s.size())) {
        return Value("");
    }
    return Value(Encode(s.substr(static_cast<std::size_t>(i), 1)));
}

// Codes are code points, not bytes, so "é" gives 233. A negative index is always NaN.
Value CharCodeAt(Interpreter& vm, Object* self, Args& args) {
    const std::u32string s = Decode(ThisString(vm, self));
    const double i = ToInteger(vm.ToNumber(Arg(args, 0)));
    if (i < 0) {
        return Value(std::nan(""));
    }
    if (i >= static_cast<double>(s.size())) {
        // Past the end, version 5 reads the terminating zero.
        return Value(vm.Version() >= 6 ? std::nan("") : 0.0);
    }
    return Value(static_cast<double>(s[static_cast<std::size_t>(i)]));
}

// from is clamped to [0, size], so a negative start searches from 0. An empty needle is found at
// from itself: "abc".indexOf("", 5) clamps to 3 and returns 3.
Value IndexOf(Interpreter& vm, Object* self, Args& args) {
    const std::u32string s = Decode(ThisString(vm, self));
    const std::u32string needle = Decode(vm.ToString(Arg(args, 0)));
    double from = args.size() > 1 ? ToInteger(vm.ToNumber(args[1])) : 0;
    from = std::clamp(from, 0.0, static_cast<double>(s.size()));
    const auto pos = s.find(needle, static_cast<std::size_t>(from));
    return Value(pos == std::u32string::npos ? -1.0 : static_cast<double>(pos));
}

// A negative start returns -1 without searching. Without a start, npos makes rfind search the
// whole string.
Value LastIndexOf(Interpreter& vm, Object* self, Args& args) {
    const std::u32string s = Decode(ThisString(vm, self));
    const std::u32string needle = Decode(vm.ToString(Arg(args, 0)));
    std::size_t from = std::u32string::npos;
    if (args.size() > 1) {
        const double f = ToInteger(vm.ToNumber(args[1]));
        if (f < 0) {
            return Value(-1.0);
        }
        // The start is capped before the cast so that a huge double still fits size_t; rfind
        // treats any start past the end as the end.
        from = static_cast<std::size_t>(std::min(f, 1e9));
    }
    const auto pos = s.rfind(needle, from);
    return Value(pos == std::u32string::npos ? -1.0 : static_cast<double>(pos));
}

// A negative start counts from the end: "abcdef".substr(-2) gives start 4 and length 2, so "ef".
Value Substr(Interpreter& vm, Object* self, Args& args) {
    const std::u32string s = Decode(ThisString(vm, self));
    const double size = static_cast<double>(s.size());
    double start = ToInteger(vm.ToNumber(Arg(args, 0)));
    if (start < 0) {
        start = std::max(size + start, 0.0);
    }
    start = std::min(start, size);
    double length =
        args.size() > 1 && !args[1].IsUndefined() ? ToInteger(vm.ToNumber(args[1])) : size - start;
    if (length < 0) {
        // A negative length counts from the end of the whole string, and
        // gives nothing when that reaches the end.
        length += size;
        // Example on "abcdef": substr(1, -2) gives length 4, and 1 + 4 < 6, so "bcde". substr(2,
        // -1) gives length 5, and 7 >= 6, so "".
        if (length <= 0 || start + length >= size) {
            return Value("");
        }
    }
    length = std::min(length, size - start);
    return Value(
        Encode(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length))));
}

// A negative first index becomes 0. A first index at or past the end returns "" before the swap,
// so "abc".substring(5, 1) gives "".
Value Substring(Interpreter& vm, Object* self, Args& args) {
    const std::u32string s = Decode(ThisString(vm, self));
    const double size = static_cast<double>(s.size());
    double a = std::max(ToInteger(vm.ToNumber(Arg(args, 0))), 0.0);
    if (a >= size) {
        return Value("");
    }
    // The second index is clamped into [0, size]; when the two are in reverse order they are
    // swapped, so substring(3, 1) equals substring(1, 3).
    double b = args.size() > 1 && !args[1].IsUndefined()
                   ? std::clamp(ToInteger(vm.ToNumber(args[1])), 0.0, size)
                   : size;
    if (a > b) {
        std::swap(a, b);
    }
    return Value(Encode(s.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a))));
}

// With no argument the result is undefined, not a string. Negative indices count from the end:
// "abcdef".slice(-3, -1) gives a = 3, b = 5, so "de".
Value Slice(Interpreter& vm, Object* self, Args& args) {
    const std::u32string s = Decode(ThisString(vm, self));
    const double size = static_cast<double>(s.size());
    auto clampIndex = [&](double v) {
        v = ToInteger(v);
        if (v < 0) {
            v += size;
        }
        return std::clamp(v, 0.0, size);
    };
    if (args.empty()) {
        return Value();
    }
    const double a = clampIndex(vm.ToNumber(args[0]));
    const double b =
        args.size() > 1 && !args[1].IsUndefined() ? clampIndex(vm.ToNumber(args[1])) : size;
    if (b <= a) {
        return Value("");
    }
    return Value(Encode(s.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a))));
}

// The limit comes from ToInt32. Before version 6 a limit of zero or less leaves the array empty.
// An undefined separator gives the whole string as one piece.
Value Split(Interpreter& vm, Object* self, Args& args) {
    const std::string text = ThisString(vm, self);
    Object* out = vm.NewArray();
    const Value sepValue = Arg(args, 0);
    const bool before6 = vm.Version() < 6;
    std::size_t limit = SIZE_MAX;
    if (args.size() > 1 && !args[1].IsUndefined()) {
        const std::int32_t n = vm.ToInt32(args[1]);
        if (n <= 0 && !before6) {
            // No room for pieces gives one empty piece from version 6.
            out->elements.emplace_back(std::string());
            return Value(out);
        }
        limit = n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    if (limit == 0) {
        return Value(out);
    }
    if (sepValue.IsUndefined()) {
        out->elements.emplace_back(text);
        return Value(out);
    }
    const std::string sep = vm.ToString(sepValue);
    // Before version 6 only a single character separates; any other
    // separator leaves the string whole.
    if (before6 && Utf8Length(sep) != 1) {
        out->elements.emplace_back(text);
        return Value(out);
    }
    // An empty separator gives one piece per character, up to the limit.
    if (sep.empty()) {
        for (char32_t c : Decode(text)) {
            if (out->elements.size() >= limit) {
                break;
            }
            out->elements.emplace_back(Utf8Encode(c));
        }
        return Value(out);
    }
    if (text.empty()) {
        out->elements.emplace_back(std::string());
        return Value(out);
    }
    // The search works on UTF-8 bytes; a whole separator cannot match in the middle of a
    // character. Example: "a,b,,c" with "," and limit 3 gives "a", "b", "".
    std::size_t start = 0;
    while (out->elements.size() < limit) {
        const auto pos = text.find(sep, start);
        out->elements.emplace_back(
            text.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos) {
            break;
        }
        start = pos + sep.size();
    }
    return Value(out);
}

// ASCII goes through toupper and tolower. Code points 0xC0–0xDE and 0xE0–0xFE shift by 0x20,
// except 0xD7 and 0xF7. Everything else, 0xFF included, stays as it is. Example: 0xE9 upper-cased
// becomes 0xC9.
std::string MapCase(const std::string& s, bool upper) {
    std::u32string d = Decode(s);
    for (char32_t& c : d) {
        if (c < 128) {
            c = static_cast<char32_t>(upper ? std::toupper(static_cast<int>(c))
                                            : std::tolower(static_cast<int>(c)));
        } else if (upper && c >= 0xE0 && c <= 0xFE && c != 0xF7) {
            c -= 0x20;
        } else if (!upper && c >= 0xC0 && c <= 0xDE && c != 0xD7) {
            c += 0x20;
        }
    }
    return Encode(d);
}

Value ToLowerCase(Interpreter& vm, Object* self, Args&) {
    return Value(MapCase(ThisString(vm, self), false));
}

Value ToUpperCase(Interpreter& vm, Object* self, Args&) {
    return Value(MapCase(ThisString(vm, self), true));
}

// Each argument goes through TextOf. The size is checked after every append, and once it fails the
// result is undefined rather than the text built so far.
Value Concat(Interpreter& vm, Object* self, Args& args) {
    std::string s = ThisString(vm, self);
    for (const Value& a : args) {
        s += TextOf(vm, a);
        if (!vm.CheckString(s.size())) {
            return Value();
        }
    }
    return Value(s);
}

Value FromCharCode(Interpreter& vm, Object*, Args& args) {
    std::string s;
    for (const Value& a : args) {
        // Only the low 16 bits count, so 65536 + 65 gives "A". A zero code ends the string and
        // drops later arguments: fromCharCode(65, 0, 66) gives "A".
        const std::uint32_t c = static_cast<std::uint32_t>(vm.ToInt32(a)) & 0xFFFF;
        if (c == 0) {
            break;
        }
        // Before version 6 a code above 255 makes two single-byte
        // characters, as mbchr does.
        s += CharFromCode(static_cast<std::int32_t>(c), true, vm.Version());
    }
    return Value(s);
}

// valueOf and toString share one function, so both give the receiver's text.
constexpr MethodEntry kPrototypeMethods[] = {
    {"toString", ToStringMethod},
    {"valueOf", ToStringMethod},
    {"charAt", CharAt},
    {"charCodeAt", CharCodeAt},
    {"indexOf", IndexOf},
    {"lastIndexOf", LastIndexOf},
    {"substr", Substr},
    {"substring", Substring},
    {"slice", Slice},
    {"split", Split},
    {"toLowerCase", ToLowerCase},
    {"toUpperCase", ToUpperCase},
    {"concat", Concat},
};

}  // namespace

// The prototype must exist before DefineClass, which receives it. The interpreter keeps both the
// prototype and the constructor. fromCharCode goes on the constructor, not the prototype.
void InstallStringClass(Interpreter& vm) {
    vm.stringProto = vm.NewObject(vm.objectProto);
    Object* ctor = DefineClass(vm, "String", vm.stringProto, StringCall, StringConstruct);
    vm.stringCtor = ctor;
    SetFlags(ctor, {"prototype"}, kDontEnum | kDontDelete);
    InstallMethods(vm, vm.stringProto, kPrototypeMethods);
    vm.Method(ctor, "fromCharCode", FromCharCode);
}

}  // namespace marlin::swf::avm1
