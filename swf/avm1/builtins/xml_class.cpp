// XMLNode and XML: the node properties read the tree kept in the node's
// slots; the document adds parsing, its declarations and load status.
#include <algorithm>

#include "swf/avm1/builtins/class_kit.h"
#include "swf/avm1/builtins/request_headers.h"
#include "swf/avm1/builtins/xml_node.h"

namespace marlin::swf::avm1 {

namespace {

using namespace xml;

// A missing node comes back to scripts as null rather than undefined, so parentNode, the sibling
// getters and the child getters report null at the edges of the tree.
Value OrNull(Object* o) {
    return o ? Value(o) : Value(Null{});
}

// The node's name split at its first colon.
std::pair<std::string, std::string> SplitName(Interpreter& vm, Object* node) {
    const std::string name = vm.ToString(node->slots[kNameOrValue]);
    // A colon at the end splits nothing.
    const std::size_t colon = name.find(':');
    // For example "svg:rect" gives {"svg", "rect"} and "rect" gives {"", "rect"}. "svg:" keeps its
    // whole name as the local part with no prefix, while ":x" gives an empty prefix and "x".
    if (colon == std::string::npos || colon + 1 == name.size()) {
        return {std::string(), name};
    }
    return {name.substr(0, colon), name.substr(colon + 1)};
}

// Only elements with a name slot that is neither null nor undefined qualify. For every other node,
// localName, prefix and namespaceURI answer null.
bool IsNamedElement(Object* node) {
    return Type(node) == kElement && !node->slots[kNameOrValue].IsNullish();
}

// The namespace a prefix stands for at `node`: the nearest xmlns or
// xmlns:prefix attribute on it or above it.
Value NamespaceFor(Interpreter& vm, Object* node, const std::string& prefix) {
    // A bare xmlns attribute declares the default namespace, used for an empty prefix. A prefix
    // "a" looks for "xmlns:a".
    const std::string attr = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    int guard = 0;
    // The walk starts at the node itself and climbs through its parents. The guard stops it after
    // 256 nodes, so a longer chain ends with null.
    for (Object* n = node; n && guard < 256; n = Parent(n), ++guard) {
        Object* attrs = n->slots[kAttributes].AsObject();
        // The test is for the attribute's presence, so a declaration holding an empty string still
        // wins. Its value is then read through Get.
        if (attrs && attrs->FindOwn(attr)) {
            return vm.Get(attrs, attr);
        }
    }
    // No declaration was found on the node, on any ancestor, or within the guard's reach.
    return Value(Null{});
}

// The node is found in its parent's child list by identity, then the search moves `step` places
// from it: 1 for the next sibling, -1 for the previous one.
Object* Sibling(Object* node, int step) {
    // A node without a parent, or whose parent has no child list, has no siblings.
    Object* list = Children(Parent(node));
    if (!list) {
        return nullptr;
    }
    const auto& e = list->elements;
    for (std::size_t i = 0; i < e.size(); ++i) {
        if (e[i].AsObject() == node) {
            const std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) + step;
            // For example, the first child with step -1 gives j = -1, and the last child with step
            // 1 gives j = size. Both are out of range and yield nullptr.
            return j >= 0 && j < static_cast<std::ptrdiff_t>(e.size()) ? e[j].AsObject() : nullptr;
        }
    }
    // The node is not in its parent's list, so it has no siblings.
    return nullptr;
}

// Each getter made this way answers undefined when called on an object that is not a node. The
// cast silences the unused-parameter warning in bodies that never use vm.
#define NODE_GETTER(Name, body)                        \
    Value Name(Interpreter& vm, Object* self, Args&) { \
        if (!IsNode(self)) {                           \
            return Value();                            \
        }                                              \
        (void)vm;                                      \
        body                                           \
    }

// nodeName and nodeValue share one slot. nodeName reads it only for elements and nodeValue only
// for other kinds; each gives null otherwise. attributes and childNodes return whatever their
// slots hold.
NODE_GETTER(GetNodeType, return self->slots[kType];)
NODE_GETTER(GetNodeName, return Type(self) == kElement ? self->slots[kNameOrValue] : Value(Null{});)
NODE_GETTER(GetNodeValue,
            return Type(self) == kElement ? Value(Null{}) : self->slots[kNameOrValue];)
NODE_GETTER(GetAttributes, return self->slots[kAttributes];)
NODE_GETTER(GetChildNodes, return self->slots[kChildNodes];)
NODE_GETTER(GetParentNode, return OrNull(Parent(self));)
NODE_GETTER(GetNextSibling, return OrNull(Sibling(self, 1));)
NODE_GETTER(GetPreviousSibling, return OrNull(Sibling(self, -1));)
NODE_GETTER(GetFirstChild, {
    Object* list = Children(self);
    return list && !list->elements.empty() ? list->elements.front() : Value(Null{});
})
NODE_GETTER(GetLastChild, {
    Object* list = Children(self);
    return list && !list->elements.empty() ? list->elements.back() : Value(Null{});
})
NODE_GETTER(GetLocalName,
            { return IsNamedElement(self) ? Value(SplitName(vm, self).second) : Value(Null{}); })
NODE_GETTER(GetPrefix,
            { return IsNamedElement(self) ? Value(SplitName(vm, self).first) : Value(Null{}); })
NODE_GETTER(GetNamespaceURI, {
    if (!IsNamedElement(self)) {
        // Only unnamed or non-element nodes answer null. A named element whose prefix has no
        // declaration in reach answers an empty string.
        return Value(Null{});
    }
    const Value ns = NamespaceFor(vm, self, SplitName(vm, self).first);
    return ns.IsNull() ? Value("") : ns;
})

Value SetNodeName(Interpreter& vm, Object* self, Args& args) {
    // This acts only on elements, and writing undefined changes nothing. Any other value is stored
    // as its string form, so 5 becomes "5".
    if (Type(self) == kElement && !Arg(args, 0).IsUndefined()) {
        self->slots[kNameOrValue] = Value(vm.ToString(Arg(args, 0)));
    }
    return Value();
}

Value SetNodeValue(Interpreter& vm, Object* self, Args& args) {
    // This is the counterpart for text and other non-element nodes; writing to an element's
    // nodeValue is ignored.
    if (IsNode(self) && Type(self) != kElement && !Arg(args, 0).IsUndefined()) {
        self->slots[kNameOrValue] = Value(vm.ToString(Arg(args, 0)));
    }
    return Value();
}

// The node members go on a prototype when the first node is made from a
// script (and again on a prototype a script put in its place).
void InstallNodeProperties(Interpreter& vm, Object* proto) {
    // An own nodeType marks a prototype as already prepared, so each prototype receives the
    // accessors once.
    if (!proto || proto->FindOwn("nodeType")) {
        return;
    }
    // These accessors get no setter.
    const std::pair<const char*, NativeFn> readOnly[] = {
        {"attributes", GetAttributes},
        {"childNodes", GetChildNodes},
        {"firstChild", GetFirstChild},
        {"lastChild", GetLastChild},
        {"localName", GetLocalName},
        {"namespaceURI", GetNamespaceURI},
        {"nextSibling", GetNextSibling},
        {"nodeType", GetNodeType},
        {"parentNode", GetParentNode},
        {"prefix", GetPrefix},
        {"previousSibling", GetPreviousSibling},
    };
    for (const auto& [name, get] : readOnly) {
        AddNativeProperty(vm, proto, name, get, nullptr, 0);
    }
    // nodeName and nodeValue are the only node properties given setters.
    AddNativeProperty(vm, proto, "nodeName", GetNodeName, SetNodeName, 0);
    AddNativeProperty(vm, proto, "nodeValue", GetNodeValue, SetNodeValue, 0);
}

Value NodeConstruct(Interpreter& vm, Object* self, Args& args) {
    // Both the type and the value must be present and defined; otherwise InitNode and the property
    // setup are skipped.
    if (self && args.size() >= 2 && !args[0].IsUndefined() && !args[1].IsUndefined()) {
        // The type passes through ToNumber and ToInt32, so "3" becomes 3 and 1.9 becomes 1.
        const int type = ToInt32(vm.ToNumber(args[0]));
        InitNode(vm, self, type, Value(vm.ToString(args[1])));
        // The accessors go on whatever prototype the new object received, which may be one a
        // script assigned.
        InstallNodeProperties(vm, self->proto);
    }
    return Value();
}

// From version 8 a node will not go inside itself or one of its own
// children.
bool WouldNestInItself(Interpreter& vm, Object* parent, Object* child) {
    // Movies older than version 8 skip the check, so any node may be appended or inserted.
    if (vm.Version() < 8) {
        return false;
    }
    int guard = 0;
    // The walk climbs from the intended parent. If the child is that parent or any of its
    // ancestors, the move is refused.
    for (Object* o = parent; o && guard < 100000; o = Parent(o), ++guard) {
        if (o == child) {
            return true;
        }
    }
    return false;
}

Value AppendChildMethod(Interpreter& vm, Object* self, Args& args) {
    Object* child = Arg(args, 0).AsObject();
    // Non-node arguments and refused nestings are ignored silently; the method returns undefined
    // in every case.
    if (IsNode(self) && IsNode(child) && !WouldNestInItself(vm, self, child)) {
        AppendChild(self, child);
    }
    return Value();
}

Value InsertBeforeMethod(Interpreter& vm, Object* self, Args& args) {
    Object* child = Arg(args, 0).AsObject();
    Object* before = Arg(args, 1).AsObject();
    Object* list = Children(self);
    // `before` must be a current child of this node, and the new child must be a node. Otherwise
    // nothing happens.
    if (!list || !IsNode(child) || !IsNode(before) || Parent(before) != self ||
        WouldNestInItself(vm, self, child)) {
        return Value();
    }
    const auto& e = list->elements;
    for (std::size_t i = 0; i < e.size(); ++i) {
        if (e[i].AsObject() == before) {
            // The child goes in at `before`'s index, ahead of it. The loop stops at once rather
            // than keep scanning a list the insertion may have changed.
            InsertChild(self, child, i);
            break;
        }
    }
    return Value();
}

Value RemoveNodeMethod(Interpreter&, Object* self, Args&) {
    if (IsNode(self)) {
        // Detach is applied only to nodes, and the method returns undefined either way.
        Detach(self);
    }
    return Value();
}

Object* Clone(Interpreter& vm, Object* node, bool deep, int depth) {
    // The type slot is copied verbatim after NewNode, so the copy holds the same stored value as
    // the original.
    Object* copy = NewNode(vm, Type(node), node->slots[kNameOrValue]);
    copy->slots[kType] = node->slots[kType];
    Object* from = node->slots[kAttributes].AsObject();
    Object* to = copy->slots[kAttributes].AsObject();
    if (from && to) {
        // Attributes are copied one name at a time with Get and Set into the copy's own attribute
        // object.
        for (const std::string& n : AttributeNames(from)) {
            vm.Set(to, n, vm.Get(from, n));
        }
    }
    // Children are copied only for a deep clone. Past 256 levels, nodes are copied without their
    // children.
    if (deep && depth < 256) {
        if (Object* list = Children(node)) {
            // The loop runs over a snapshot of the child list, so appends during cloning cannot
            // disturb it.
            for (const Value& c : std::vector<Value>(list->elements)) {
                // Entries of childNodes that are not nodes are left out of the copy.
                if (IsNode(c.AsObject())) {
                    AppendChild(copy, Clone(vm, c.AsObject(), true, depth + 1));
                }
            }
        }
    }
    return copy;
}

Value CloneNodeMethod(Interpreter& vm, Object* self, Args& args) {
    if (!IsNode(self)) {
        return Value();
    }
    // The deep flag is argument 0 through ToBoolean, so a call with no argument makes a shallow
    // copy.
    return Value(Clone(vm, self, vm.ToBoolean(Arg(args, 0)), 0));
}

Value HasChildNodesMethod(Interpreter&, Object* self, Args&) {
    Object* list = Children(self);
    // The answer is true only when a child list exists and holds at least one entry.
    return Value(list && !list->elements.empty());
}

Value GetNamespaceForPrefixMethod(Interpreter& vm, Object* self, Args& args) {
    // A call with no argument answers null. An empty-string argument looks up the default
    // namespace instead.
    if (!IsNode(self) || args.empty()) {
        return Value(Null{});
    }
    const std::string prefix = vm.ToString(args[0]);
    return NamespaceFor(vm, self, prefix);
}

Value GetPrefixForNamespaceMethod(Interpreter& vm, Object* self, Args& args) {
    if (!IsNode(self) || args.empty()) {
        return Value(Null{});
    }
    const std::string uri = vm.ToString(args[0]);
    int guard = 0;
    // The walk climbs as in NamespaceFor, but here each attribute is tested, and the first
    // declaration whose string value equals the URI wins.
    for (Object* n = self; n && guard < 256; n = Parent(n), ++guard) {
        Object* attrs = n->slots[kAttributes].AsObject();
        if (!attrs) {
            continue;
        }
        for (const std::string& a : AttributeNames(attrs)) {
            if ((a == "xmlns" || a.rfind("xmlns:", 0) == 0) &&
                vm.ToString(vm.Get(attrs, a)) == uri) {
                // For example, xmlns:svg="u" searched with "u" gives "svg", the part after the six
                // characters of "xmlns:". A matching bare xmlns gives "".
                return Value(a == "xmlns" ? std::string() : a.substr(6));
            }
        }
    }
    return Value(Null{});
}

Value NodeToString(Interpreter& vm, Object* self, Args&) {
    // Called on a non-node, toString answers undefined.
    return IsNode(self) ? Value(ToMarkup(vm, self)) : Value();
}

// --- XML documents -------------------------------------------------------

void InstallDocumentProperties(Interpreter& vm);

Value DocConstruct(Interpreter& vm, Object* self, Args& args) {
    if (!self) {
        return Value();
    }
    // The document accessors go onto XML.prototype before the document's slots are set up.
    InstallDocumentProperties(vm);
    InitDocument(vm, self);
    // An optional first argument is converted with TextOf and parsed into the new document at
    // once.
    if (!args.empty() && !args[0].IsUndefined()) {
        ParseInto(vm, self, TextOf(vm, args[0]));
    }
    return Value();
}

Value DocCall(Interpreter&, Object*, Args&) {
    return Value();
}

Value ParseXmlMethod(Interpreter& vm, Object* self, Args& args) {
    // Only documents parse, and a missing or undefined source leaves the document as it was.
    if (IsDocument(self) && !args.empty() && !args[0].IsUndefined()) {
        ParseInto(vm, self, vm.ToString(args[0]));
    }
    return Value();
}

// `this` is ignored, so these factories work whatever they are called on. A missing or undefined
// argument gives undefined.
Value CreateElementMethod(Interpreter& vm, Object*, Args& args) {
    if (Arg(args, 0).IsUndefined()) {
        return Value();
    }
    Object* node = NewNode(vm, kElement, Value(TextOf(vm, args[0])));
    // The prototype the new node received is prepared here, since NewNode does not do it.
    InstallNodeProperties(vm, node->proto);
    return Value(node);
}

Value CreateTextNodeMethod(Interpreter& vm, Object*, Args& args) {
    if (Arg(args, 0).IsUndefined()) {
        return Value();
    }
    Object* node = NewNode(vm, kText, Value(TextOf(vm, args[0])));
    InstallNodeProperties(vm, node->proto);
    return Value(node);
}

// A flag written as an object is true, after the object was asked for its
// string form.
bool FlagValue(Interpreter& vm, const Value& v) {
    // The object's string form is computed, which runs any script toString, and the result is
    // discarded. The flag is true regardless.
    if (v.IsObject()) {
        vm.ToString(v);
        return true;
    }
    // Values that are not objects follow the interpreter's ToBoolean.
    return vm.ToBoolean(v);
}

// parseXML and onLoad are called by name through CallMethod, so a script's own versions of them
// run.
Value DocOnData(Interpreter& vm, Object* self, Args& args) {
    if (!self) {
        return Value();
    }
    const Value src = Arg(args, 0);
    Args result{Value(false)};
    // An undefined source counts as a failed load: loaded becomes false and onLoad receives false.
    if (!src.IsUndefined()) {
        Args parse{src};
        vm.CallMethod(Value(self), "parseXML", parse);
        // loaded is set after parsing, so onLoad already sees it true.
        vm.Set(self, "loaded", Value(true));
        result[0] = Value(true);
    } else {
        vm.Set(self, "loaded", Value(false));
    }
    vm.CallMethod(Value(self), "onLoad", result);
    return Value();
}

// send answers 0.
Value Zero(Interpreter&, Object*, Args&) {
    return Value(0);
}

#define DOC_SLOT_GETTER(Name, slot)                            \
    Value Name(Interpreter&, Object* self, Args&) {            \
        return IsDocument(self) ? self->slots[slot] : Value(); \
    }

// Each getter returns its document slot, or undefined for a non-document.
DOC_SLOT_GETTER(GetStatus, kStatus)
DOC_SLOT_GETTER(GetXmlDecl, kXmlDecl)
DOC_SLOT_GETTER(GetDocTypeDecl, kDocTypeDecl)
DOC_SLOT_GETTER(GetLoaded, kLoaded)
DOC_SLOT_GETTER(GetContentType, kContentType)
DOC_SLOT_GETTER(GetIgnoreWhite, kIgnoreWhite)

// An object written as the status is asked for its string form, then for
// its value; a value that is no number counts as 0.
Value SetStatus(Interpreter& vm, Object* self, Args& args) {
    Value v = Arg(args, 0);
    if (!IsDocument(self) || v.IsUndefined()) {
        return Value();
    }
    // For an object, toString runs first and then valueOf. A valueOf result that is itself an
    // object becomes undefined.
    if (v.IsObject()) {
        vm.ToString(v);
        Args none;
        v = vm.CallMethod(v, "valueOf", none);
        if (v.IsObject()) {
            v = Value();
        }
    }
    // The value is stored through ToInt32, so 12.7 is kept as 12 and NaN as 0.
    self->slots[kStatus] = Value(ToInt32(vm.ToNumber(v)));
    return Value();
}

// Writing undefined leaves a document member as it was.
Value SetKeep(Object* self, std::size_t slot, const Value& v) {
    // Non-documents are ignored, and undefined never overwrites a member.
    if (IsDocument(self) && !v.IsUndefined()) {
        self->slots[slot] = v;
    }
    return Value();
}

Value SetXmlDecl(Interpreter&, Object* self, Args& args) {
    return SetKeep(self, kXmlDecl, Arg(args, 0));
}
Value SetDocTypeDecl(Interpreter&, Object* self, Args& args) {
    return SetKeep(self, kDocTypeDecl, Arg(args, 0));
}
Value SetContentType(Interpreter&, Object* self, Args& args) {
    return SetKeep(self, kContentType, Arg(args, 0));
}
Value SetLoaded(Interpreter& vm, Object* self, Args& args) {
    const Value v = Arg(args, 0);
    // loaded and ignoreWhite store the boolean that FlagValue gives. Undefined is returned
    // untouched and stores nothing.
    return v.IsUndefined() ? v : SetKeep(self, kLoaded, Value(FlagValue(vm, v)));
}
Value SetIgnoreWhite(Interpreter& vm, Object* self, Args& args) {
    const Value v = Arg(args, 0);
    return v.IsUndefined() ? v : SetKeep(self, kIgnoreWhite, Value(FlagValue(vm, v)));
}

}  // namespace

