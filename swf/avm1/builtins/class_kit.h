#pragma once
// Small helpers for building the player's library classes the way the
// player lays them out: which functions carry a prototype object of their
// own, the flags of each member, and the broadcaster members some classes
// and objects start with.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

inline constexpr std::uint8_t kHidden = kDontEnum | kDontDelete;  // "hp"
inline constexpr std::uint8_t kHiddenConst = kDontEnum | kDontDelete | kReadOnly;

// A native function that, like a function written in script, has its own
// `prototype` object pointing back at it.
Object* FunctionWithPrototype(Interpreter& vm, NativeFn fn, NativeFn construct = nullptr);

// A class constructor set on `owner` under `name` (flags `ownerFlags`),
// with a fresh prototype object; returns the constructor.
Object* MakeClass(Interpreter& vm, Object* owner, const std::string& name, NativeFn call,
                  NativeFn construct = nullptr, std::uint8_t ownerFlags = kDontEnum);

// Methods on `target`; `withPrototype` makes script-like functions.
void AddMethods(Interpreter& vm, Object* target, std::initializer_list<MethodEntry> methods,
                std::uint8_t flags = kHidden, bool withPrototype = false,
                std::uint16_t versionFlags = 0);

// A property read and written through native functions (either may be
// null: then it reads undefined or ignores writes).
void AddNativeProperty(Interpreter& vm, Object* target, const std::string& name, NativeFn get,
                       NativeFn set, std::uint8_t flags = kHidden);

// Sets the version flags of existing own properties.
void SetVersion(Object* target, std::initializer_list<const char*> names,
                std::uint16_t versionFlags);

// Makes `target` a broadcaster: `_listeners`, addListener and
// removeListener shared with AsBroadcaster, and a broadcastMessage of its own.
void MakeBroadcaster(Interpreter& vm, Object* target, std::uint8_t flags = kHidden);

// A function that does nothing and returns undefined.
Value NoOp(Interpreter& vm, Object* self, Args& args);

// The object a `flash.x.y` package path names, made on demand (a new
// top-level package is seen by movies of version 8 on).
Object* PackageObject(Interpreter& vm, std::initializer_list<const char*> path);

}  // namespace marlin::swf::avm1

namespace marlin::swf::avm1 {

// Calls target.method(args), or the function `target` when `method` is
// empty, with the timers of the next frame: how loads report
// their outcome some time after the script that started them.
void CallLater(Interpreter& vm, const Value& target, const std::string& method, Args args);

// load(url) and sendAndLoad(url, target) of LoadVars and XML: scripts here
// reach no files and no network, so the load is accepted and fails on the
// next frame as for a missing file, with target.onData(undefined).
Value FailingLoad(Interpreter& vm, Object* self, Args& args);
Value FailingSendAndLoad(Interpreter& vm, Object* self, Args& args);

}  // namespace marlin::swf::avm1
