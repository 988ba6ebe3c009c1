// Global functions: ASSetPropFlags, number parsing, escape, intervals.
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/utf8.h"

namespace marlin::swf::avm1 {

namespace {

// flags holds the low three bits and versionFlags the rest. Both are merged into one int so one
// set mask and one clear mask cover them. Clear is applied before set, so a bit in both masks ends
// up set: flags 1 with set 4 and clear 1 gives 4.
void SetFlags(Object* obj, Property& p, int set, int clear) {
    (void)obj;
    // The low three bits of versionFlags are masked off, so only flags supplies them.
    const int all = (p.flags | (p.versionFlags & ~0x7)) & ~clear;
    const int result = all | set;
    p.flags = static_cast<std::uint8_t>(result & 0x7);
    p.versionFlags = static_cast<std::uint16_t>(result & ~0x7);
}

Value ASSetPropFlags(Interpreter& vm, Object*, Args& args) {
    Object* obj = Arg(args, 0).AsObject();
    // With a non-object target or fewer than three arguments, the call does nothing.
    if (!obj || args.size() < 3) {
        return Value();
    }
    const int set = vm.ToInt32(args[2]);
    const int clear = args.size() > 3 ? vm.ToInt32(args[3]) : 0;
    const Value names = args[1];
    // A null list of names means every own property of the object.
    if (names.IsNull()) {
        for (const Property* cp : obj->OwnInOrder()) {
            // The property is looked up again by name to get a mutable Property.
            SetFlags(obj, *obj->FindOwn(cp->name), set, clear);
        }
        return Value();
    }
    std::vector<std::string> list;
    if (Object* a = names.AsObject(); a && a->kind == ObjectKind::Array) {
        for (const Value& v : a->elements) {
            list.push_back(vm.ToString(v));
        }
    } else {
        // Otherwise the names form a comma list that is split without trimming: "a, b" gives "a"
        // and " b". An empty string gives one empty name.
        const std::string text = vm.ToString(names);
        std::size_t start = 0;
        // Using <= lets an empty last piece after a trailing comma be added.
        while (start <= text.size()) {
            const auto comma = text.find(',', start);
            list.push_back(
                text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
    }
    for (const std::string& name : list) {
        // Names that are not own properties are skipped, so inherited members keep their flags.
        if (Property* p = obj->FindOwn(name)) {
            SetFlags(obj, *p, set, clear);
        }
    }
    return Value();
}

Value IsNaN(Interpreter& vm, Object*, Args& args) {
    return Value(std::isnan(vm.ToNumber(Arg(args, 0))));
}

Value IsFinite(Interpreter& vm, Object*, Args& args) {
    return Value(std::isfinite(vm.ToNumber(Arg(args, 0))));
}

Value ParseInt(Interpreter& vm, Object*, Args& args) {
    const std::string s = vm.ToString(Arg(args, 0));
    // A radix of 0 means none was given; an undefined second argument counts as none too.
    int radix = args.size() > 1 && !args[1].IsUndefined() ? vm.ToInt32(args[1]) : 0;
    std::size_t i = 0;
    bool negative = false;
    auto sign = [&] {
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
            negative = s[i] == '-';
            ++i;
        }
    };
    auto hexPrefix = [&](std::size_t at) {
        return at + 1 < s.size() && s[at] == '0' && (s[at + 1] == 'x' || s[at + 1] == 'X');
    };
    // "0x" right at the start is skipped and means radix 16 unless one is
    // given; a sign may follow it. A sign before it stops the number.
    if (hexPrefix(0)) {
        radix = radix == 0 ? 16 : radix;
        // A sign after the prefix is allowed: "0x-1A" skips the prefix, takes the minus and reads
        // 1A, giving -26.
        i = 2;
        sign();
    } else {
        // Leading whitespace turns off both the signed-prefix rejection below and the octal
        // choice: " 0x1A" is read in radix 10 and stops at x, giving 0.
        const bool startsAtOnce = !s.empty() && !std::isspace(static_cast<unsigned char>(s[0]));
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) {
            ++i;
        }
        sign();
        // "-0x1A" starts at once, and its prefix follows the sign, so the answer is NaN.
        if (startsAtOnce && i > 0 && hexPrefix(i)) {
            return Value(std::nan(""));
        }
        // Without a radix, octal digits after a 0 at the very start are
        // octal.
        if (radix == 0) {
            radix = 10;
            // Octal applies only when everything from the 0 to the end is an octal digit: "010"
            // gives 8, "-010" gives -8 and "019" gives 19.
            if (startsAtOnce && i < s.size() && s[i] == '0' &&
                s.find_first_not_of("01234567", i) == std::string::npos) {
                radix = 8;
            }
        }
    }
    // A radix outside 2 to 36, whether given or chosen, gives NaN.
    if (radix < 2 || radix > 36) {
        return Value(std::nan(""));
    }
    double v = 0;
    bool any = false;
    for (; i < s.size(); ++i) {
        const int c = std::tolower(static_cast<unsigned char>(s[i]));
        int d = 99;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (c >= 'a' && c <= 'z') {
            d = c - 'a' + 10;
        }
        // The first character that is not a digit of the radix ends the number: "12px" gives 12.
        if (d >= radix) {
            break;
        }
        v = v * radix + d;
        any = true;
    }
    // With no digit read, as in "-" or "", the answer is NaN.
    if (!any) {
        return Value(std::nan(""));
    }
    return Value(negative ? -v : v);
}

Value ParseFloat(Interpreter& vm, Object*, Args& args) {
    // With no argument at all, the answer is undefined rather than NaN.
    if (args.empty()) {
        return Value();
    }
    const std::string s = vm.ToString(Arg(args, 0));
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) {
        ++i;
    }
    std::size_t j = i;
    // The scan finds the longest prefix shaped like a decimal number, and only that prefix reaches
    // strtod, so forms the scan does not cover are not parsed.
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) {
        ++j;
    }
    bool digits = false;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
        ++j;
        digits = true;
    }
    if (j < s.size() && s[j] == '.') {
        ++j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            ++j;
            digits = true;
        }
    }
    // At least one digit is needed on either side of the point: "." and "-" give NaN, while "-.5"
    // gives -0.5.
    if (!digits) {
        return Value(std::nan(""));
    }
    // An exponent counts only with a digit after it: "1e" and "1e+" both give 1.
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < s.size() && (s[k] == '-' || s[k] == '+')) {
            ++k;
        }
        if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
            while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
                ++k;
            }
            j = k;
        }
    }
    return Value(std::strtod(s.substr(i, j - i).c_str(), nullptr));
}