void InstallXmlClasses(Interpreter& vm) {
    // XMLNode comes from MakeClass, while XML is assembled by hand below.
    Object* nodeCtor = MakeClass(vm, vm.global, "XMLNode", NoOp, NodeConstruct);
    Object* nodeProto = vm.Get(nodeCtor, "prototype").AsObject();
    AddMethods(vm, nodeProto,
               {{"appendChild", AppendChildMethod},
                {"cloneNode", CloneNodeMethod},
                {"getNamespaceForPrefix", GetNamespaceForPrefixMethod},
                {"getPrefixForNamespace", GetPrefixForNamespaceMethod},
                {"hasChildNodes", HasChildNodesMethod},
                {"insertBefore", InsertBeforeMethod},
                {"removeNode", RemoveNodeMethod},
                {"toString", NodeToString}},
               0);
    // The node prototype is prepared at install time. Replacement prototypes are prepared later,
    // when nodes are made from them.
    InstallNodeProperties(vm, nodeProto);

    Object* docCtor = vm.NewFunction(DocCall, DocConstruct);
    // Documents inherit from the node prototype, so they share the node methods and accessors.
    Object* docProto = vm.NewObject(nodeProto);
    // The document prototype names XMLNode as its constructor. The entry is hidden from
    // enumeration and carries the version 6 flag.
    docProto->SetOwn("__constructor__", Value(nodeCtor), kDontEnum).versionFlags = kVersion6;
    docCtor->SetOwn("prototype", Value(docProto), kHidden);
    vm.global->SetOwn("XML", Value(docCtor), kDontEnum);
    AddMethods(vm, docProto,
               {{"createElement", CreateElementMethod},
                {"createTextNode", CreateTextNodeMethod},
                {"load", FailingLoad},
                {"parseXML", ParseXmlMethod},
                {"send", Zero},
                {"sendAndLoad", FailingSendAndLoad}},
               0);
    // This group is added in a separate call with a trailing true. getBytesLoaded and
    // getBytesTotal both read the loaded slot.
    AddMethods(vm, docProto,
               {{"addRequestHeader", AddRequestHeader},
                {"getBytesLoaded", GetLoaded},
                {"getBytesTotal", GetLoaded},
                {"onData", DocOnData},
                {"onLoad", NoOp}},
               0, true);
}

