/*
 * Keeps an XML tree in ordinary interpreter objects: each node's type, name or value, parent,
 * children and attributes sit in fixed slots, and a marker string in the first slot tells nodes
 * and documents apart from other objects. InsertChild, AppendChild and Detach change the private
 * children array and the parent links together, then copy the children into the childNodes array
 * that scripts see. ToMarkup walks those children arrays to write the tree back as text, escaping
 * values with Escape.
 */
#include "swf/avm1/builtins/xml_node.h"

#include <algorithm>

#include "swf/avm1/builtins/class_kit.h"

namespace marlin::swf::avm1::xml {

namespace {

// IsNode accepts either marker and IsDocument only the second, which InitDocument writes over the
// one InitNode sets.
const char kNodeMarker[] = "\x01xml-node";
const char kDocumentMarker[] = "\x01xml-document";

Object* NewAttributes(Interpreter& vm) {
    Object* a = vm.NewObject();
    HideProtoMember(a);
    return a;
}

}  // namespace

// Only an own __proto__ is touched, and its flags are cleared before it is deleted.
void HideProtoMember(Object* o) {
    if (Property* p = o->FindOwn("__proto__")) {
        p->flags = 0;
        o->DeleteOwn("__proto__");
    }
}

// Documents count as nodes too; an object needs at least kNodeSlots slots and one of the two
// marker strings.
bool IsNode(const Object* o) {
    return o && o->slots.size() >= kNodeSlots && o->slots[kMarker].IsString() &&
           (o->slots[kMarker].AsString() == kNodeMarker ||
            o->slots[kMarker].AsString() == kDocumentMarker);
}

bool IsDocument(const Object* o) {
    return IsNode(o) && o->slots.size() >= kDocSlots &&
           o->slots[kMarker].AsString() == kDocumentMarker;
}

void InitNode(Interpreter& vm, Object* o, int type, const Value& nameOrValue) {
    // Every slot is reset, so running this on an existing node drops its old children and
    // attributes.
    o->slots.assign(kNodeSlots, Value());
    o->slots[kMarker] = Value(kNodeMarker);
    o->slots[kType] = Value(type);
    o->slots[kNameOrValue] = nameOrValue;
    o->slots[kParent] = Value(Null{});
    // kChildren is what tree edits change; the childNodes array is a separate object that
    // SyncChildNodes refreshes from it.
    o->slots[kChildren] = Value(vm.NewArray());
    Object* childNodes = vm.NewArray();
    childNodes->SetOwn("constructor", vm.Get(vm.global, "Array"), kHidden);
    o->slots[kChildNodes] = Value(childNodes);
    o->slots[kAttributes] = Value(NewAttributes(vm));
}

void InitDocument(Interpreter& vm, Object* o) {
    // A document is an element with a null name, so ToMarkup writes its declarations and children
    // but no tag of its own.
    InitNode(vm, o, kElement, Value(Null{}));
    o->slots.resize(kDocSlots);
    o->slots[kMarker] = Value(kDocumentMarker);
    o->slots[kStatus] = Value(0);
    o->slots[kContentType] = Value("application/x-www-form-urlencoded");
    o->slots[kIgnoreWhite] = Value(false);
}

Object* NewNode(Interpreter& vm, int type, const Value& nameOrValue) {
    Object* ctor = vm.Get(vm.global, "XMLNode").AsObject();
    Object* node = vm.NewObject(ctor ? vm.Get(ctor, "prototype").AsObject() : nullptr);
    if (ctor) {
        node->SetOwn("constructor", Value(ctor), kHidden);
    }
    InitNode(vm, node, type, nameOrValue);
    return node;
}

Object* Parent(const Object* node) {
    return IsNode(node) ? node->slots[kParent].AsObject() : nullptr;
}

Object* Children(const Object* node) {
    return IsNode(node) ? node->slots[kChildren].AsObject() : nullptr;
}

void SyncChildNodes(Object* node) {
    Object* list = Children(node);
    Object* seen = IsNode(node) ? node->slots[kChildNodes].AsObject() : nullptr;
    if (list && seen) {
        // This is a full copy, so anything a script put into childNodes is replaced by the current
        // children.
        seen->elements = list->elements;
    }
}

int Type(const Object* node) {
    // Non-nodes, and a type slot that holds no number, read as 0; a stored 1.9 reads as 1.
    if (!IsNode(node) || !node->slots[kType].IsNumber()) {
        return 0;
    }
    return static_cast<int>(node->slots[kType].AsNumber());
}

// Every entry for the node is removed, so a node listed twice loses both entries; a node with no
// parent is left as it is.
void Detach(Object* node) {
    Object* parent = Parent(node);
    if (!parent) {
        return;
    }
    if (Object* list = Children(parent)) {
        auto& e = list->elements;
        e.erase(std::remove_if(e.begin(), e.end(),
                               [&](const Value& v) { return v.AsObject() == node; }),
                e.end());
    }
    node->slots[kParent] = Value(Null{});
    SyncChildNodes(parent);
}

void InsertChild(Object* parent, Object* child, std::size_t index) {
    Object* list = Children(parent);
    if (!list || !IsNode(child)) {
        return;
    }
    // A node already under this parent stays where it is. Anything else
    // goes, even a node into itself: scripts can make cycles, and every
    // walk of the tree is bounded.
    if (Parent(child) == parent) {
        return;
    }
    Detach(child);
    // An index past the end appends: with three children, index 10 inserts at 3.
    index = std::min(index, list->elements.size());
    list->elements.insert(list->elements.begin() + static_cast<std::ptrdiff_t>(index),
                          Value(child));
    child->slots[kParent] = Value(parent);
    SyncChildNodes(parent);
}

void AppendChild(Object* parent, Object* child) {
    Object* list = Children(parent);
    InsertChild(parent, child, list ? list->elements.size() : 0);
}

std::vector<std::string> AttributeNames(const Object* attributes) {
    std::vector<std::string> names;
    if (!attributes) {
        return names;
    }
    // DontEnum members are skipped, and the order OwnInOrder yields is reversed.
    for (const Property* p : attributes->OwnInOrder()) {
        if (!(p->flags & kDontEnum)) {
            names.push_back(p->name);
        }
    }
    std::reverse(names.begin(), names.end());
    return names;
}

std::string Unescape(std::string_view s) {
    // Only these five are matched, and only in full; any other & is copied as a plain character,
    // so &nbsp; stays &nbsp; and &amp;lt; becomes &lt;, not <.
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''},
    };
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        bool replaced = false;
        if (s[i] == '&') {
            for (const auto& [entity, c] : kEntities) {
                if (s.substr(i, entity.size()) == entity) {
                    out += c;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            out += s[i++];
        }
    }
    return out;
}

