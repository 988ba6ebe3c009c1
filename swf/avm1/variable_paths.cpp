// GetVariable and SetVariable: plain names along the scope chain, and the
// old path forms "a/b", "/a/b:c", "a.b.c", "../x" that name a variable of
// a clip or object.
#include <string>

#include "swf/avm1/activation.h"

namespace marlin::swf::avm1 {

namespace {

// A path segment longer than this is cut into pieces of this length, each
// looked up in turn.
constexpr std::size_t kMaxSegment = 127;

}  // namespace

bool Activation::HasOwnVariable(Object* o, const std::string& name) {
    if (!o) {
        return false;
    }
    if (o->FindOwn(name)) {
        return true;
    }
    // A clip's children and display properties are its own.
    return vm_.ClipOf(Value(o)) && vm_.Has(o, name);
}

Value Activation::LookupVariable(const std::string& name, Object** holder) {
    *holder = nullptr;
    const bool cs = version >= 7;
    if (SameName(name, "this", cs)) {
        // A parameter or local named this wins over the object.
        if (const Property* p = isFunction && locals ? locals->FindOwn(name) : nullptr) {
            *holder = locals;
            return p->value;
        }
        return self ? Value(self) : Value();
    }
    // _level0 gives way to a variable of that name, not to a child clip
    // or a global.
    const bool level0 = SameName(name, "_level0", cs);
    for (std::size_t i = scope.size(); i-- > 0;) {
        Object* o = (i == 0 && !isFunction) ? TargetObject() : scope[i];
        if (o && level0 && o->kind == ObjectKind::MovieClip) {
            if (o->FindOwn(name)) {
                *holder = o;
                return vm_.Get(o, name);
            }
            continue;
        }
        if (o && vm_.Has(o, name)) {
            *holder = o;
            return vm_.Get(o, name);
        }
        // An object of the chain with a __resolve answers for every name it
        // lacks.
        if (Value resolved;
            o && !SameName(name, "__resolve", cs) && vm_.Resolve(o, name, resolved)) {
            return resolved;
        }
    }
    if (level0) {
        return Value(vm_.ClipObject(*vm_.Host().Root()));
    }
    // Version 4 movies have no globals.
    if (version >= 5 && vm_.Has(vm_.global, name)) {
        *holder = vm_.global;
        return vm_.Get(vm_.global, name);
    }
    if (SameName(name, "_global", cs) && version >= 6) {
        return Value(vm_.global);
    }
    if (SameName(name, "_root", cs)) {
        return Value(vm_.ClipObject(Target() ? vm_.RootOf(*Target()) : *vm_.Host().Root()));
    }
    if (name.size() > 6 && SameName(name.substr(0, 6), "_level", cs)) {
        if (name.substr(6) == "0") {
            return Value(vm_.ClipObject(*vm_.Host().Root()));
        }
        return Value();
    }
    if (SameName(name, "_parent", cs)) {
        SpriteState* t = Target();
        return t && t->Parent() ? Value(vm_.ClipObject(*t->Parent())) : Value();
    }
    return Value();
}

// One named step of a path: a clip's child of that name comes before its
// variables; the first step searches the scope chain for the name.
Object* Activation::PathStep(Object* from, const std::string& name) {
    Value v;
    if (!from) {
        v = LookupVariable(name, &from);
        if (!from) {
            return v.AsObject();
        }
    }
    if (SpriteState* clip = vm_.ClipOf(Value(from))) {
        if (Object* child = vm_.ChildObject(*clip, name)) {
            return child;
        }
    }
    return vm_.Get(from, name).AsObject();
}

Object* Activation::PathObject(const std::string& path, std::size_t end) {
    Object* o = nullptr;
    std::size_t pos = 0;
    bool dotSeparates = true;
    if (end == 0) {
        return TargetObject();
    }
    if (path[0] == '/') {
        SpriteState* t = Target();
        if (!t) {
            return nullptr;
        }
        o = vm_.ClipObject(*vm_.Host().Root());
        pos = 1;
        dotSeparates = false;  // a path from the root uses slashes only
    }
    while (pos < end) {
        std::size_t start = pos;
        for (; pos < end; ++pos) {
            const char c = path[pos];
            if (dotSeparates && c == '.') {
                if (pos + 1 < end && path[pos + 1] == '.') {
                    dotSeparates = false;  // after "..", dots belong to names
                    continue;
                }
                break;
            }
            if (c == ':') {
                if (pos + 1 < path.size() && path[pos + 1] == '/') {
                    continue;
                }
                if (pos == start) {
                    ++start;  // colons at the start of a step are skipped
                    continue;
                }
                break;
            }
            if (c == '/') {
                dotSeparates = false;
                break;
            }
            if (pos - start >= kMaxSegment) {
                break;
            }
        }
        const std::string name = path.substr(start, pos - start);
        if (name == "..") {
            if (!o) {
                // From the innermost clip of the scope chain.
                for (std::size_t i = scope.size(); i-- > 1 && !o;) {
                    if (vm_.ClipOf(Value(scope[i]))) {
                        o = scope[i];
                    }
                }
                if (!o) {
                    o = TargetObject();
                }
            }
            SpriteState* clip = o ? vm_.ClipOf(Value(o)) : nullptr;
            if (!clip || !clip->Parent()) {
                return nullptr;
            }
            o = vm_.ClipObject(*clip->Parent());
        } else {
            o = PathStep(o, name);
            if (!o) {
                return nullptr;
            }
        }
        if (pos - start < kMaxSegment) {
            ++pos;  // past the separator
        }
    }
    return o;
}

Object* Activation::SlashPathClip(const std::string& path) {
    SpriteState* t = Target();
    if (!t) {
        return nullptr;
    }
    Object* o = vm_.ClipObject(*t);
    std::size_t pos = 0;
    if (path[0] == '/') {
        o = vm_.ClipObject(*vm_.Host().Root());
        pos = 1;
    }
    while (pos < path.size()) {
        const std::size_t slash = path.find('/', pos);
        if (slash == pos) {
            return nullptr;  // an empty step names nothing
        }
        const std::size_t stop = slash == std::string::npos ? path.size() : slash;
        o = PathStep(o, path.substr(pos, stop - pos));
        if (!o || !vm_.ClipOf(Value(o))) {
            return nullptr;
        }
        pos = slash == std::string::npos ? path.size() : slash + 1;
    }
    return o;
}

Activation::PathKind Activation::SplitVariablePath(const std::string& name, Object*& owner,
                                                   std::string& var) {
    owner = nullptr;
    const std::size_t last = name.find_last_of(".:");
    if (last == std::string::npos) {
        // Slashes alone name a clip when there is one there; otherwise the
        // whole text is a plain variable name.
        if (name.find('/') != std::string::npos) {
            owner = SlashPathClip(name);
        }
        var = name;
        return owner ? PathKind::Clip : PathKind::Plain;
    }
    var = name.substr(last + 1);
    owner = last == 0 ? nullptr : PathObject(name, last);
    return owner ? PathKind::Member : PathKind::Missing;
}

Value Activation::GetVariable(const std::string& name) {
    Object* owner = nullptr;
    std::string var;
    switch (SplitVariablePath(name, owner, var)) {
        case PathKind::Plain: {
            Object* holder = nullptr;
            return LookupVariable(name, &holder);
        }
        case PathKind::Clip:
            return Value(owner);
        case PathKind::Member:
            return vm_.Get(owner, var);
        case PathKind::Missing:
            break;
    }
    return Value();
}

void Activation::SetVariable(const std::string& name, const Value& v) {
    Object* owner = nullptr;
    std::string var;
    const PathKind kind = SplitVariablePath(name, owner, var);
    if (kind == PathKind::Missing) {
        return;
    }
    if (kind == PathKind::Member) {
        vm_.Set(owner, var, v);
        return;
    }
    // A plain name, or slashes naming a clip: a variable of that whole name.
    // A variable an object of the chain only inherits is not that object's:
    // the search goes on down the chain.
    for (std::size_t i = scope.size(); i-- > 1;) {
        Object* o = scope[i];
        if (HasOwnVariable(o, name)) {
            vm_.Set(o, name, v);
            return;
        }
    }
    if (isFunction) {
        // A variable the chain does not have goes on the clip the function
        // was defined on.
        Object* base = scope.empty() ? nullptr : scope[0];
        vm_.Set(base ? base : locals, name, v);
        return;
    }
    if (Object* t = TargetObject()) {
        vm_.Set(t, name, v);
    }
}

}  // namespace marlin::swf::avm1
