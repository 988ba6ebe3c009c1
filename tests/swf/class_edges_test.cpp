// Small behaviours of the built-in classes that movies can tell: the old
// case natives, how version 5 adds functions, geometry strings of objects
// without valueOf, version-hidden permanent members, members that appear
// with the first instance, XML nesting and document members, Transform's
// matrix, Stage's scale mode setter and request headers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/writer/script_builder.h"
#include "tests/swf/traced_frame.h"

namespace marlin::swf {
namespace {

using writer::ScriptBuilder;
using Pushed = ScriptBuilder::Pushed;
using Lines = std::vector<std::string>;
using namespace writer::op;

constexpr std::uint8_t kDelete = 0x3A;
constexpr std::uint8_t kNewObject = 0x40;
constexpr std::uint8_t kNewMethod = 0x53;

// Pushes the arguments last first, then their count.
void PushArgs(ScriptBuilder& s, const std::vector<Pushed>& args) {
    std::vector<Pushed> reversed(args.rbegin(), args.rend());
    reversed.push_back(static_cast<double>(args.size()));
    s.Push(reversed);
}

// Leaves name(args...) on the stack.
void CallFn(ScriptBuilder& s, const std::string& name, const std::vector<Pushed>& args) {
    PushArgs(s, args);
    s.Push({name}).Op(kCallFunction);
}

// Leaves object.method(args...) on the stack; `object` is a variable.
void CallOn(ScriptBuilder& s, const std::string& object, const std::string& method,
            const std::vector<Pushed>& args) {
    PushArgs(s, args);
    s.GetVariable(object).Push({method}).Op(kCallMethod);
}

// variable = new Class(args...)
void NewInto(ScriptBuilder& s, const std::string& variable, const std::string& cls,
             const std::vector<Pushed>& args) {
    s.Push({variable});
    PushArgs(s, args);
    s.Push({cls}).Op(kNewObject).Op(kSetVariable);
}

// variable = new flash.geom.<cls>(args...)
void NewGeomInto(ScriptBuilder& s, const std::string& variable, const std::string& cls,
                 const std::vector<Pushed>& args) {
    s.Push({variable});
    PushArgs(s, args);
    s.GetVariable("flash").Push({"geom"}).Op(kGetMember).Push({cls}).Op(kNewMethod);
    s.Op(kSetVariable);
}

void TraceMember(ScriptBuilder& s, const std::string& object, const std::string& name) {
    s.GetVariable(object).Push({name}).Op(kGetMember).Op(kTrace);
}

void SetMember(ScriptBuilder& s, const std::string& object, const std::string& name,
               const Pushed& value) {
    s.GetVariable(object).Push({name, value}).Op(kSetMember);
}

TEST(SwfClassEdges, OldCaseNativesChangeAsciiLettersOnly) {
    // s = new String("Hello Ää!"); s.l = ASnative(102, 1); s.u = ASnative(102, 0);
    // trace(s.l()); trace(s.u())
    ScriptBuilder s;
    NewInto(s, "s", "String", {"Hello \xC3\x84\xC3\xA4!"});
    s.GetVariable("s").Push({"l"});
    CallFn(s, "ASnative", {102.0, 1.0});
    s.Op(kSetMember);
    s.GetVariable("s").Push({"u"});
    CallFn(s, "ASnative", {102.0, 0.0});
    s.Op(kSetMember);
    CallOn(s, "s", "l", {});
    s.Op(kTrace);
    CallOn(s, "s", "u", {});
    s.Op(kTrace);
    EXPECT_EQ(TracedFrame(8, s), (Lines{"hello \xC3\x84\xC3\xA4!", "HELLO \xC3\x84\xC3\xA4!"}));
}

TEST(SwfClassEdges, FunctionsAddAsUndefinedBeforeVersionSix) {
    // trace("f:" + Math.pow)
    ScriptBuilder s;
    s.Push({"f:"}).GetVariable("Math").Push({"pow"}).Op(kGetMember).Op(kAdd2).Op(kTrace);
    EXPECT_EQ(TracedFrame(5, s), Lines{"f:"});
    EXPECT_EQ(TracedFrame(6, s), Lines{"f:[type Function]"});
}

TEST(SwfClassEdges, GeometryPrintsAnObjectWithoutValueOfAsUndefined) {
    // o = new Object(); o.__proto__ = undefined; m = new flash.geom.Matrix(1, 2, 3, 4, 5, 6);
    // m.a = o; trace(m); r = new flash.geom.Rectangle(1, 2, 3, 4); r.x = {}; trace(r)
    ScriptBuilder s;
    NewInto(s, "o", "Object", {});
    SetMember(s, "o", "__proto__", ScriptBuilder::UndefinedValue{});
    s.Push({"plain", 0.0}).Op(kInitObject).Op(kSetVariable);
    NewGeomInto(s, "m", "Matrix", {1.0, 2.0, 3.0, 4.0, 5.0, 6.0});
    s.GetVariable("m").Push({"a"}).GetVariable("o").Op(kSetMember);
    s.GetVariable("m").Op(kTrace);
    NewGeomInto(s, "r", "Rectangle", {1.0, 2.0, 3.0, 4.0});
    s.GetVariable("r").Push({"x"}).GetVariable("plain").Op(kSetMember);
    s.GetVariable("r").Op(kTrace);
    EXPECT_EQ(TracedFrame(8, s), (Lines{"(a=undefined, b=2, c=3, d=4, tx=5, ty=6)",
                                        "(x=[object Object], y=2, w=3, h=4)"}));
}

// p = ContextMenu.prototype; p.constructor = 1; trace(p.constructor == 1);
// trace(delete p.constructor)
ScriptBuilder HiddenConstructor() {
    ScriptBuilder s;
    s.Push({"p"}).GetVariable("ContextMenu").Push({"prototype"}).Op(kGetMember);
    s.Op(kSetVariable);
    SetMember(s, "p", "constructor", 1.0);
    s.GetVariable("p").Push({"constructor"}).Op(kGetMember).Push({1.0}).Op(kEquals2);
    s.Op(kTrace);
    s.GetVariable("p").Push({"constructor"}).Op(kDelete).Op(kTrace);
    return s;
}

TEST(SwfClassEdges, PermanentMemberHiddenByVersionKeepsItsPlace) {
    // The prototype's constructor is a member of version 7: version 6
    // neither replaces nor deletes it; version 5 writes a visible one, and
    // version 7 sees and sets it; it stays permanent throughout.
    EXPECT_EQ(TracedFrame(6, HiddenConstructor()), (Lines{"false", "false"}));
    EXPECT_EQ(TracedFrame(5, HiddenConstructor()), (Lines{"true", "false"}));
    EXPECT_EQ(TracedFrame(7, HiddenConstructor()), (Lines{"true", "false"}));
}

TEST(SwfClassEdges, PrintJobMembersAppearWithTheFirstJob) {
    // p = new Object(); PrintJob.prototype = p; trace(p.hasOwnProperty("orientation"));
    // new PrintJob(); trace(p.hasOwnProperty("orientation"))
    ScriptBuilder s;
    NewInto(s, "p", "Object", {});
    s.GetVariable("PrintJob").Push({"prototype"}).GetVariable("p").Op(kSetMember);
    CallOn(s, "p", "hasOwnProperty", {"orientation"});
    s.Op(kTrace);
    NewInto(s, "job", "PrintJob", {});
    CallOn(s, "p", "hasOwnProperty", {"orientation"});
    s.Op(kTrace);
    EXPECT_EQ(TracedFrame(7, s), (Lines{"false", "true"}));
}

TEST(SwfClassEdges, NodesMadeByScriptsBringTheirMembers) {
    // p = new Object(); XMLNode.prototype = p; new XMLNode(); trace(has nodeType);
    // new XMLNode(1, "a"); trace(has nodeType)
    ScriptBuilder s;
    NewInto(s, "p", "Object", {});
    s.GetVariable("XMLNode").Push({"prototype"}).GetVariable("p").Op(kSetMember);
    NewInto(s, "n", "XMLNode", {});
    CallOn(s, "p", "hasOwnProperty", {"nodeType"});
    s.Op(kTrace);
    NewInto(s, "n", "XMLNode", {1.0, "a"});
    CallOn(s, "p", "hasOwnProperty", {"nodeType"});
    s.Op(kTrace);
    EXPECT_EQ(TracedFrame(6, s), (Lines{"false", "true"}));
}

TEST(SwfClassEdges, NodeWillNotNestInItselfFromVersionEight) {
    // n = new XMLNode(1, "r"); c = new XMLNode(1, "c"); n.appendChild(c);
    // n.appendChild(n); c.appendChild(n); trace(n.childNodes.length); trace(c.hasChildNodes())
    ScriptBuilder s;
    NewInto(s, "n", "XMLNode", {1.0, "r"});
    NewInto(s, "c", "XMLNode", {1.0, "c"});
    s.GetVariable("c").Push({1.0}).GetVariable("n").Push({"appendChild"}).Op(kCallMethod);
    s.Op(kPop);
    s.GetVariable("n").Push({1.0}).GetVariable("n").Push({"appendChild"}).Op(kCallMethod);
    s.Op(kPop);
    s.GetVariable("n").Push({1.0}).GetVariable("c").Push({"appendChild"}).Op(kCallMethod);
    s.Op(kPop);
    s.GetVariable("n").Push({"childNodes"}).Op(kGetMember).Push({"length"}).Op(kGetMember);
    s.Op(kTrace);
    CallOn(s, "c", "hasChildNodes", {});
    s.Op(kTrace);
    EXPECT_EQ(TracedFrame(8, s), (Lines{"1", "false"}));
}

TEST(SwfClassEdges, UndefinedLeavesDocumentMembersAlone) {
    // x = new XML(); x.docTypeDecl = "d"; x.ignoreWhite = true; x.status = -2;
    // then each set to undefined, and traced
    ScriptBuilder s;
    NewInto(s, "x", "XML", {});
    SetMember(s, "x", "docTypeDecl", "d");
    SetMember(s, "x", "ignoreWhite", true);
    SetMember(s, "x", "status", -2.0);
    for (const char* name : {"docTypeDecl", "ignoreWhite", "status"}) {
        SetMember(s, "x", name, ScriptBuilder::UndefinedValue{});
        TraceMember(s, "x", name);
    }
    EXPECT_EQ(TracedFrame(7, s), (Lines{"d", "true", "-2"}));
}

TEST(SwfClassEdges, TransformMatrixLeavesScaleAndRotationReadings) {
    // _root.createEmptyMovieClip("a", 0); t = new flash.geom.Transform(a);
    // t.matrix = new flash.geom.Matrix(0, 2, 1, 0, 10, 20);
    // trace(a._rotation); trace(a._xscale); trace(a._x)
    ScriptBuilder s;
    PushArgs(s, {"a", 0.0});
    s.GetVariable("_root").Push({"createEmptyMovieClip"}).Op(kCallMethod).Op(kPop);
    s.Push({"t"}).GetVariable("a").Push({1.0});
    s.GetVariable("flash").Push({"geom"}).Op(kGetMember).Push({"Transform"}).Op(kNewMethod);
    s.Op(kSetVariable);
    NewGeomInto(s, "m", "Matrix", {0.0, 2.0, 1.0, 0.0, 10.0, 20.0});
    s.GetVariable("t").Push({"matrix"}).GetVariable("m").Op(kSetMember);
    TraceMember(s, "a", "_rotation");
    TraceMember(s, "a", "_xscale");
    TraceMember(s, "a", "_x");
    EXPECT_EQ(TracedFrame(8, s), (Lines{"0", "100", "10"}));
}

TEST(SwfClassEdges, ScaleModeSetterWithoutArgumentChangesNothing) {
    // Stage.scaleMode = "noBorder"; f = ASnative(666, 2); f(); trace(Stage.scaleMode);
    // f("exactfit"); trace(Stage.scaleMode)
    ScriptBuilder s;
    SetMember(s, "Stage", "scaleMode", "noBorder");
    s.Push({"f"});
    CallFn(s, "ASnative", {666.0, 2.0});
    s.Op(kSetVariable);
    CallFn(s, "f", {});
    s.Op(kPop);
    TraceMember(s, "Stage", "scaleMode");
    CallFn(s, "f", {"exactfit"});
    s.Op(kPop);
    TraceMember(s, "Stage", "scaleMode");
    EXPECT_EQ(TracedFrame(6, s), (Lines{"noBorder", "exactFit"}));
}

TEST(SwfClassEdges, RequestHeadersCollectStringPairs) {
    // l = new LoadVars(); l.addRequestHeader("K", "V"); l.addRequestHeader(["C", "B", "A"]);
    // l.addRequestHeader("K", 1); trace(l._customHeaders); then again with XML
    for (const char* cls : {"LoadVars", "XML"}) {
        ScriptBuilder s;
        NewInto(s, "l", cls, {});
        CallOn(s, "l", "addRequestHeader", {"K", "V"});
        s.Op(kTrace);
        s.Push({"A", "B", "C", 3.0}).Op(kInitArray).Push({1.0});
        s.GetVariable("l").Push({"addRequestHeader"}).Op(kCallMethod).Op(kPop);
        CallOn(s, "l", "addRequestHeader", {"K", 1.0});
        s.Op(kPop);
        TraceMember(s, "l", "_customHeaders");
        EXPECT_EQ(TracedFrame(7, s), (Lines{"undefined", "K,V,C,B"})) << cls;
    }
}

}  // namespace
}  // namespace marlin::swf