std::string Escape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string ToMarkup(Interpreter& vm, Object* node, int depth) {
    // Scripts can put a node inside its own childNodes array.
    if (!IsNode(node) || depth > 256) {
        return std::string();
    }
    const Value& nameOrValue = node->slots[kNameOrValue];
    if (Type(node) != kElement) {
        // Non-element nodes write only their escaped value; a null or undefined value writes
        // nothing.
        return nameOrValue.IsNullish() ? std::string() : Escape(vm.ToString(nameOrValue));
    }
    std::string out;
    if (IsDocument(node)) {
        for (std::size_t slot : {std::size_t(kXmlDecl), std::size_t(kDocTypeDecl)}) {
            if (!node->slots[slot].IsUndefined()) {
                out += vm.ToString(node->slots[slot]);
            }
        }
    }
    const bool named = !nameOrValue.IsNullish();
    const std::string name = named ? vm.ToString(nameOrValue) : std::string();
    if (named) {
        out += "<" + name;
        if (Object* attrs = node->slots[kAttributes].AsObject()) {
            for (const std::string& a : AttributeNames(attrs)) {
                out += " " + a + "=\"" + Escape(vm.ToString(vm.Get(attrs, a))) + "\"";
            }
        }
    }
    Object* list = Children(node);
    // The loop runs over a copy, so it keeps its own list even if the children array changes
    // during the conversions below.
    const std::vector<Value> children = list ? list->elements : std::vector<Value>{};
    if (named && children.empty()) {
        // A named element with no children closes itself, e.g. <a x="1" />.
        return out + " />";
    }
    if (named) {
        out += ">";
    }
    for (const Value& c : children) {
        out += ToMarkup(vm, c.AsObject(), depth + 1);
        // Writing stops once the interpreter reports an abort, and the markup built so far is
        // returned.
        if (vm.Aborted()) {
            break;
        }
    }
    if (named) {
        out += "</" + name + ">";
    }
    return out;
}

}  // namespace marlin::swf::avm1::xml