Value Escape(Interpreter& vm, Object*, Args& args) {
    std::string s = vm.ToString(Arg(args, 0));
    // Before version 6 every character is one byte (Latin-1).
    if (vm.Version() < 6) {
        s = Utf8ToLatin1(s);
    }
    std::string out;
    for (unsigned char c : s) {
        // Only letters and digits pass unchanged: a space becomes %20 and a full stop becomes %2E.
        // From version 6, a non-ASCII character gives one %XX for each of its UTF-8 bytes.
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return Value(out);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The characters of unescaped bytes from version 6: UTF-8, where a byte
// that cannot start a character stands for itself, a broken sequence is
// one replacement character, and 0xF8..0xFF or a cut-off sequence end
// the text.
std::string DecodeUnescapedBytes(const std::string& bytes) {
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // Bytes below 0xC0, including stray continuation bytes, have length 1.
        const std::size_t length = lead < 0xC0   ? 1
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF8 ? 4
                                                 : 0;
        if (length == 0 || i + length > bytes.size()) {
            break;
        }
        if (length == 1) {
            // The byte is re-encoded as a code point, so a lone 0xE9 becomes the character U+00E9.
            out += Utf8Encode(lead);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: for length 2 the mask is 0x1F. C3 A9 then gives
        // (0x03 << 6) | 0x29 = 0xE9.
        std::uint32_t code = lead & (0x7F >> length);
        bool valid = true;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            valid = valid && (c & 0xC0) == 0x80;
            code = (code << 6) | (c & 0x3F);
        }
        out += Utf8Encode(valid ? code : 0xFFFD);
        i += length;
    }
    return out;
}

// %XX gives the byte XX and + a space; a % without two hex digits is
// dropped with what it has read; a zero byte ends the text.
Value Unescape(Interpreter& vm, Object*, Args& args) {
    const std::string s = vm.ToString(Arg(args, 0));
    // Before version 6 an empty string answers undefined, not an empty string.
    if (s.empty() && vm.Version() < 6) {
        return Value();
    }
    // From version 6 the bytes are read as UTF-8 at the end; before, each
    // unescaped byte is a character of its own.
    const bool utf8 = vm.Version() >= 6;
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
            continue;
        }
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        const int high = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
        const int low = high >= 0 && i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        // Skips the hex digits read, so "%Gx" and "%4Gx" both come out as "x".
        i += high < 0 ? 1 : 2;
        if (low < 0) {
            continue;
        }
        const auto byte = static_cast<std::uint32_t>(high * 16 + low);
        // "%00" ends the text there, and anything after it is dropped.
        if (byte == 0) {
            break;
        }
        // From version 6 the raw bytes are gathered and decoded at the end. Earlier, each byte is
        // its own code point, so %E9 gives U+00E9.
        out += utf8 ? std::string(1, static_cast<char>(byte)) : Utf8Encode(byte);
    }
    return Value(utf8 ? DecodeUnescapedBytes(out) : out);
}

