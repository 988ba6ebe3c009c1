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

// ASSetNative(object, a, "name,name,...", start): functions a,start+i under
// the names; a leading digit 6..9 on a name makes it exist only from that
// version on.
Value ASSetNative(Interpreter& vm, Object*, Args& args) {
    Object* target = Arg(args, 0).AsObject();
    if (!target || args.size() < 3) {
        return Value();
    }
    const int a = vm.ToInt32(args[1]);
    const std::string names = vm.ToString(args[2]);
    int b = args.size() > 3 ? vm.ToInt32(args[3]) : 0;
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
            Object* f = NativeFunction(vm, a, b, true);
            vm.Set(target, name, Value(f));
            if (Property* p = target->FindOwn(name)) {
                p->versionFlags = versionFlags;
            }
        }
        ++b;
        start = comma + 1;
    }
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
    vm.Method(vm.global, "ASnative", ASnative);
    vm.Method(vm.global, "ASSetNative", ASSetNative);
}

}  // namespace marlin::swf::avm1
