// The numbers of built-in functions that ASnative(a, b) hands out. Each
// entry names where the function already lives, so the table reaches the
// one implementation instead of holding copies.
#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/builtins/xml_node.h"

namespace marlin::swf::avm1 {

namespace {

enum class Part : std::uint8_t { Function, Getter, Setter };

struct NativeNumber {
    int a;
    int b;
    const char* path;  // dotted, from _global
    Part part;
};

constexpr NativeNumber kNumbers[] = {
    {5, 0, "Mouse.show", Part::Function},
    {5, 1, "Mouse.hide", Part::Function},
    {100, 0, "escape", Part::Function},
    {100, 1, "unescape", Part::Function},
    {100, 2, "parseInt", Part::Function},
    {100, 3, "parseFloat", Part::Function},
    {104, 200, "MovieClip.prototype.createTextField", Part::Function},
    {252, 1, "Array.prototype.push", Part::Function},
    {301, 0, "LoadVars.prototype.load", Part::Function},
    {301, 1, "LoadVars.prototype.send", Part::Function},
    {301, 2, "LoadVars.prototype.sendAndLoad", Part::Function},
    {301, 3, "LoadVars.prototype.decode", Part::Function},
    {666, 1, "Stage.scaleMode", Part::Getter},
    {666, 2, "Stage.scaleMode", Part::Setter},
    {666, 3, "Stage.align", Part::Getter},
    {666, 4, "Stage.align", Part::Setter},
    {666, 5, "Stage.width", Part::Getter},
    {666, 7, "Stage.height", Part::Getter},
};

// Follows own properties only, so nothing a movie defines later is found.
const Property* Resolve(Interpreter& vm, const std::string& path) {
    Object* at = vm.global;
    std::size_t start = 0;
    while (at) {
        const std::size_t dot = path.find('.', start);
        const Property* p = at->FindOwn(path.substr(start, dot - start));
        if (!p || dot == std::string::npos) {
            return p;
        }
        at = p->value.AsObject();
        start = dot + 1;
    }
    return nullptr;
}

// ASnative(100, 5): the text with XML's special characters as entities.
Value XmlEscape(Interpreter& vm, Object*, Args& args) {
    if (args.empty()) {
        return Value();
    }
    return Value(xml::Escape(vm.ToString(Arg(args, 0))));
}

}  // namespace

void InstallNativeNumbers(Interpreter& vm) {
    vm.RegisterNative(100, 5, XmlEscape);
    for (const NativeNumber& n : kNumbers) {
        const Property* p = Resolve(vm, n.path);
        if (!p) {
            continue;
        }
        const Object* f = n.part == Part::Getter   ? p->getter
                          : n.part == Part::Setter ? p->setter
                                                   : p->value.AsObject();
        if (f && f->native) {
            vm.RegisterNative(n.a, n.b, f->native, f->nativeConstruct);
        }
    }
}

}  // namespace marlin::swf::avm1