Value AddTimer(Interpreter& vm, Args& args, bool once) {
    Interpreter::Timer t{};
    std::size_t next = 0;
    Object* first = Arg(args, 0).AsObject();
    if (!first) {
        return Value();
    }
    // Two call shapes: a function first, as in setInterval(fn, ms, ...), or an object and a method
    // name, as in setInterval(obj, "name", ms, ...). A non-object first argument adds no timer.
    if (first->IsFunction()) {
        t.target = args[0];
        next = 1;
    } else {
        t.target = args[0];
        t.method = vm.ToString(Arg(args, 1));
        next = 2;
    }
    // Without an interval argument, no timer is added and the answer is undefined.
    if (next >= args.size()) {
        return Value();
    }
    t.intervalMs = vm.ToNumber(args[next]);
    // A NaN or negative interval becomes 0.
    if (std::isnan(t.intervalMs) || t.intervalMs < 0) {
        t.intervalMs = 0;
    }
    t.args.assign(args.begin() + static_cast<std::ptrdiff_t>(next + 1), args.end());
    // The first run comes at least 1 ms later, even when the interval is 0.
    t.nextMs = vm.nowMs + std::max(t.intervalMs, 1.0);
    t.once = once;
    // Ids only grow. ClearInterval converts its argument to a number, so "3" matches id 3.
    t.id = vm.nextTimerId++;
    vm.timers.push_back(t);
    return Value(t.id);
}

Value SetInterval(Interpreter& vm, Object*, Args& args) {
    return AddTimer(vm, args, false);
}

Value SetTimeout(Interpreter& vm, Object*, Args& args) {
    return AddTimer(vm, args, true);
}

Value ClearInterval(Interpreter& vm, Object*, Args& args) {
    const double id = vm.ToNumber(Arg(args, 0));
    // Removes every timer with that id; an unknown id does nothing.
    std::erase_if(vm.timers, [&](const Interpreter::Timer& t) { return t.id == id; });
    return Value();
}

Value Nothing(Interpreter&, Object*, Args&) {
    return Value();
}

Value GetVersion(Interpreter&, Object*, Args&) {
    return Value(kPlayerVersion);
}

// clearTimeout shares ClearInterval, since both kinds of timer live in one list.
constexpr MethodEntry kFunctions[] = {
    {"ASSetPropFlags", ASSetPropFlags},
    {"isNaN", IsNaN},
    {"isFinite", IsFinite},
    {"parseInt", ParseInt},
    {"parseFloat", ParseFloat},
    {"escape", Escape},
    {"unescape", Unescape},
    {"setInterval", SetInterval},
    {"clearInterval", ClearInterval},
    {"setTimeout", SetTimeout},
    {"clearTimeout", ClearInterval},
    {"updateAfterEvent", Nothing},
    {"getVersion", GetVersion},
};

}  // namespace

void InstallGlobalFunctions(Interpreter& vm) {
    InstallMethods(vm, vm.global, kFunctions);
    // NaN and Infinity are constants hidden from enumeration.
    vm.Constant(vm.global, "NaN", Value(std::nan("")), kDontEnum);
    vm.Constant(vm.global, "Infinity", Value(INFINITY), kDontEnum);
}

}  // namespace marlin::swf::avm1
