#pragma once
// The built-in classes and global functions, one file each. Every file
// declares its methods in one table near its top and installs them on the
// interpreter's global object.
#include <string>

#include "swf/avm1/interpreter.h"

namespace marlin::swf::avm1 {

void InstallBuiltins(Interpreter& vm);

void InstallObjectClass(Interpreter& vm);
void InstallFunctionClass(Interpreter& vm);
void InstallArrayClass(Interpreter& vm);
void InstallStringClass(Interpreter& vm);
void InstallNumberClass(Interpreter& vm);
void InstallBooleanClass(Interpreter& vm);
void InstallMathObject(Interpreter& vm);
void InstallErrorClass(Interpreter& vm);
void InstallDateClass(Interpreter& vm);
void InstallMovieClipClass(Interpreter& vm);
void InstallGlobalFunctions(Interpreter& vm);
void InstallSystemObjects(Interpreter& vm);
void InstallColorClass(Interpreter& vm);
void InstallTextFormatClass(Interpreter& vm);
void InstallTextFieldClass(Interpreter& vm);
void InstallSelectionObject(Interpreter& vm);
void InstallTextSnapshotClass(Interpreter& vm);
void InstallStyleSheetClass(Interpreter& vm);

// One native method of a table: its name and function.
struct MethodEntry {
    const char* name;
    NativeFn fn;
};

template <std::size_t N>
void InstallMethods(Interpreter& vm, Object* target, const MethodEntry (&table)[N]) {
    for (const MethodEntry& m : table) {
        vm.Method(target, m.name, m.fn);
    }
}

inline Value Arg(const Args& args, std::size_t i) {
    return i < args.size() ? args[i] : Value();
}

// A class: constructor function with `prototype`, and `constructor` on it;
// installed on _global under `name`.
Object* DefineClass(Interpreter& vm, const std::string& name, Object* proto, NativeFn call,
                    NativeFn construct = nullptr);

}  // namespace marlin::swf::avm1
