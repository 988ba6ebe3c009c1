#include "swf/avm1/interpreter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "swf/avm1/activation.h"
#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/utf8.h"

namespace marlin::swf::avm1 {

const char* RunStatusText(RunStatus status) {
    switch (status) {
        case RunStatus::Ok:
            return "ok";
        case RunStatus::TimeLimit:
            return "script ran too long";
        case RunStatus::RecursionLimit:
            return "calls nested too deep";
        case RunStatus::PrototypeLimit:
            return "prototype chain too long";
        case RunStatus::GrowthLimit:
            return "script data grew too large";
        case RunStatus::BadAction:
            return "damaged action";
    }
    return "?";
}

Interpreter::Interpreter(int swfVersion, ClipHost& host, Limits limits)
    : version_(swfVersion), host_(host), limits_(limits), heap_(swfVersion >= 7) {
    InstallBuiltins(*this);
    BeginFrame();
}

Interpreter::~Interpreter() = default;

void Interpreter::BeginFrame() {
    deadline_ = std::chrono::steady_clock::now() + limits_.timePerRun;
    // Calls nested too deep stop the movie's scripts for good, as the
    // player does; other limits end only the scripts of that frame.
    if (abort_ != RunStatus::RecursionLimit && abort_ != RunStatus::PrototypeLimit) {
        abort_ = RunStatus::Ok;
    }
}

// --- Conversions ---------------------------------------------------------

namespace {

// The primitive of a value where a number is wanted: what valueOf gives,
// for dates too (which prefer toString everywhere else); an object without
// valueOf converts like undefined.
Value NumberPrimitive(Interpreter& vm, const Value& v) {
    Object* o = v.AsObject();
    if (!o) {
        return v;
    }
    const Value f = vm.Get(o, "valueOf");
    if (!f.AsObject() || !f.AsObject()->IsFunction()) {
        return Value();
    }
    Args none;
    return vm.Call(f, o, none);
}

// What valueOf gives, or the object itself when it has none.
Value ValueOfPrimitive(Interpreter& vm, const Value& v) {
    Object* o = v.AsObject();
    const Value f = vm.Get(o, "valueOf");
    if (!f.AsObject() || !f.AsObject()->IsFunction()) {
        return v;
    }
    Args none;
    return vm.Call(f, o, none);
}

}  // namespace

double Interpreter::ToNumber(const Value& v) {
    if (v.IsNumber()) {
        return v.AsNumber();
    }
    if (v.IsBool()) {
        return v.AsBool() ? 1 : 0;
    }
    if (v.IsNullish()) {
        return version_ >= 7 ? std::nan("") : 0.0;
    }
    if (v.IsString()) {
        return StringToNumber(v.AsString(), version_);
    }
    Object* o = v.AsObject();
    if (o->kind == ObjectKind::MovieClip) {
        return std::nan("");
    }
    const Value p = NumberPrimitive(*this, v);
    if (p.IsObject()) {
        // Functions count as 0 before version 6.
        return version_ < 6 && p.AsObject()->IsFunction() ? 0.0 : std::nan("");
    }
    return ToNumber(p);
}

std::string Interpreter::ToString(const Value& v) {
    if (v.IsString()) {
        return v.AsString();
    }
    if (v.IsNumber()) {
        return NumberToString(v.AsNumber());
    }
    if (v.IsBool()) {
        return v.AsBool() ? "true" : "false";
    }
    if (v.IsUndefined()) {
        return version_ >= 7 ? "undefined" : "";
    }
    if (v.IsNull()) {
        return "null";
    }
    Object* o = v.AsObject();
    // A String object gives the text it holds, whatever its methods say.
    if (o->kind == ObjectKind::String && o->primitive.IsString()) {
        return o->primitive.AsString();
    }
    if (o->kind == ObjectKind::MovieClip) {
        if (SpriteState* clip = ClipOf(v)) {
            // A clip gone from every list, with nothing now at its path,
            // prints as nothing.
            if (clip->removed && !OnStage(*clip)) {
                return "";
            }
            return TargetPath(*clip);
        }
        return "";
    }
    // toString decides; an object without one, or whose toString gives no
    // string, prints its type.
    const Value f = Get(o, "toString");
    if (!f.AsObject() || !f.AsObject()->IsFunction()) {
        return o->IsFunction() ? "[type Function]" : "[type Object]";
    }
    // super converts with the methods of the classes above, on this.
    Object* self = o->kind == ObjectKind::Super && o->superThis ? o->superThis : o;
    Args none;
    const Value r = Call(f, self, none);
    if (r.IsString()) {
        return r.AsString();
    }
    return o->IsFunction() ? "[type Function]" : "[type Object]";
}

bool Interpreter::ToBoolean(const Value& v) const {
    if (v.IsBool()) {
        return v.AsBool();
    }
    if (v.IsNumber()) {
        const double n = v.AsNumber();
        return !std::isnan(n) && n != 0;
    }
    if (v.IsString()) {
        if (version_ >= 7) {
            return !v.AsString().empty();
        }
        const double n = StringToNumber(v.AsString(), version_);
        return !std::isnan(n) && n != 0;
    }
    if (v.IsObject()) {
        return true;
    }
    return false;
}

Value Interpreter::ToPrimitive(const Value& v, bool preferString) {
    Object* o = v.AsObject();
    if (!o) {
        return v;
    }
    // The player asks one method only: toString for strings (and for
    // dates from version 6 on), valueOf otherwise; an object it returns
    // stays an object.
    if (o->kind == ObjectKind::Date && version_ >= 6) {
        preferString = true;
    }
    if (o->kind == ObjectKind::MovieClip) {
        return v;  // a clip converts without asking its methods
    }
    const Value f = Get(o, preferString ? "toString" : "valueOf");
    if (f.AsObject() && f.AsObject()->IsFunction()) {
        Args none;
        // super converts with the methods of the classes above, on this.
        Object* self = o->kind == ObjectKind::Super && o->superThis ? o->superThis : o;
        return Call(f, self, none);
    }
    return v;
}

Object* Interpreter::ToObject(const Value& v) {
    if (Object* o = v.AsObject()) {
        return o;
    }
    if (v.IsNullish()) {
        return nullptr;
    }
    Object* o = nullptr;
    if (v.IsString()) {
        o = heap_.New(ObjectKind::String);
        o->SetProto(stringProto);
    } else if (v.IsNumber()) {
        o = heap_.New(ObjectKind::Number);
        o->SetProto(numberProto);
    } else {
        o = heap_.New(ObjectKind::Boolean);
        o->SetProto(booleanProto);
    }
    o->primitive = v;
    // A number or boolean becomes an object as `new` would make it, with
    // the constructor links of its own.
    if (!v.IsString()) {
        const Property* c = o->proto ? o->proto->FindOwn("constructor") : nullptr;
        if (c) {
            o->SetOwn("__constructor__", c->value, kDontEnum).versionFlags = kVersion6;
            if (version_ < 7) {
                o->SetOwn("constructor", c->value, kDontEnum);
            }
        }
    }
    return o;
}

std::string Interpreter::TypeOf(const Value& v) const {
    if (v.IsUndefined()) {
        return "undefined";
    }
    if (v.IsNull()) {
        return "null";
    }
    if (v.IsBool()) {
        return "boolean";
    }
    if (v.IsNumber()) {
        return "number";
    }
    if (v.IsString()) {
        return "string";
    }
    Object* o = v.AsObject();
    if (o->kind == ObjectKind::MovieClip) {
        // Edit texts are objects while they live; a reference to one that
        // is gone reads as a clip.
        const SpriteState* c = const_cast<Interpreter*>(this)->ClipOf(v);
        return c && c->textField && !c->removed ? "object" : "movieclip";
    }
    return o->IsFunction() ? "function" : "object";
}

bool Interpreter::StrictEquals(const Value& a, const Value& b) {
    if (a.IsNumber() && b.IsNumber()) {
        return SameNumber(a.AsNumber(), b.AsNumber());
    }
    return a == b;
}

bool Interpreter::LooseEquals(const Value& a, const Value& b) {
    if (version_ <= 5) {
        return LooseEqualsVersion5(a, b);
    }
    if (a.IsNullish() && b.IsNullish()) {
        return true;
    }
    if (a.IsNullish() || b.IsNullish()) {
        return false;
    }
    if (a.IsNumber() && b.IsNumber()) {
        return SameNumber(a.AsNumber(), b.AsNumber());
    }
    if (a.IsString() && b.IsString()) {
        return a.AsString() == b.AsString();
    }
    if (a.IsBool() && b.IsBool()) {
        return a.AsBool() == b.AsBool();
    }
    if (a.IsObject() && b.IsObject()) {
        return SameObject(a.AsObject(), b.AsObject());
    }
    if (a.IsNumber() && b.IsString()) {
        return a.AsNumber() == ToNumber(b);
    }
    if (a.IsString() && b.IsNumber()) {
        return ToNumber(a) == b.AsNumber();
    }
    if (a.IsBool()) {
        return LooseEquals(Value(a.AsBool() ? 1.0 : 0.0), b);
    }
    if (b.IsBool()) {
        return LooseEquals(a, Value(b.AsBool() ? 1.0 : 0.0));
    }
    // Dates compare by valueOf, as other objects do.
    auto primitive = [&](const Value& v) {
        return v.AsObject()->kind == ObjectKind::Date ? ValueOfPrimitive(*this, v) : ToPrimitive(v);
    };
    if (a.IsObject()) {
        const Value p = primitive(a);
        return !p.IsObject() && LooseEquals(p, b);
    }
    if (b.IsObject()) {
        const Value p = primitive(b);
        return !p.IsObject() && LooseEquals(a, p);
    }
    return false;
}

bool Interpreter::SameObject(Object* a, Object* b) {
    if (a == b) {
        return true;
    }
    if (a->kind != ObjectKind::MovieClip || b->kind != ObjectKind::MovieClip) {
        return false;
    }
    // References to clips are equal when they find the same clip now; two
    // that find none (their clips are gone) are equal too.
    SpriteState* x = ClipOf(Value(a));
    SpriteState* y = ClipOf(Value(b));
    if (x && x->removed) {
        x = nullptr;
    }
    if (y && y->removed) {
        y = nullptr;
    }
    return x == y;
}

Value Interpreter::LessThan(const Value& a, const Value& b) {
    const Value pa = NumberPrimitive(*this, a);
    const Value pb = NumberPrimitive(*this, b);
    if (pa.IsString() && pb.IsString()) {
        return Value(pa.AsString() < pb.AsString());
    }
    const double x = ToNumber(pa);
    const double y = ToNumber(pb);
    if (std::isnan(x) || std::isnan(y)) {
        return Value();
    }
    return Value(x < y);
}

// --- Objects -------------------------------------------------------------

Object* Interpreter::NewObject(Object* proto) {
    Object* o = heap_.New(ObjectKind::Plain);
    if (proto) {
        o->SetProto(proto);
    }
    return o;
}

Object* Interpreter::NewArray(std::vector<Value> elements) {
    Object* o = heap_.New(ObjectKind::Array);
    // An array takes the prototype of the Array there is now: a script may
    // have replaced Array, or deleted it (then the array has none).
    Object* proto = arrayProto;
    if (global) {
        const Property* p = global->FindOwn("Array");
        Object* ctor = p ? p->value.AsObject() : nullptr;
        const Property* pp = ctor ? ctor->FindOwn("prototype") : nullptr;
        proto = pp ? pp->value.AsObject() : nullptr;
    }
    o->SetProto(proto);
    if (const Property* c = proto ? proto->FindOwn("constructor") : nullptr) {
        o->SetOwn("constructor", c->value, kDontEnum | kDontDelete);
    }
    AddArrayLength(o);
    o->elements = std::move(elements);
    return o;
}

Value Interpreter::CurrentPrototype(const std::string& className) {
    const Property* p = global ? global->FindOwn(className) : nullptr;
    Object* ctor = p ? p->value.AsObject() : nullptr;
    const Property* pp = ctor ? ctor->FindOwn("prototype") : nullptr;
    return pp ? pp->value : Value();
}

void Interpreter::LinkPrototype(Object* o, const Value& proto) {
    o->proto = proto.AsObject();
    o->SetOwn("__proto__", proto, kDontEnum | kDontDelete);
}

Object* Interpreter::NewFunction(NativeFn fn, NativeFn construct) {
    Object* f = heap_.New(ObjectKind::Function);
    f->SetProto(functionProto);
    // Version 5 movies do not see a function's __proto__ (the link holds).
    f->FindOwn("__proto__")->versionFlags = kVersion6;
    if (functionCtor) {
        f->SetOwn("constructor", Value(functionCtor), kDontEnum | kDontDelete);
    }
    f->native = fn;
    f->nativeConstruct = construct;
    return f;
}

Object* Interpreter::NewError(const std::string& message) {
    Object* e = NewObject(errorProto);
    e->kind = ObjectKind::Error;
    e->SetOwn("message", Value(message));
    return e;
}

Object* Interpreter::Method(Object* target, const std::string& name, NativeFn fn) {
    Object* f = NewFunction(fn);
    target->SetOwn(name, Value(f), kDontEnum | kDontDelete);
    return f;
}

void Interpreter::Constant(Object* target, const std::string& name, Value v, std::uint8_t flags) {
    target->SetOwn(name, std::move(v), flags);
}

Object* Interpreter::ClipObject(SpriteState& clip) {
    if (!clip.scriptObject) {
        Object* o = heap_.New(ObjectKind::MovieClip);
        Object* proto = clip.textField && textFieldProto ? textFieldProto : nullptr;
        if (!proto) {
            // A clip takes the prototype of the MovieClip class there is now.
            proto = CurrentPrototype("MovieClip").AsObject();
        }
        o->SetProto(proto ? proto : movieClipProto);
        DisplayObject* place = host_.PlaceOf(clip);
        if (place && place->sprite.get() == &clip) {
            o->clip = place->sprite;
        } else if (&clip == host_.Root()) {
            o->slots = {Value(true)};  // marks the root, which has no place
            // Movies read the player's version from the root.
            o->SetOwn("$version", Value(kPlayerVersion));
        }
        clip.scriptObject = o;
        o->clipPath = TargetPath(clip);
    }
    return clip.scriptObject;
}

SpriteState& Interpreter::RootOf(SpriteState& clip) {
    if (version_ < 7) {
        return *host_.Root();  // _lockroot came with version 7
    }
    int guard = 0;
    for (SpriteState* c = &clip; c && guard < 1000; c = c->Parent(), ++guard) {
        const Property* lock = c->scriptObject ? c->scriptObject->FindOwn("_lockroot") : nullptr;
        if (lock && !lock->getter && ToBoolean(lock->value)) {
            return *c;
        }
    }
    return *host_.Root();
}

bool Interpreter::OnStage(SpriteState& clip) {
    SpriteState* c = &clip;
    for (int guard = 0; c->Parent() && guard < 1000; c = c->Parent(), ++guard) {
        if (!host_.PlaceOf(*c)) {
            return false;
        }
    }
    return c == host_.Root();
}

SpriteState* Interpreter::ClipOf(const Value& v) {
    Object* o = v.AsObject();
    if (!o || o->kind != ObjectKind::MovieClip) {
        return nullptr;
    }
    if (o->slots.size() == 1 && o->slots[0].IsBool()) {
        return host_.Root();  // the root clip's object has no weak link
    }
    auto clip = o->clip.lock();
    if (clip && !clip->removed) {
        return clip.get();
    }
    // A reference to a clip that is gone finds what now stands at its path
    // (a clip made again under the same name); failing that, a removed clip
    // still answers until its last reference goes.
    if (!o->clipPath.empty()) {
        if (SpriteState* again = FindClip(host_.Root(), o->clipPath); again && !again->removed) {
            return again;
        }
    }
    return clip.get();
}

Object* Interpreter::ProtoOf(Object* o) const {
    // A __proto__ marked for a newer version ends the chain, but the player
    // checks only the next version's bit (version 5: every version bit).
    const Property* p = o->FindOwn("__proto__");
    if (!p) {
        return nullptr;  // a deleted __proto__ (the link may stay for lookups)
    }
    if (p->versionFlags == 0) {
        return o->proto;
    }
    std::uint16_t hiding = 0;
    switch (version_) {
        case 6:
            hiding = kVersion7;
            break;
        case 7:
            hiding = kVersion8;
            break;
        case 8:
            hiding = 0x2000;
            break;
        default:
            hiding = version_ < 6 ? (kVersion6 | kVersion7 | kVersion8 | 0x2000) : 0;
            break;
    }
    return (p->versionFlags & hiding) ? nullptr : o->proto;
}

bool Interpreter::VisibleToVersion(const Property& p) const {
    if (p.versionFlags == 0) {
        return true;
    }
    // The built-ins mark what a version does not have; movies may set the
    // same bits with ASSetPropFlags.
    if ((p.versionFlags & 0x100) && version_ == 6) {
        return false;  // this bit hides from version 6 alone
    }
    if ((p.versionFlags & 0x80) && version_ < 6) {
        return false;
    }
    if ((p.versionFlags & 0x400) && version_ < 7) {
        return false;
    }
    if ((p.versionFlags & 0x1000) && version_ < 8) {
        return false;
    }
    if ((p.versionFlags & 0x2000) && version_ < 9) {
        return false;
    }
    return true;
}

namespace {

Object* ChildByName(Interpreter& vm, SpriteState& clip, const std::string& name) {
    const bool caseSensitive = vm.Version() >= 7;
    for (auto& [depth, object] : clip.displayList) {
        if (object.sprite && !object.name.empty() && SameName(object.name, name, caseSensitive)) {
            // Version 5 has no objects for edit texts: a field's name
            // stands for the clip it is on.
            if (object.sprite->textField && vm.Version() < 6) {
                return vm.ClipObject(clip);
            }
            return vm.ClipObject(*object.sprite);
        }
    }
    return nullptr;
}

// The next object a lookup goes on to. Its __proto__'s version bits end
// the chain less often than for instanceof: only a bit of version 6 or 7
// above the movie's, or any bit in version 5. Before version 7 a deleted
// __proto__ ends it too.
Object* LookupProto(const Object* o, int version) {
    const Property* p = o->FindOwn("__proto__");
    if (!p) {
        return version < 7 ? nullptr : o->proto;
    }
    const std::uint16_t bits = p->versionFlags;
    if (((bits & kVersion6) && version < 6) || ((bits & kVersion7) && version < 7) ||
        ((bits & (kVersion8 | 0x2000)) && version < 6)) {
        return nullptr;
    }
    return o->proto;
}

bool IsLevelName(const std::string& name) {
    return name.size() > 6 && name.compare(0, 6, "_level") == 0;
}

}  // namespace

bool Interpreter::ChainTooLong(int depth) {
    // The player looks at most this many objects up a prototype chain;
    // a lookup that gets that far without an answer stops every script.
    if (depth < kMaxChainObjects) {
        return false;
    }
    Abort(RunStatus::PrototypeLimit);
    return true;
}

bool Interpreter::Resolve(Object* self, const std::string& name, Value& out) {
    // The nearest __resolve up the chain answers for a missing name, even
    // one hidden from this version; from version 7 one that holds no object
    // is passed over. Its getter, if it has one, plays no part: only the
    // stored value is called.
    int depth = 0;
    for (Object* o = self; o; o = LookupProto(o, version_), ++depth) {
        if (depth >= kMaxChainObjects) {
            return false;
        }
        const Property* p = o->FindOwn("__resolve");
        if (!p || (version_ >= 7 && !p->value.IsObject())) {
            continue;
        }
        Object* fn = p->value.AsObject();
        if (!fn || !fn->IsFunction()) {
            return false;
        }
        Args args{Value(name)};
        out = Call(p->value, self, args);
        return true;
    }
    return false;
}

Object* Interpreter::ChildObject(SpriteState& clip, const std::string& name) {
    return ChildByName(*this, clip, name);
}

Value Interpreter::GetFromChain(Object* self, Object* start, const std::string& name) {
    int depth = 0;
    for (Object* o = start; o; o = LookupProto(o, version_), ++depth) {
        if (ChainTooLong(depth)) {
            return Value();
        }
        if (o != start && o->kind == ObjectKind::MovieClip) {
            break;  // a movie clip cannot serve as a prototype
        }
        const Property* p = o->FindOwn(name);
        if (p && VisibleToVersion(*p)) {
            if (p->getter) {
                Args none;
                return Call(Value(p->getter), self, none);
            }
            return p->value;
        }
    }
    if (ChainTooLong(depth)) {
        return Value();
    }
    // Nothing by that name: an object may answer through __resolve.
    Value resolved;
    if (start == self && self && !SameName(name, "__resolve", version_ >= 7) &&
        Resolve(self, name, resolved)) {
        return resolved;
    }
    return Value();
}

Value Interpreter::Get(Object* obj, const std::string& name) {
    if (!obj) {
        return Value();
    }
    if (SameName(name, "__proto__", version_ >= 7)) {
        const Property* p = obj->FindOwn("__proto__");
        return p && VisibleToVersion(*p) ? p->value : Value();
    }
    switch (obj->kind) {
        case ObjectKind::Array: {
            if (name == "length") {
                // A length set to something that is no count reads back as
                // set; otherwise it follows the elements.
                const Property* p = obj->FindOwn("length");
                if (p && !p->value.IsUndefined()) {
                    return p->value;
                }
                return Value(static_cast<double>(obj->elements.size()));
            }
            char* end = nullptr;
            const unsigned long index = std::strtoul(name.c_str(), &end, 10);
            if (!name.empty() && *end == '\0' &&
                std::isdigit(static_cast<unsigned char>(name[0]))) {
                if (index < obj->elements.size()) {
                    return obj->elements[index];
                }
            }
            break;
        }
        case ObjectKind::String:
            // Constructed String objects keep their length as a property.
            if (name == "length" && obj->primitive.IsString() && !obj->FindOwn("length")) {
                const std::string& s = obj->primitive.AsString();
                return Value(static_cast<double>(Utf8Length(s)));
            }
            break;
        case ObjectKind::Super: {
            Object* home = obj->slots.empty() ? nullptr : obj->slots[0].AsObject();
            return GetFromChain(obj->superThis, home ? home->proto : nullptr, name);
        }
        case ObjectKind::MovieClip: {
            SpriteState* clip = ClipOf(Value(obj));
            if (clip && clip->scriptObject && clip->scriptObject != obj) {
                return Get(clip->scriptObject, name);  // resolved again by path
            }
            if (clip) {
                // The clip's own properties come before its children and
                // display properties; from version 6 its getters too.
                if (const Property* p = obj->FindOwn(name);
                    p && VisibleToVersion(*p) && (!p->getter || version_ >= 6)) {
                    if (p->getter) {
                        Args none;
                        return Call(Value(p->getter), obj, none);
                    }
                    return p->value;
                }
                if (Object* child = ChildByName(*this, *clip, name)) {
                    return Value(child);
                }
                const int index = ClipPropertyIndex(name);
                if (index >= 0) {
                    return GetClipProperty(*clip, index);
                }
                if (SameName(name, "_root", version_ >= 7)) {
                    return Value(ClipObject(RootOf(*clip)));
                }
                if (SameName(name, "_level0", version_ >= 7)) {
                    return Value(ClipObject(*host_.Root()));
                }
                if (SameName(name, "_parent", version_ >= 7)) {
                    return clip->Parent() ? Value(ClipObject(*clip->Parent())) : Value();
                }
                if (SameName(name, "_global", version_ >= 7) && version_ >= 6) {
                    return Value(global);
                }
                if (IsLevelName(name)) {
                    return Value();
                }
            } else if (obj->slots.empty()) {
                return Value();  // a reference to a clip or field that is gone
            }
            break;
        }
        default:
            break;
    }
    return GetFromChain(obj, obj, name);
}

bool Interpreter::Has(Object* obj, const std::string& name) {
    int depth = 0;
    for (Object* o = obj; o; o = LookupProto(o, version_), ++depth) {
        if (ChainTooLong(depth)) {
            return false;
        }
        const Property* p = o->FindOwn(name);
        if (p && VisibleToVersion(*p)) {
            return true;
        }
        if (o->kind == ObjectKind::Array) {
            char* end = nullptr;
            const unsigned long index = std::strtoul(name.c_str(), &end, 10);
            if (name == "length" ||
                (!name.empty() && *end == '\0' &&
                 std::isdigit(static_cast<unsigned char>(name[0])) && index < o->elements.size())) {
                return true;
            }
        }
        if (o->kind == ObjectKind::MovieClip && o == obj) {
            if (SpriteState* clip = ClipOf(Value(o))) {
                if (ChildByName(*this, *clip, name) || ClipPropertyIndex(name) >= 0 ||
                    SameName(name, "_root", version_ >= 7) ||
                    SameName(name, "_parent", version_ >= 7) ||
                    (SameName(name, "_global", version_ >= 7) && version_ >= 6)) {
                    return true;
                }
            }
        }
    }
    return false;
}

void Interpreter::Set(Object* obj, const std::string& name, const Value& value) {
    if (!obj) {
        return;
    }
    // In version 5 a local variable named __proto__ is only a variable.
    if (SameName(name, "__proto__", version_ >= 7) &&
        (obj->kind != ObjectKind::Activation || version_ >= 6)) {
        Property* p = obj->FindOwn("__proto__");
        if (p && (p->flags & kReadOnly)) {
            return;
        }
        if (p && p->getter) {
            // Made a getter/setter pair by addProperty: the setter takes
            // the value and the prototype stays.
            if (p->setter) {
                Args args{value};
                Call(Value(p->setter), obj, args);
            }
            return;
        }
        obj->proto = value.AsObject();
        obj->SetOwn("__proto__", value, kDontEnum | kDontDelete);
        return;
    }
    Value v = value;
    if (!obj->watchers.empty()) {
        auto w = obj->watchers.find(name);
        if (w != obj->watchers.end() && WatchMayRun(obj, name)) {
            // The watcher sees the stored value (a getter is not asked) of
            // a property that exists from here on, and may veto the set by
            // deleting it.
            const bool plain = obj->kind != ObjectKind::Array && obj->kind != ObjectKind::MovieClip;
            Property* own = obj->FindOwn(name);
            if (!own && plain) {
                own = &obj->SetOwn(name, Value());
            }
            Args args{Value(name), own ? own->value : Get(obj, name), v, w->second.second};
            const Value callback(w->second.first);
            watching_.emplace_back(obj, name);
            v = Call(callback, obj, args);
            watching_.pop_back();
            if (plain && !obj->FindOwn(name)) {
                return;
            }
        }
    }
    switch (obj->kind) {
        case ObjectKind::Array: {
            if (name == "length") {
                Property* p = obj->FindOwn("length");
                if (p && (p->flags & kReadOnly)) {
                    return;
                }
                const double n = ToNumber(v);
                const bool count = n >= 0 && n < 1e12;
                if (count && CheckArray(static_cast<std::size_t>(n))) {
                    obj->elements.resize(static_cast<std::size_t>(n));
                }
                if (p) {
                    p->value = count ? Value() : v;
                }
                return;
            }
            char* end = nullptr;
            const unsigned long index = std::strtoul(name.c_str(), &end, 10);
            if (!name.empty() && *end == '\0' &&
                std::isdigit(static_cast<unsigned char>(name[0]))) {
                if (!CheckArray(index + 1)) {
                    return;
                }
                if (index >= obj->elements.size()) {
                    obj->elements.resize(index + 1);
                }
                obj->elements[index] = v;
                return;
            }
            break;
        }
        case ObjectKind::MovieClip:
            if (name.empty()) {
                return;  // a clip takes no variable without a name
            }
            if (SpriteState* clip = ClipOf(Value(obj))) {
                if (clip->scriptObject && clip->scriptObject != obj) {
                    Set(clip->scriptObject, name, v);  // resolved again by path
                    return;
                }
                const int index = ClipPropertyIndex(name);
                if (index >= 0) {
                    SetClipProperty(*clip, index, v);
                    return;
                }
            }
            break;
        case ObjectKind::Super:
            obj = obj->superThis;
            if (!obj) {
                return;
            }
            break;
        default:
            break;
    }
    // A property of the object's own takes the value; else a setter up the
    // chain does (plain values there do not matter).
    int depth = 0;
    for (Object* o = obj; o; o = ProtoOf(o), ++depth) {
        if (ChainTooLong(depth)) {
            return;
        }
        Property* p = o->FindOwn(name);
        if (!p || (o != obj && !p->getter)) {
            continue;
        }
        if (!VisibleToVersion(*p)) {
            break;  // made anew below
        }
        if (p->setter) {
            if (p->flags & kReadOnly) {
                return;  // a read-only property does not call its setter
            }
            if (o == obj) {
                p->value = v;  // kept aside, as a watcher sees it
            }
            Args args{v};
            Call(Value(p->setter), obj, args);
            return;
        }
        if (p->getter) {
            return;  // a property with only a getter is read-only
        }
        if (o == obj) {
            if (!(p->flags & kReadOnly)) {
                p->value = v;
            }
            return;
        }
    }
    if (ChainTooLong(depth)) {
        return;
    }
    // A property the movie's version cannot see takes the value as a plain
    // one and loses its version bits, except that version 6 keeps the bit
    // of version 7. A permanent one keeps its hidden value from version 6.
    if (Property* hidden = obj->FindOwn(name)) {
        if ((hidden->flags & kReadOnly) || ((hidden->flags & kDontDelete) && version_ >= 6)) {
            return;
        }
        hidden->value = v;
        hidden->getter = nullptr;
        hidden->setter = nullptr;
        hidden->versionFlags &= version_ == 6 ? kVersion7 : 0;
        return;
    }
    obj->SetOwn(name, v);
}

bool Interpreter::Delete(Object* obj, const std::string& name) {
    if (!obj) {
        return false;
    }
    if (obj->kind == ObjectKind::Array) {
        char* end = nullptr;
        const unsigned long index = std::strtoul(name.c_str(), &end, 10);
        if (!name.empty() && *end == '\0' && index < obj->elements.size()) {
            obj->elements[index] = Value();
            return true;
        }
    }
    const bool deleted = obj->DeleteOwn(name);
    // From version 7 the link outlives its property.
    if (deleted && version_ < 7 && SameName(name, "__proto__", false)) {
        obj->proto = nullptr;
    }
    return deleted;
}

Value Interpreter::GetMember(const Value& target, const std::string& name) {
    if (Object* o = target.AsObject()) {
        return Get(o, name);
    }
    if (target.IsString()) {
        // A string's members come from whatever _global.String is now: a
        // replaced constructor makes the object, anything else has none.
        const Value ctor = Get(global, "String");
        if (ctor.AsObject() != stringCtor) {
            Object* c = ctor.AsObject();
            if (!c || !c->IsFunction()) {
                return Value();
            }
            Args args{target};
            return GetMember(Construct(ctor, args), name);
        }
        if (name == "length") {
            const std::string& s = target.AsString();
            return Value(static_cast<double>(Utf8Length(s)));
        }
        return GetFromChain(ToObject(target), stringProto, name);
    }
    if (target.IsNumber() || target.IsBool()) {
        return Get(ToObject(target), name);
    }
    return Value();
}

std::vector<std::string> Interpreter::EnumerableNames(Object* obj) {
    std::vector<std::string> names;
    std::vector<std::string> seen;
    const bool caseSensitive = version_ >= 7;
    auto add = [&](const std::string& n) {
        for (const auto& s : seen) {
            if (SameName(s, n, caseSensitive)) {
                return;
            }
        }
        seen.push_back(n);
        names.push_back(n);
    };
    int guard = 0;
    for (Object* o = obj; o && guard < 256; o = ProtoOf(o), ++guard) {
        if (o->kind == ObjectKind::MovieClip && o == obj) {
            if (SpriteState* clip = ClipOf(Value(o))) {
                for (auto it = clip->displayList.rbegin(); it != clip->displayList.rend(); ++it) {
                    if (it->second.sprite && !it->second.name.empty()) {
                        add(it->second.name);
                    }
                }
            }
        }
        // Properties of a newer version than the movie's still enumerate;
        // reading them gives undefined.
        for (const Property* p : o->OwnInOrder()) {
            if (p->flags & kDontEnum) {
                seen.push_back(p->name);  // hides the same name further down
                continue;
            }
            add(p->name);
        }
        if (o->kind == ObjectKind::Array) {
            for (std::size_t i = o->elements.size(); i-- > 0;) {
                add(std::to_string(i));
            }
        }
    }
    return names;
}

Value Interpreter::Call(const Value& fn, Object* self, Args& args, Object* home) {
    const bool noThis = std::exchange(noThisNext_, false);
    Object* f = fn.AsObject();
    if (!f || Aborted() || throwing_) {
        return Value();
    }
    if (f->native) {
        if (callDepth >= limits_.maxCallDepth) {
            Abort(RunStatus::RecursionLimit);
            return Value();
        }
        ++callDepth;
        Value r = f->native(*this, self, args);
        --callDepth;
        return r;
    }
    if (!f->script) {
        return Value();
    }
    // The block that started the calls counts as one level.
    if (callDepth + 1 >= limits_.maxCallDepth) {
        Abort(RunStatus::RecursionLimit);
        return Value();
    }
    ++callDepth;
    Value r = RunFunction(*this, f, self, args, home, noThis);
    --callDepth;
    return r;
}

Value Interpreter::CallMethod(const Value& target, const std::string& name, Args& args) {
    Object* self = ToObject(target);
    if (!self) {
        return Value();
    }
    const Value fn = GetMember(target, name);
    return Call(fn, self, args);
}

Value Interpreter::Construct(const Value& ctorValue, Args& args) {
    Object* ctor = ctorValue.AsObject();
    if (!ctor || !ctor->IsFunction() || Aborted()) {
        return Value();
    }
    const Value protoValue = Get(ctor, "prototype");
    Object* obj = NewObject(protoValue.AsObject());
    obj->SetOwn("__constructor__", Value(ctor), kDontEnum).versionFlags = kVersion6;
    if (version_ < 7) {
        obj->SetOwn("constructor", Value(ctor), kDontEnum);
    }
    if (ctor->nativeConstruct) {
        ++callDepth;
        Value r = ctor->nativeConstruct(*this, obj, args);
        --callDepth;
        if (r.IsNull()) {
            return Value();  // a native class refused its arguments
        }
        return r.IsObject() ? r : Value(obj);
    }
    constructNext = true;
    Value r = Call(ctorValue, obj, args, protoValue.AsObject());
    constructNext = false;
    if (ctor->native && r.IsObject()) {
        return r;
    }
    return Value(obj);
}

bool Interpreter::InstanceOf(Object* obj, Object* ctor) {
    if (!obj || !ctor) {
        return false;
    }
    const Value proto = Get(ctor, "prototype");
    Object* p = proto.AsObject();
    if (!p) {
        return false;
    }
    int guard = 0;
    for (Object* o = ProtoOf(obj); o && guard < 256; o = ProtoOf(o), ++guard) {
        if (o == p) {
            return true;
        }
        // Interfaces named by implements count too.
        for (const Value& i : o->slots) {
            if (i.AsObject() == ctor) {
                return true;
            }
        }
    }
    return false;
}

bool Interpreter::WatchMayRun(Object* obj, const std::string& name) const {
    // A watcher set off again from inside itself runs once more up to a
    // depth (from version 7); before that it does not run again.
    const auto running = std::count_if(watching_.begin(), watching_.end(), [&](const auto& w) {
        return w.first == obj && SameName(w.second, name, version_ >= 7);
    });
    return version_ >= 7 ? running < kMaxWatchDepth : running == 0;
}

void Interpreter::Throw(const Value& v) {
    throwing_ = true;
    thrown_ = v;
}

Value Interpreter::TakeThrown() {
    throwing_ = false;
    Value v = std::move(thrown_);
    thrown_ = Value();
    return v;
}

void Interpreter::Abort(RunStatus why) {
    if (abort_ == RunStatus::Ok) {
        abort_ = why;
        limitHits.push_back(why);
    }
}

bool Interpreter::CheckString(std::size_t length) {
    if (length > limits_.maxStringLength) {
        Abort(RunStatus::GrowthLimit);
        return false;
    }
    return true;
}

bool Interpreter::CheckArray(std::size_t length) {
    if (length > limits_.maxArrayLength) {
        Abort(RunStatus::GrowthLimit);
        return false;
    }
    return true;
}

// --- Entry points --------------------------------------------------------

RunStatus Interpreter::RunActions(SpriteState& clip, const std::uint8_t* code, std::size_t size) {
    if (Aborted()) {
        return abort_;
    }
    RunBlock(*this, clip, code, size);
    if (throwing_) {
        TakeThrown();  // an uncaught throw ends only this block
    }
    const RunStatus status = abort_;
    if (status == RunStatus::BadAction) {
        abort_ = RunStatus::Ok;  // a damaged block does not stop the others
    }
    return status;
}

RunStatus Interpreter::CallClipMethod(SpriteState& clip, const std::string& name) {
    if (Aborted()) {
        return abort_;
    }
    Object* o = ClipObject(clip);
    const Value fn = Get(o, name);
    if (fn.AsObject() && fn.AsObject()->IsFunction()) {
        Args none;
        Call(fn, o, none);
        if (throwing_) {
            TakeThrown();
        }
    }
    return abort_;
}

void Interpreter::RunTimers(double now) {
    nowMs = now;
    // Due timers run in the order they fall due (then of creation), each
    // once per frame; one may clear another before its turn. Timers added
    // while running wait for the next frame.
    const int firstNew = nextTimerId;
    std::vector<int> ran;
    for (;;) {
        const Timer* next = nullptr;
        for (const Timer& t : timers) {
            if (t.id >= firstNew || t.nextMs > now ||
                std::find(ran.begin(), ran.end(), t.id) != ran.end()) {
                continue;
            }
            if (!next || t.nextMs < next->nextMs || (t.nextMs == next->nextMs && t.id < next->id)) {
                next = &t;
            }
        }
        if (!next) {
            return;
        }
        Timer t = *next;
        ran.push_back(t.id);
        if (t.once) {
            std::erase_if(timers, [&](const Timer& x) { return x.id == t.id; });
        } else {
            for (Timer& x : timers) {
                if (x.id == t.id) {
                    x.nextMs = now + std::max(t.intervalMs, 1.0);
                }
            }
        }
        Args args = t.args;
        if (t.method.empty()) {
            CallWithoutThis(t.target, args);
        } else {
            CallMethod(t.target, t.method, args);
        }
        if (throwing_) {
            TakeThrown();
        }
        if (Aborted()) {
            return;
        }
    }
}

void Interpreter::CollectGarbage() {
    if (!running.empty()) {
        return;
    }
    std::vector<Object*> roots{global,        objectProto,  functionProto,  arrayProto, stringProto,
                               numberProto,   booleanProto, movieClipProto, errorProto, dateProto,
                               classRegistry, selection,    stringCtor};
    for (const Timer& t : timers) {
        Heap::MarkValue(t.target, roots);
        for (const Value& v : t.args) {
            Heap::MarkValue(v, roots);
        }
    }
    Heap::MarkValue(thrown_, roots);
    // Every clip on stage keeps its object.
    std::vector<SpriteState*> clips{host_.Root()};
    while (!clips.empty()) {
        SpriteState* c = clips.back();
        clips.pop_back();
        if (c->scriptObject) {
            roots.push_back(c->scriptObject);
        }
        for (auto& [depth, object] : c->displayList) {
            if (object.sprite) {
                clips.push_back(object.sprite.get());
            }
        }
    }
    heap_.Collect(roots);
}

}  // namespace marlin::swf::avm1
