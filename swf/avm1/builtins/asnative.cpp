// ASnative and ASSetNative: built-in functions found by number.
#include <cctype>

#include "swf/avm1/activation.h"
#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

namespace {

// A function by a number the player has nothing for: callable, does nothing.
Value Nothing(Interpreter&, Object*, Args&) {
    return Value();
}

// A new function object every time, as scripts can tell apart.
Object* NativeFunction(Interpreter& vm, int a, int b, bool orNothing) {
    const auto it = vm.nativeTable.find(a * 65536 + b);
    if (it == vm.nativeTable.end() && !orNothing) {
        return nullptr;
    }
    if (it == vm.nativeTable.end()) {
        return vm.NewFunction(Nothing);
    }
    const auto construct = vm.nativeConstructTable.find(it->first);
    return vm.NewFunction(it->second,
                          construct == vm.nativeConstructTable.end() ? nullptr : construct->second);
}

Value ASnative(Interpreter& vm, Object*, Args& args) {
    if (args.size() < 2) {
        return Value();
    }
    const double a = vm.ToNumber(args[0]);
    const double b = vm.ToNumber(args[1]);
    if (!(a >= 0 && a < 65536 && b >= 0 && b < 65536)) {
        return Value();
    }
    Object* f = NativeFunction(vm, static_cast<int>(a), static_cast<int>(b), true);
    return f ? Value(f) : Value();
}

// ASconstructor(a, b): the native function a,b made a class, with a
// prototype object of its own.
Value ASconstructor(Interpreter& vm, Object*, Args& args) {
    const Value fn = ASnative(vm, nullptr, args);
    if (Object* f = fn.AsObject()) {
        Object* proto = vm.NewObject();
        proto->SetOwn("constructor", fn, kDontEnum | kDontDelete);
        f->SetOwn("prototype", Value(proto), kDontEnum | kDontDelete);
    }
    return fn;
}

// Calls `each(name, versionFlags, b)` for the names of a list like
// "name,7name,..." with b counting up from `b` by `step`; a leading digit
// 6..9 on a name makes it exist only from that version on.
template <class F>
void ForEachNativeName(const std::string& names, int b, int step, F each) {
    std::size_t start = 0;
    while (start <= names.size()) {
        std::size_t comma = names.find(',', start);
        if (comma == std::string::npos) {
            comma = names.size();
        }
        std::string name = names.substr(start, comma - start);
        std::uint16_t versionFlags = 0;
        if (name.size() > 1 && name[0] >= '6' && name[0] <= '9') {
            constexpr std::uint16_t kByVersion[] = {kVersion6, kVersion7, kVersion8, 0x2000};
            versionFlags = kByVersion[name[0] - '6'];
            name.erase(0, 1);
        }
        if (!name.empty()) {
            each(name, versionFlags, b);
        }
        b += step;
        start = comma + 1;
    }
}

// ASSetNative(object, a, "name,name,...", start): functions a,start+i under
// the names.
Value ASSetNative(Interpreter& vm, Object*, Args& args) {
    Object* target = Arg(args, 0).AsObject();
    if (!target || args.size() < 3) {
        return Value();
    }
    const int a = vm.ToInt32(args[1]);
    const int first = args.size() > 3 ? vm.ToInt32(args[3]) : 0;
    ForEachNativeName(vm.ToString(args[2]), first, 1,
                      [&](const std::string& name, std::uint16_t versionFlags, int b) {
                          Object* f = NativeFunction(vm, a, b, true);
                          vm.Set(target, name, Value(f));
                          if (Property* p = target->FindOwn(name)) {
                              p->versionFlags = versionFlags;
                          }
                      });
    return Value();
}

// ASSetNativeAccessor(object, a, "name,...", start): properties whose
// getter is a,b and setter a,b+1, two numbers per name.
Value ASSetNativeAccessor(Interpreter& vm, Object*, Args& args) {
    Object* target = Arg(args, 0).AsObject();
    if (!target || args.size() < 3) {
        return Value();
    }
    const int a = vm.ToInt32(args[1]);
    const int first = args.size() > 3 ? vm.ToInt32(args[3]) : 0;
    ForEachNativeName(vm.ToString(args[2]), first, 2,
                      [&](const std::string& name, std::uint16_t versionFlags, int b) {
                          Object* getter = NativeFunction(vm, a, b, true);
                          Object* setter = NativeFunction(vm, a, b + 1, true);
                          Property* p = target->FindOwn(name);
                          if (!p) {
                              p = &target->SetOwn(name, Value());
                          }
                          p->getter = getter;
                          p->setter = setter;
                          p->versionFlags = versionFlags;
                      });
    return Value();
}

// ASnative(2, 0): whether the script function running now was called by
// `new`.
Value IsConstructing(Interpreter& vm, Object*, Args&) {
    for (auto it = vm.running.rbegin(); it != vm.running.rend(); ++it) {
        if ((*it)->isFunction) {
            return Value((*it)->constructing);
        }
    }
    return Value(false);
}

}  // namespace

void InstallNativeLookup(Interpreter& vm) {
    vm.RegisterNative(2, 0, IsConstructing);
    // ASnative and ASconstructor are functions with nothing of their own,
    // not even a __proto__.
    constexpr MethodEntry kBare[] = {{"ASnative", ASnative}, {"ASconstructor", ASconstructor}};
    for (const MethodEntry& m : kBare) {
        Object* f = vm.Method(vm.global, m.name, m.fn);
        for (const char* own : {"__proto__", "constructor"}) {
            f->FindOwn(own)->flags = 0;
            f->DeleteOwn(own);
        }
    }
    vm.Method(vm.global, "ASSetNative", ASSetNative);
    vm.Method(vm.global, "ASSetNativeAccessor", ASSetNativeAccessor);
}

}  // namespace marlin::swf::avm1
