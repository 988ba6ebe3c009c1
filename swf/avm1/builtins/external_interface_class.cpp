// flash.external.ExternalInterface: there is no page around the player,
// so it is never available and calls go nowhere. The quoting helpers that
// scripts reach directly work on strings as the player's do; an empty or
// missing string gives null.
#include "swf/avm1/builtins/class_kit.h"
#include "swf/avm1/builtins/xml_node.h"

namespace marlin::swf::avm1 {

namespace {

// Replaces characters by their escaped forms; `pairs` lists each
// character with its replacement.
template <std::size_t N>
std::string Replace(const std::string& s, const std::pair<char, const char*> (&pairs)[N]) {
    // Each character is checked against every pair, and one without a pair is copied as is. If a
    // character were listed twice, the later pair would win. For example, a"b with the script
    // pairs becomes a\"b.
    std::string out;
    for (char c : s) {
        const char* with = nullptr;
        for (const auto& [from, to] : pairs) {
            if (c == from) {
                with = to;
            }
        }
        if (with) {
            out += with;
        } else {
            out += c;
        }
    }
    return out;
}

// Both a missing argument and one that converts to the empty string give null. Otherwise convert
// is applied to the first argument's string form.
Value StringOrNull(Interpreter& vm, const Args& args, std::string (*convert)(const std::string&)) {
    if (args.empty()) {
        return Value(Null{});
    }
    const std::string s = vm.ToString(args[0]);
    return s.empty() ? Value(Null{}) : Value(convert(s));
}

// Only double quote, newline and carriage return get escaped forms; every other character passes
// through unchanged.
std::string QuoteForScript(const std::string& s) {
    static constexpr std::pair<char, const char*> kPairs[] = {
        {'"', "\\\""}, {'\n', "\\n"}, {'\r', "\\r"}};
    return Replace(s, kPairs);
}

// Relies on the shared xml helpers, so these static methods escape and unescape exactly as the XML
// classes do.
std::string EscapeMarkup(const std::string& s) {
    return xml::Escape(s);
}

std::string UnescapeMarkup(const std::string& s) {
    return xml::Unescape(s);
}

Value JsQuoteString(Interpreter& vm, Object*, Args& args) {
    return StringOrNull(vm, args, QuoteForScript);
}

Value EscapeXml(Interpreter& vm, Object*, Args& args) {
    return StringOrNull(vm, args, EscapeMarkup);
}

Value UnescapeXml(Interpreter& vm, Object*, Args& args) {
    return StringOrNull(vm, args, UnescapeMarkup);
}

// Stands in for calls that would need a page: addCallback and _addCallback report failure with
// false.
Value False(Interpreter&, Object*, Args&) {
    return Value(false);
}

// The calls that would return a result from the page, and _objectID, give null instead.
Value NullResult(Interpreter&, Object*, Args&) {
    return Value(Null{});
}

}  // namespace

void InstallExternalInterfaceClass(Interpreter& vm) {
    Object* external = PackageObject(vm, {"flash", "external"});
    // The class and its constructor do nothing; all its behaviour sits in the static members added
    // below.
    Object* ctor = MakeClass(vm, external, "ExternalInterface", NoOp, NoOp, 0);
    external->FindOwn("ExternalInterface")->versionFlags = kVersion8;
    AddMethods(vm, ctor,
               {{"_addCallback", False},
                {"_callOut", NullResult},
                {"_escapeXML", EscapeXml},
                {"_evalJS", NullResult},
                {"_initJS", NoOp},
                {"_jsQuoteString", JsQuoteString},
                {"_objectID", NullResult},
                {"_unescapeXML", UnescapeXml}},
               kHiddenConst);
    // The marshalling helpers do nothing. The public addCallback and call answer as their
    // underscore counterparts do, with false and null.
    AddMethods(vm, ctor,
               {{"_argumentsToAS", NoOp},
                {"_argumentsToXML", NoOp},
                {"_arrayToAS", NoOp},
                {"_arrayToJS", NoOp},
                {"_arrayToXML", NoOp},
                {"_callIn", NoOp},
                {"_objectToAS", NoOp},
                {"_objectToJS", NoOp},
                {"_objectToXML", NoOp},
                {"_toAS", NoOp},
                {"_toJS", NoOp},
                {"_toXML", NoOp},
                {"addCallback", False},
                {"call", NullResult}},
               kHiddenConst, true);
    // available has a getter and no setter, and the getter always gives false.
    AddNativeProperty(vm, ctor, "available", False, nullptr, kHidden);
    // The constructor's own links are made hidden constants after installation, replacing whatever
    // flags MakeClass gave them.
    for (const char* name : {"__proto__", "constructor", "prototype"}) {
        if (Property* p = ctor->FindOwn(name)) {
            p->flags = kHiddenConst;
        }
    }
}

}  // namespace marlin::swf::avm1
