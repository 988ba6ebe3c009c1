#pragma once
// Helpers shared by the classes of the flash.* packages (geom, filters,
// display): the package objects, methods that look like script functions,
// native accessors, and arithmetic that behaves like the Add2 action.
#include <string>

#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

// _global.flash.<name> (made on first use). The flash object itself is
// hidden from movies before version 8, as the player does.
Object* FlashPackage(Interpreter& vm, const std::string& name);

// A method as the player's own script-written classes have it: enumerable,
// with a prototype object of its own.
Object* ScriptMethod(Interpreter& vm, Object* target, const std::string& name, NativeFn fn);

// A native method that scripts may enumerate, replace and delete.
Object* PlainMethod(Interpreter& vm, Object* target, const std::string& name, NativeFn fn);

// A class whose constructor looks like a script function: its prototype
// is hidden and permanent but writable. Stored on `package` under `name`.
Object* DefinePackageClass(Interpreter& vm, Object* package, const std::string& name, Object* proto,
                           NativeFn call, NativeFn construct);

// A getter/setter pair on `target`, as addProperty makes it.
void NativeAccessor(Interpreter& vm, Object* target, const std::string& name, NativeFn get,
                    NativeFn set);

// a + b as the Add2 action computes it (strings concatenate).
Value ScriptAdd(Interpreter& vm, const Value& a, const Value& b);
// A value as string concatenation converts it (valueOf first).
std::string ConcatString(Interpreter& vm, const Value& v);

// The native accessors of these classes answer only movies of version 8
// and later. Older movies read undefined, and what they set on an instance
// becomes a plain member of it.
inline bool AccessorsLive(const Interpreter& vm) {
    return vm.Version() >= 8;
}
inline void SetAsPlainMember(Object* self, const char* name, const Value& v) {
    self->SetOwn(name, v);
}

// Native state kept in Object::slots: a tag naming the class, then values.
bool HasTag(const Object* o, const char* tag);
void SetTag(Object* o, const char* tag, std::size_t valueCount);

}  // namespace marlin::swf::avm1
