#pragma once
// Script objects: properties with flags, getters and setters, a prototype
// link, and the extra state of the built-in kinds (functions, arrays,
// wrapped primitives, movie clips). Objects live on the interpreter's heap
// and point at each other with plain pointers; the heap frees what is no
// longer reachable.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "swf/avm1/value.h"

namespace marlin::swf {
struct SpriteState;
}

namespace marlin::swf::avm1 {

class Interpreter;

enum PropertyFlag : std::uint8_t {
    kDontEnum = 1,
    kDontDelete = 2,
    kReadOnly = 4,
};

// Version bits of ASSetPropFlags: the property exists only for movies of
// that version or later.
constexpr std::uint16_t kVersion6 = 0x80;
constexpr std::uint16_t kVersion7 = 0x400;
constexpr std::uint16_t kVersion8 = 0x1000;

struct Property {
    std::string name;  // as first set
    Value value;
    Object* getter = nullptr;  // addProperty
    Object* setter = nullptr;
    std::uint8_t flags = 0;
    // Visibility by version (ASSetPropFlags bits above 4): hidden from
    // movies older than the version the flag names.
    std::uint16_t versionFlags = 0;
    std::uint64_t order = 0;  // creation order, for enumeration
};

// Property names compare without regard to case in movies before version 7.
struct NameHash {
    bool caseSensitive = true;
    std::size_t operator()(const std::string& s) const;
};
struct NameEqual {
    bool caseSensitive = true;
    bool operator()(const std::string& a, const std::string& b) const;
};
bool SameName(const std::string& a, const std::string& b, bool caseSensitive);

using Args = std::vector<Value>;
using NativeFn = Value (*)(Interpreter& vm, Object* self, Args& args);

// A function defined by DefineFunction or DefineFunction2.
struct ScriptFunction {
    std::string name;
    std::vector<std::pair<int, std::string>> params;  // register (0: none), name
    int registerCount = 0;
    std::uint16_t flags = 0;  // DefineFunction2 preload/suppress flags
    bool version2 = false;
    const std::uint8_t* code = nullptr;  // the body, inside the movie's bytes
    std::size_t size = 0;
    std::vector<Object*> scope;  // the chain it was defined in
    std::shared_ptr<const std::vector<std::string>> constants;
    std::weak_ptr<SpriteState> target;  // the clip it was defined on
};

enum class ObjectKind : std::uint8_t {
    Plain,
    Function,
    Array,
    String,
    Number,
    Boolean,
    Date,
    Error,
    MovieClip,
    Super,
    Activation,  // locals of a function call
    TextFormat,  // its values live in `slots`
};

class Object {
  public:
    Object(ObjectKind kind, bool caseSensitive);

    ObjectKind kind;
    // The prototype link. Scripts see it as the property __proto__ (hidden,
    // permanent), which SetProto keeps in step.
    Object* proto = nullptr;
    void SetProto(Object* p);

    // Own properties.
    Property* FindOwn(const std::string& name);
    const Property* FindOwn(const std::string& name) const;
    // Adds or replaces the value of an own property, keeping its flags.
    Property& SetOwn(const std::string& name, Value value, std::uint8_t flags = 0);
    bool DeleteOwn(const std::string& name);
    // Own property names in enumeration order (newest first).
    std::vector<const Property*> OwnInOrder() const;
    std::size_t OwnCount() const { return properties_.size(); }

    // Functions.
    NativeFn native = nullptr;
    NativeFn nativeConstruct = nullptr;  // when `new` differs from a call
    std::shared_ptr<ScriptFunction> script;
    bool IsFunction() const { return native || script; }

    // Arrays keep their elements apart from named properties.
    std::vector<Value> elements;

    // Wrapped primitive of String, Number, Boolean and Date objects.
    Value primitive;

    // Movie clips: the display object this stands for, and its target path
    // for finding the clip again when it is gone.
    std::weak_ptr<SpriteState> clip;
    std::string clipPath;

    // super: the object whose prototype chain methods are looked up in,
    // and the `this` they run with.
    Object* superThis = nullptr;

    // watch(): callbacks by property name.
    std::unordered_map<std::string, std::pair<Object*, Value>, NameHash, NameEqual> watchers;

    // Native classes keep small state of their own (Color's target, ...).
    std::vector<Value> slots;
    // ... and larger native state (a BitmapData's pixels).
    std::shared_ptr<void> nativeState;

    bool marked = false;

  private:
    std::unordered_map<std::string, Property, NameHash, NameEqual> properties_;
    std::uint64_t nextOrder_ = 0;

    friend class Heap;
};

// Gives an array its own `length` (hidden, permanent). The property holds
// undefined while the length follows the elements.
void AddArrayLength(Object* array);

// Owns every object; collects those not reachable from the roots given.
class Heap {
  public:
    explicit Heap(bool caseSensitive) : caseSensitive_(caseSensitive) {}
    Object* New(ObjectKind kind);
    std::size_t Size() const { return objects_.size(); }
    template <class F>
    void ForEach(F f) {
        for (auto& o : objects_) {
            f(o.get());
        }
    }
    // Mark from `roots` (and what they reach), free the rest.
    void Collect(const std::vector<Object*>& roots);
    static void MarkValue(const Value& v, std::vector<Object*>& work);

  private:
    bool caseSensitive_;
    std::vector<std::unique_ptr<Object>> objects_;
};

}  // namespace marlin::swf::avm1
