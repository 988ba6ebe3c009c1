// The player's forgiving XML parser: it builds the tree as it reads, stops
// at the first error and leaves what it built so far, and reports the
// error as a status number.
#include <string_view>

#include "swf/avm1/builtins/class_kit.h"
#include "swf/avm1/builtins/xml_node.h"

namespace marlin::swf::avm1::xml {

namespace {

// These are the values Run returns and ParseInto stores as the document's status; 0 means the
// whole text was read.
enum Status {
    kOk = 0,
    kCdataOpen = -2,
    kXmlDeclOpen = -3,
    kDocTypeOpen = -4,
    kCommentOpen = -5,
    kMalformedElement = -6,
    kAttributeOpen = -8,
    kMissingEndTag = -9,
    kUnmatchedEndTag = -10,
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool AllSpace(std::string_view s) {
    for (char c : s) {
        if (!IsSpace(c)) {
            return false;
        }
    }
    return true;
}

class Parser {
  public:
    // White space is dropped when the document asks for it as the parse
    // starts; a script changing it meanwhile changes nothing.
    Parser(Interpreter& vm, Object* doc, std::string_view text)
        : vm_(vm), doc_(doc), s_(text), ignoreWhite_(vm.ToBoolean(vm.Get(doc, "ignoreWhite"))) {}

    int Run() {
        Object* current = doc_;
        std::size_t p = 0;
        // An abort ends the loop without an error of its own; the status then depends only on
        // whether an element is still open.
        while (p < s_.size() && !vm_.Aborted()) {
            if (s_[p] != '<') {
                // A text run reaches the next < or the end of the text and is unescaped, so
                // a&amp;b becomes the text a&b.
                const std::size_t end = std::min(s_.find('<', p), s_.size());
                AddText(current, Unescape(s_.substr(p, end - p)), false);
                p = end;
                continue;
            }
            int status = kOk;
            if (Starts(p, "<?")) {
                status = Declaration(p, "?>", kXmlDecl, kXmlDeclOpen);
            } else if (Starts(p, "<!DOCTYPE")) {
                status = Declaration(p, ">", kDocTypeDecl, kDocTypeOpen);
            } else if (Starts(p, "<!--")) {
                const std::size_t end = s_.find("-->", p + 4);
                // A comment makes no node; its close is searched for after <!--, so <!--> does not
                // close itself.
                status = end == std::string_view::npos ? kCommentOpen : kOk;
                p = end == std::string_view::npos ? s_.size() : end + 3;
            } else if (Starts(p, "<![CDATA[")) {
                const std::size_t end = s_.find("]]>", p + 9);
                if (end == std::string_view::npos) {
                    status = kCdataOpen;
                } else {
                    // CDATA text is kept raw, without unescaping, and is never dropped as white
                    // space.
                    AddText(current, std::string(s_.substr(p + 9, end - p - 9)), true);
                    p = end + 3;
                }
            } else if (Starts(p, "</")) {
                status = EndTag(p, current);
            } else {
                status = StartTag(p, current);
            }
            // Any error ends the parse at once; nodes already appended stay in the tree.
            if (status != kOk) {
                return status;
            }
        }
        // Text that ends inside an element reports a missing end tag: <a><b></b> leaves a open and
        // gives -9.
        return current == doc_ ? kOk : kMissingEndTag;
    }

  private:
    bool Starts(std::size_t p, std::string_view prefix) const {
        return s_.substr(p, prefix.size()) == prefix;
    }

    void AddText(Object* parent, std::string text, bool cdata) {
        if (!cdata && ignoreWhite_ && AllSpace(text)) {
            return;
        }
        if (text.empty()) {
            return;
        }
        AppendChild(parent, NewNode(vm_, kText, Value(std::move(text))));
    }

    int Declaration(std::size_t& p, std::string_view close, std::size_t slot, int error) {
        const std::size_t end = s_.find(close, p);
        if (end == std::string_view::npos) {
            return error;
        }
        const std::size_t next = end + close.size();
        std::string text(s_.substr(p, next - p));
        Value& held = doc_->slots[slot];
        // Several <? ... ?> declarations pile up in order, while a later DOCTYPE replaces an
        // earlier one.
        held = Value(held.IsString() && slot == kXmlDecl ? held.AsString() + text : text);
        p = next;
        return kOk;
    }

    int EndTag(std::size_t& p, Object*& current) {
        std::size_t q = p + 2;
        // An end tag's name stops at >, / or white space; an empty name, or no > after it, is
        // malformed.
        while (q < s_.size() && s_[q] != '>' && s_[q] != '/' && !IsSpace(s_[q])) {
            ++q;
        }
        const std::size_t close = s_.find('>', q);
        if (close == std::string_view::npos || q == p + 2) {
            return kMalformedElement;
        }
        const std::string name(s_.substr(p + 2, q - p - 2));
        if (current != doc_ && vm_.ToString(current->slots[kNameOrValue]) == name) {
            // A match closes the current element and moves up; if the parent link is gone, parsing
            // goes on at the document.
            current = Parent(current) ? Parent(current) : doc_;
            p = close + 1;
            return kOk;
        }
        // Closing an outer element leaves the inner one unclosed.
        int guard = 0;
        // Names are compared as exact strings. In <a><b></a>, a is found above b and the result is
        // -9; in <a></c> nothing matches and the result is -10.
        for (Object* up = Parent(current); up && up != doc_ && guard < 4096;
             up = Parent(up), ++guard) {
            if (vm_.ToString(up->slots[kNameOrValue]) == name) {
                return kMissingEndTag;
            }
        }
        return kUnmatchedEndTag;
    }

