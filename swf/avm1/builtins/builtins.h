#pragma once
// The built-in classes and global functions, one file each. Every file
// declares its methods in one table near its top and installs them on the
// interpreter's global object.
#include <initializer_list>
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
void InstallMovieClipDrawing(Interpreter& vm);
void InstallGlobalFunctions(Interpreter& vm);
void InstallSystemObjects(Interpreter& vm);
void InstallInputObjects(Interpreter& vm);
void InstallColorClass(Interpreter& vm);
void InstallButtonClass(Interpreter& vm);
void InstallNativeLookup(Interpreter& vm);
void InstallNativeNumbers(Interpreter& vm);
void InstallOldStringCase(Interpreter& vm);
void InstallTextFormatClass(Interpreter& vm);
void InstallTextFieldClass(Interpreter& vm);
void InstallSelectionObject(Interpreter& vm);
void InstallTextSnapshotClass(Interpreter& vm);
void InstallInertClasses(Interpreter& vm);
void InstallXmlClasses(Interpreter& vm);
void InstallSoundClass(Interpreter& vm);
void InstallLoadVarsClass(Interpreter& vm);
void InstallSharedObjectClass(Interpreter& vm);
void InstallMovieClipLoaderClass(Interpreter& vm);
void InstallNetStreamClasses(Interpreter& vm);
void InstallStageObject(Interpreter& vm);
void InstallPointClass(Interpreter& vm);
void InstallRectangleClass(Interpreter& vm);
void InstallMatrixClass(Interpreter& vm);
void InstallColorTransformClass(Interpreter& vm);
void InstallTransformClass(Interpreter& vm);
void InstallFilterClasses(Interpreter& vm);
void InstallClipFiltersProperty(Interpreter& vm);
void InstallBitmapDataClass(Interpreter& vm);
void InstallBitmapDataLoading(Interpreter& vm);
void InstallClipBitmapMethods(Interpreter& vm);
void InstallExternalInterfaceClass(Interpreter& vm);
void InstallStyleSheetClass(Interpreter& vm);
void InstallPlayerGlobals(Interpreter& vm);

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

// Sets the flags of the own properties named that exist.
inline void SetFlags(Object* o, std::initializer_list<const char*> names, std::uint8_t flags) {
    for (const char* name : names) {
        if (Property* p = o->FindOwn(name)) {
            p->flags = flags;
        }
    }
}

inline Value Arg(const Args& args, std::size_t i) {
    return i < args.size() ? args[i] : Value();
}

// The text of an argument as library methods read it: a String object
// gives the text it holds without asking its methods.
inline std::string TextOf(Interpreter& vm, const Value& v) {
    Object* o = v.AsObject();
    if (o && o->kind == ObjectKind::String && o->primitive.IsString()) {
        return o->primitive.AsString();
    }
    return vm.ToString(v);
}

// A class: constructor function with `prototype`, and `constructor` on it;
// installed on _global under `name`.
Object* DefineClass(Interpreter& vm, const std::string& name, Object* proto, NativeFn call,
                    NativeFn construct = nullptr);

}  // namespace marlin::swf::avm1
