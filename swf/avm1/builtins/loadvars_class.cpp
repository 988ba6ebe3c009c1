// LoadVars: name/value pairs in URL encoding. There is no network and no
// file access from scripts here, so every load fails the way a missing
// file does: onData(undefined) on the next frame, then onLoad(false).
#include "swf/avm1/builtins/class_kit.h"
#include "swf/avm1/builtins/request_headers.h"

namespace marlin::swf::avm1 {

namespace {

// Returns -1 for any character that is not a hex digit, and UrlDecode relies on this to leave bad
// escapes alone.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Only %XX sequences are decoded; '+' stays as it is. For example, "a%41b" gives "aAb", while "%4"
// and "%zz" are copied through unchanged.
std::string UrlDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The bound check needs both hex digits inside the string, so a '%' in one of the last two
        // places is copied literally.
        if (s[i] == '%' && i + 2 < s.size() + 0 && HexDigit(s[i + 1]) >= 0 &&
            HexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

Value LoadVarsCall(Interpreter&, Object*, Args&) {
    return Value();
}

// Returns false with no argument and undefined after decoding. Each value is stored as a string,
// and a repeated name keeps its last value.
Value Decode(Interpreter& vm, Object* self, Args& args) {
    if (!self) {
        return Value();
    }
    if (args.empty()) {
        return Value(false);
    }
    const std::string text = vm.ToString(args[0]);
    std::size_t start = 0;
    // Using <= handles an empty text or a trailing '&' as one more empty pair, which the
    // empty-name check then skips. For example, "a=1&b&" sets a to "1" and b to "".
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string pair = text.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        const std::string name = UrlDecode(pair.substr(0, eq));
        const std::string value =
            eq == std::string::npos ? std::string() : UrlDecode(pair.substr(eq + 1));
        if (!name.empty()) {
            vm.Set(self, name, Value(value));
        }
        start = end + 1;
    }
    return Value();
}

// name=value pairs of every listed member, each escaped by the script-visible
// escape function and collected with the array's push, as scripts may
// replace either.
Value ToQueryString(Interpreter& vm, Object* self, Args&) {
    // The escape function is looked up once, before the loop. It is then called with no this for
    // each name and value.
    if (!self) {
        return Value();
    }
    Args none;
    // The list is built with the global Array as it stands at call time, so a script that replaced
    // Array gets its own object here.
    Value list = vm.Construct(vm.Get(vm.global, "Array"), none);
    const Value escape = vm.Get(vm.global, "escape");
    for (const std::string& name : vm.EnumerableNames(self)) {
        Args a{Value(name)};
        const std::string key = vm.ToString(vm.Call(escape, nullptr, a));
        Args b{vm.Get(self, name)};
        const std::string value = vm.ToString(vm.Call(escape, nullptr, b));
        Args item{Value(key + "=" + value)};
        vm.CallMethod(list, "push", item);
        // This stops at the first aborted script call, so a throwing escape or push ends the whole
        // conversion.
        if (vm.Aborted()) {
            return Value();
        }
    }
    Args sep{Value("&")};
    return vm.CallMethod(list, "join", sep);
}

// A load failure (undefined) calls onLoad(false) and leaves loaded untouched. Data is decoded
// through the object's own decode method, then loaded is set, and only then is onLoad(true)
// called.
Value OnData(Interpreter& vm, Object* self, Args& args) {
    if (!self) {
        return Value();
    }
    const Value src = Arg(args, 0);
    if (src.IsUndefined()) {
        Args a{Value(false)};
        vm.CallMethod(Value(self), "onLoad", a);
        return Value();
    }
    Args d{src};
    vm.CallMethod(Value(self), "decode", d);
    vm.Set(self, "loaded", Value(true));
    Args a{Value(true)};
    vm.CallMethod(Value(self), "onLoad", a);
    return Value();
}

Value BytesLoaded(Interpreter& vm, Object* self, Args&) {
    return self ? vm.Get(self, "_bytesLoaded") : Value();
}

Value BytesTotal(Interpreter& vm, Object* self, Args&) {
    return self ? vm.Get(self, "_bytesTotal") : Value();
}

Value False(Interpreter&, Object*, Args&) {
    return Value(false);
}

}  // namespace

void InstallLoadVarsClass(Interpreter& vm) {
    Object* ctor = MakeClass(vm, vm.global, "LoadVars", LoadVarsCall, LoadVarsCall);
    Object* proto = vm.Get(ctor, "prototype").AsObject();
    AddMethods(vm, proto,
               {{"decode", Decode},
                {"load", FailingLoad},
                {"send", False},
                {"sendAndLoad", FailingSendAndLoad}});
    AddMethods(vm, proto,
               {{"addRequestHeader", AddRequestHeader},
                {"getBytesLoaded", BytesLoaded},
                {"getBytesTotal", BytesTotal},
                {"onData", OnData},
                {"onLoad", NoOp},
                {"toString", ToQueryString}},
               kHidden, true);
    proto->SetOwn("contentType", Value("application/x-www-form-urlencoded"), kHidden);
    // Marks every own property the prototype has at this point as version 6. This covers both
    // method groups and contentType, so version 5 movies see none of them.
    for (const Property* p : proto->OwnInOrder()) {
        proto->FindOwn(p->name)->versionFlags = kVersion6;
    }
}

}  // namespace marlin::swf::avm1