    int StartTag(std::size_t& p, Object*& current) {
        std::size_t q = p + 1;
        // The tag name ends at >, at white space or at />; reaching the end of the text first, as
        // with a trailing <abc, is malformed.
        while (q < s_.size() && s_[q] != '>' && !IsSpace(s_[q]) && !Starts(q, "/>")) {
            ++q;
        }
        if (q == p + 1 || q >= s_.size()) {
            return kMalformedElement;
        }
        // The node is made before its attributes are read but is appended only once the tag is
        // complete, so a malformed tag leaves no node behind.
        Object* node = NewNode(vm_, kElement, Value(std::string(s_.substr(p + 1, q - p - 1))));
        Object* attrs = node->slots[kAttributes].AsObject();
        Value id;
        bool empty = false;
        for (;;) {
            while (q < s_.size() && IsSpace(s_[q])) {
                ++q;
            }
            if (q >= s_.size()) {
                return kMalformedElement;
            }
            if (s_[q] == '>') {
                ++q;
                break;
            }
            if (Starts(q, "/>")) {
                q += 2;
                empty = true;
                break;
            }
            const std::size_t nameStart = q;
            while (q < s_.size() && s_[q] != '=' && s_[q] != '>' && !IsSpace(s_[q]) &&
                   !Starts(q, "/>")) {
                ++q;
            }
            const std::string name = Unescape(s_.substr(nameStart, q - nameStart));
            while (q < s_.size() && IsSpace(s_[q])) {
                ++q;
            }
            // Every attribute needs a name, then = and a quoted value, so <a b> and <a b=c> are
            // both malformed.
            if (name.empty() || q >= s_.size() || s_[q] != '=') {
                return kMalformedElement;
            }
            ++q;
            while (q < s_.size() && IsSpace(s_[q])) {
                ++q;
            }
            if (q >= s_.size() || (s_[q] != '"' && s_[q] != '\'')) {
                return kMalformedElement;
            }
            // The value ends at the next matching quote, so the other kind of quote may appear
            // inside it.
            const std::size_t close = s_.find(s_[q], q + 1);
            if (close == std::string_view::npos) {
                return kAttributeOpen;
            }
            const Value value(Unescape(s_.substr(q + 1, close - q - 1)));
            // The first of two attributes with the same name wins: a="1" a="2" keeps 1, and only
            // an id that is kept gets filed.
            if (!attrs->FindOwn(name)) {
                vm_.Set(attrs, name, value);
                if (name == "id") {
                    id = value;
                }
            }
            q = close + 1;
        }
        AppendChild(current, node);
        if (!id.IsUndefined()) {
            RegisterId(vm_.ToString(id), node);
        }
        // A self-closing tag is appended, but it does not become the element that later content
        // goes into.
        if (!empty) {
            current = node;
        }
        p = q;
        return kOk;
    }

    // Elements with an id are filed by it: on the document before version
    // 8, in its idMap object from then on.
    void RegisterId(const std::string& id, Object* node) {
        if (vm_.Version() < 8) {
            vm_.Set(doc_, id, Value(node));
            return;
        }
        Value map = vm_.Get(doc_, "idMap");
        // idMap is made only when it is undefined; if a script set it to something other than an
        // object, ids are not filed at all.
        if (map.IsUndefined()) {
            // A plain object that lists no __proto__ of its own.
            Object* made = vm_.NewObject();
            HideProtoMember(made);
            map = Value(made);
            vm_.Set(doc_, "idMap", map);
        }
        if (Object* o = map.AsObject()) {
            vm_.Set(o, id, Value(node));
        }
    }

    Interpreter& vm_;
    Object* doc_;
    std::string_view s_;
    bool ignoreWhite_;
};

}  // namespace

void ParseInto(Interpreter& vm, Object* doc, const std::string& text) {
    if (!IsDocument(doc)) {
        return;
    }
    // Old children whose parent link still names this document are unlinked; the list is copied
    // before that, then emptied, and childNodes is refreshed to match.
    if (Object* list = Children(doc)) {
        for (const Value& c : std::vector<Value>(list->elements)) {
            if (Object* o = c.AsObject(); IsNode(o) && Parent(o) == doc) {
                o->slots[kParent] = Value(Null{});
            }
        }
        list->elements.clear();
        SyncChildNodes(doc);
    }
    // Declarations are reset so that a new parse does not add to the <? ... ?> text of the
    // previous one.
    doc->slots[kXmlDecl] = Value();
    doc->slots[kDocTypeDecl] = Value();
    // The status is stored when the parse ends; ids filed by an earlier parse are not cleared.
    doc->slots[kStatus] = Value(Parser(vm, doc, text).Run());
}

}  // namespace marlin::swf::avm1::xml
