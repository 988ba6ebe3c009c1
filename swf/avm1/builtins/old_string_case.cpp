// ASnative(102, 0) and (102, 1): the case functions of the first players,
// kept by number. They change the ASCII letters only; every other
// character passes through as it is.
#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

namespace {

std::string MapAscii(std::string s, char from, char to, int shift) {
    for (char& c : s) {
        if (c >= from && c <= to) {
            c = static_cast<char>(c + shift);
        }
    }
    return s;
}

Value OldToUpperCase(Interpreter& vm, Object* self, Args&) {
    return Value(MapAscii(vm.ToString(self ? Value(self) : Value()), 'a', 'z', 'A' - 'a'));
}

Value OldToLowerCase(Interpreter& vm, Object* self, Args&) {
    return Value(MapAscii(vm.ToString(self ? Value(self) : Value()), 'A', 'Z', 'a' - 'A'));
}

}  // namespace

void InstallOldStringCase(Interpreter& vm) {
    vm.RegisterNative(102, 0, OldToUpperCase);
    vm.RegisterNative(102, 1, OldToLowerCase);
}

}  // namespace marlin::swf::avm1
