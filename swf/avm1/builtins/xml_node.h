#pragma once
// The node tree behind XMLNode and XML objects. A node keeps its state in
// the object's slots: type, name or value, parent, the children, the
// childNodes array and the attributes object. Scripts may change the
// childNodes array; the next edit of the tree puts it right again. A
// document adds its parse status and declarations.
#include <string>
#include <string_view>
#include <vector>

#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1::xml {

enum Slot : std::size_t {
    kMarker,
    kType,
    kNameOrValue,
    kParent,
    kChildren,    // the children in order, kept from scripts
    kChildNodes,  // the childNodes array scripts see, rebuilt on each edit
    kAttributes,
    kNodeSlots,
    // Documents only.
    kStatus = kNodeSlots,
    kXmlDecl,
    kDocTypeDecl,
    kLoaded,
    kContentType,
    kIgnoreWhite,
    kDocSlots,
};

inline constexpr int kElement = 1;
inline constexpr int kText = 3;

bool IsNode(const Object* o);
bool IsDocument(const Object* o);
// A node of the given type with a prototype and constructor (made by the
// parser and createElement/createTextNode, not by `new`).
Object* NewNode(Interpreter& vm, int type, const Value& nameOrValue);
// Turns `o` into a node (XMLNode constructor) or a document (XML constructor).
void InitNode(Interpreter& vm, Object* o, int type, const Value& nameOrValue);
void InitDocument(Interpreter& vm, Object* o);

Object* Parent(const Object* node);
Object* Children(const Object* node);
// Copies the children into the childNodes array.
void SyncChildNodes(Object* node);
int Type(const Object* node);

// Tree edits keep parent links and the childNodes array in step.
void Detach(Object* node);
void InsertChild(Object* parent, Object* child, std::size_t index);
void AppendChild(Object* parent, Object* child);

// Markup for a node and what it holds, with text escaped.
std::string ToMarkup(Interpreter& vm, Object* node, int depth = 0);
// Objects the tree makes for scripts (attributes, idMap) inherit from
// Object.prototype without listing a __proto__ member.
void HideProtoMember(Object* o);
// The names of an attributes object in the order they were set (its own
// listed members only).
std::vector<std::string> AttributeNames(const Object* attributes);
// & < > " ' as entities, and back (other entities stay as they are).
std::string Escape(const std::string& s);
std::string Unescape(std::string_view s);

// Replaces the document's children with the parse of `text`; sets status.
void ParseInto(Interpreter& vm, Object* doc, const std::string& text);

}  // namespace marlin::swf::avm1::xml
