/*
 * Builds the interpreter's global environment: it creates the root Object prototype, the Function
 * prototype and the global object, then runs each Install routine in a fixed order. DefineClass
 * links a constructor and its prototype to each other and publishes the constructor under a global
 * name. The order matters because later installers read what earlier ones left behind. For
 * example, InstallMathObject and InstallInputObjects read the global Object. InstallInputObjects
 * also replaces placeholders on movieClipProto.
 */
#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

// Both links are DontEnum and DontDelete. The global binding is only DontEnum, so scripts can
// overwrite or delete the class name.
Object* DefineClass(Interpreter& vm, const std::string& name, Object* proto, NativeFn call,
                    NativeFn construct) {
    Object* ctor = vm.NewFunction(call, construct);
    ctor->SetOwn("prototype", Value(proto), kDontEnum | kDontDelete);
    proto->SetOwn("constructor", Value(ctor), kDontEnum | kDontDelete);
    vm.global->SetOwn(name, Value(ctor), kDontEnum);
    return ctor;
}

void InstallBuiltins(Interpreter& vm) {
    // The two prototypes everything else hangs from come first.
    vm.objectProto = vm.NewObject(nullptr);
    vm.objectProto->DeleteOwn("__proto__");  // the root of every chain has none
    // Both functionProto and global chain to objectProto, so every lookup from either one ends at
    // the root.
    vm.functionProto = vm.NewObject(vm.objectProto);
    vm.global = vm.NewObject(vm.objectProto);
    InstallObjectClass(vm);
    InstallFunctionClass(vm);
    // Functions made before Function existed get their constructor now.
    vm.functionCtor = vm.Get(vm.global, "Function").AsObject();
    vm.global->FindOwn("Function")->versionFlags = kVersion6;  // version 5 has no Function
    // Only functions without their own constructor are patched. Functions given one explicitly
    // keep it.
    vm.heap_.ForEach([&](Object* o) {
        if (o->IsFunction() && !o->FindOwn("constructor")) {
            o->SetOwn("constructor", Value(vm.functionCtor), kDontEnum | kDontDelete);
        }
    });
    // Everything on Object itself is hidden, permanent and read-only.
    for (const Property* p : vm.objectCtor->OwnInOrder()) {
        // OwnInOrder yields const pointers, so each property is found again by name to get a
        // writable one. This runs right after the Object and Function installers, so only what
        // Object holds at this point is locked.
        vm.objectCtor->FindOwn(p->name)->flags = kDontEnum | kDontDelete | kReadOnly;
    }
    // InstallMovieClipClass must run before InstallInputObjects. The latter swaps in startDrag and
    // stopDrag only if movieClipProto already has them.
    InstallArrayClass(vm);
    InstallStringClass(vm);
    InstallNumberClass(vm);
    InstallBooleanClass(vm);
    InstallMathObject(vm);
    InstallErrorClass(vm);
    InstallDateClass(vm);
    InstallMovieClipClass(vm);
    InstallMovieClipDrawing(vm);
    InstallGlobalFunctions(vm);
    InstallSystemObjects(vm);
    InstallInputObjects(vm);
    InstallColorClass(vm);
    InstallButtonClass(vm);
    InstallTextFormatClass(vm);
    InstallTextFieldClass(vm);
    InstallSelectionObject(vm);
    InstallTextSnapshotClass(vm);
    InstallInertClasses(vm);
    InstallXmlClasses(vm);
    InstallSoundClass(vm);
    InstallLoadVarsClass(vm);
    InstallSharedObjectClass(vm);
    InstallMovieClipLoaderClass(vm);
    InstallNetStreamClasses(vm);
    InstallStageObject(vm);
    InstallPointClass(vm);
    InstallRectangleClass(vm);
    InstallMatrixClass(vm);
    InstallColorTransformClass(vm);
    InstallTransformClass(vm);
    InstallFilterClasses(vm);
    InstallClipFiltersProperty(vm);
    InstallBitmapDataClass(vm);
    InstallBitmapDataLoading(vm);
    InstallClipBitmapMethods(vm);
    InstallExternalInterfaceClass(vm);
    InstallStyleSheetClass(vm);
    InstallOldStringCase(vm);
    InstallPlayerGlobals(vm);
    InstallNativeLookup(vm);
    InstallNativeNumbers(vm);
}

}  // namespace marlin::swf::avm1