namespace {

// The document members appear on XML.prototype when the first document
// is made (and again on a prototype a script put in its place).
void InstallDocumentProperties(Interpreter& vm) {
    // XML is looked up on the global object on every call, so a prototype a script substituted is
    // found and prepared.
    Object* ctor = vm.Get(vm.global, "XML").AsObject();
    Object* proto = ctor ? vm.Get(ctor, "prototype").AsObject() : nullptr;
    // An own ignoreWhite marks the prototype as already prepared.
    if (!proto || proto->FindOwn("ignoreWhite")) {
        return;
    }
    const struct {
        const char* name;
        NativeFn get;
        NativeFn set;
    } docProperties[] = {
        {"contentType", GetContentType, SetContentType},
        {"docTypeDecl", GetDocTypeDecl, SetDocTypeDecl},
        {"ignoreWhite", GetIgnoreWhite, SetIgnoreWhite},
        {"loaded", GetLoaded, SetLoaded},
        {"status", GetStatus, SetStatus},
        {"xmlDecl", GetXmlDecl, SetXmlDecl},
    };
    for (const auto& p : docProperties) {
        // Unlike the node accessors, the document accessors are added with kDontEnum.
        AddNativeProperty(vm, proto, p.name, p.get, p.set, kDontEnum);
    }
}

}  // namespace

}  // namespace marlin::swf::avm1
