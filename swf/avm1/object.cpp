/*
 * Implements the own-property table of script objects and the heap that owns every object. New
 * objects take the heap's case rule for both their property map and their watchers, and SetOwn
 * stamps each new property with a rising order number that OwnInOrder sorts by. Collect marks from
 * the roots through the object pointers each object holds (prototype, super target, property
 * values and accessors, elements, slots, primitive, watchers, script scope), then frees what stays
 * unmarked.
 */
#include "swf/avm1/object.h"

#include <algorithm>
#include <cctype>

namespace marlin::swf::avm1 {

std::size_t NameHash::operator()(const std::string& s) const {
    // FNV-1a over the bytes, lowercasing each one first when names fold case, so names NameEqual
    // treats as equal also hash alike.
    std::size_t h = 1469598103934665603ull;
    for (char c : s) {
        const auto b = static_cast<unsigned char>(caseSensitive ? c : std::tolower(c));
        h = (h ^ b) * 1099511628211ull;
    }
    return h;
}

bool SameName(const std::string& a, const std::string& b, bool caseSensitive) {
    // Case folding is per byte, so names of different lengths never match, and the loop below can
    // index both strings.
    if (a.size() != b.size()) {
        return false;
    }
    if (caseSensitive) {
        return a == b;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool NameEqual::operator()(const std::string& a, const std::string& b) const {
    return SameName(a, b, caseSensitive);
}

Object::Object(ObjectKind k, bool caseSensitive)
    : kind(k),
      watchers(0, NameHash{caseSensitive}, NameEqual{caseSensitive}),
      properties_(0, NameHash{caseSensitive}, NameEqual{caseSensitive}) {}

void Object::SetProto(Object* p) {
    proto = p;
    // A null prototype leaves __proto__ holding undefined rather than removing it, since the
    // property is permanent.
    SetOwn("__proto__", p ? Value(p) : Value(), kDontEnum | kDontDelete);
}

Property* Object::FindOwn(const std::string& name) {
    auto it = properties_.find(name);
    return it == properties_.end() ? nullptr : &it->second;
}

const Property* Object::FindOwn(const std::string& name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? nullptr : &it->second;
}

Property& Object::SetOwn(const std::string& name, Value value, std::uint8_t flags) {
    // Flags, order and the stored spelling are set only for a new name; a later set keeps them, so
    // with folding, setting "Foo" after "foo" keeps "foo". kReadOnly is not checked here.
    auto [it, added] = properties_.try_emplace(name);
    Property& p = it->second;
    if (added) {
        p.name = name;
        p.flags = flags;
        p.order = nextOrder_++;
    }
    p.value = std::move(value);
    return p;
}

void AddArrayLength(Object* array) {
    array->SetOwn("length", Value(), kDontEnum | kDontDelete);
}

bool Object::DeleteOwn(const std::string& name) {
    auto it = properties_.find(name);
    if (it == properties_.end() || (it->second.flags & kDontDelete)) {
        return false;
    }
    properties_.erase(it);
    return true;
}

std::vector<const Property*> Object::OwnInOrder() const {
    std::vector<const Property*> out;
    out.reserve(properties_.size());
    for (const auto& [name, p] : properties_) {
        out.push_back(&p);
    }
    // A higher order means created later, so this is newest first; a deleted and re-added name
    // gets a fresh number and moves to the front.
    std::sort(out.begin(), out.end(),
              [](const Property* a, const Property* b) { return a->order > b->order; });
    return out;
}

Object* Heap::New(ObjectKind kind) {
    objects_.push_back(std::make_unique<Object>(kind, caseSensitive_));
    return objects_.back().get();
}

void Heap::MarkValue(const Value& v, std::vector<Object*>& work) {
    if (Object* o = v.AsObject()) {
        work.push_back(o);
    }
}

void Heap::Collect(const std::vector<Object*>& roots) {
    std::vector<Object*> work(roots.begin(), roots.end());
    while (!work.empty()) {
        Object* o = work.back();
        work.pop_back();
        // Null pointers are pushed freely below and skipped here; the mark test stops cycles and
        // repeats.
        if (!o || o->marked) {
            continue;
        }
        o->marked = true;
        work.push_back(o->proto);
        work.push_back(o->superThis);
        for (const auto& [name, p] : o->properties_) {
            MarkValue(p.value, work);
            work.push_back(p.getter);
            work.push_back(p.setter);
        }
        for (const Value& v : o->elements) {
            MarkValue(v, work);
        }
        for (const Value& v : o->slots) {
            MarkValue(v, work);
        }
        MarkValue(o->primitive, work);
        for (const auto& [name, w] : o->watchers) {
            work.push_back(w.first);
            MarkValue(w.second, work);
        }
        if (o->script) {
            for (Object* s : o->script->scope) {
                work.push_back(s);
            }
        }
    }
    // Unmarked objects are freed, and pointers to them kept outside the roots' reach dangle. Marks
    // are then cleared so the next Collect starts fresh.
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->marked; });
    for (auto& o : objects_) {
        o->marked = false;
    }
}

}  // namespace marlin::swf::avm1
