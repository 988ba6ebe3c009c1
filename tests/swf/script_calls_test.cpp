// How scripts call and construct: this for calls without an object, a
// return in finally over a pending throw, super through classes and into
// built-ins, and objects that follow the classes a script has replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/writer/script_builder.h"
#include "tests/swf/traced_frame.h"

namespace marlin::swf {
namespace {

using writer::ScriptBuilder;
using namespace writer::op;

constexpr std::uint8_t kNewObject = 0x40;
constexpr std::uint8_t kExtends = 0x69;

std::uint8_t Low(std::size_t n) {
    return static_cast<std::uint8_t>(n & 0xFF);
}
std::uint8_t High(std::size_t n) {
    return static_cast<std::uint8_t>(n >> 8);
}

// try { tryBlock } catch (e) { catchBlock } [finally { finallyBlock }]
void TryRecord(ScriptBuilder& s, const ScriptBuilder& tryBlock, const ScriptBuilder* catchBlock,
               const ScriptBuilder* finallyBlock) {
    const auto t = tryBlock.Code();
    const auto c = catchBlock ? catchBlock->Code() : std::vector<std::uint8_t>{};
    const auto f = finallyBlock ? finallyBlock->Code() : std::vector<std::uint8_t>{};
    const std::uint8_t flags = (catchBlock ? 0x01 : 0) | (finallyBlock ? 0x02 : 0);
    s.Record(0x8F, {flags, Low(t.size()), High(t.size()), Low(c.size()), High(c.size()),
                    Low(f.size()), High(f.size()), 'e', 0})
        .Append(t)
        .Append(c)
        .Append(f);
}

// obj.name = function () { body }
void SetMethod(ScriptBuilder& s, const std::string& owner, const std::string& name,
               const ScriptBuilder& body) {
    s.GetVariable(owner).Push({"prototype"}).Op(kGetMember).Push({name});
    s.PlainFunction("", body);
    s.Op(kSetMember);
}

TEST(SwfScriptCalls, ThisWithoutAnObject) {
    // function f() { trace(this); this.x = 15; trace(this.x) }
    ScriptBuilder f;
    f.GetVariable("this").Op(kTrace);
    f.GetVariable("this").Push({"x", 15.0}).Op(kSetMember);
    f.GetVariable("this").Push({"x"}).Op(kGetMember).Op(kTrace);
    ScriptBuilder s;
    s.PlainFunction("f", f);
    // CallMethod with an empty name calls f itself, with this undefined.
    s.Push({0.0}).GetVariable("f").Push({""}).Op(kCallMethod).Op(kPop);
    // f.call() gives f a bare object of its own.
    s.Push({0.0}).GetVariable("f").Push({"call"}).Op(kCallMethod).Op(kPop);
    EXPECT_EQ(TracedFrame(7, s),
              (std::vector<std::string>{"undefined", "undefined", "[type Object]", "15"}));
    // Version 5 has no call: only the first call runs.
    EXPECT_EQ(TracedFrame(5, s), (std::vector<std::string>{"undefined", "undefined"}));
}

TEST(SwfScriptCalls, ReturnInFinallyLosesThePendingThrow) {
    // function test() { try { throw "T" } finally { return "F" } }
    // try { trace(test()) } catch (e) { trace("caught " + e) }
    ScriptBuilder throwing;
    throwing.Push({"T"}).Op(kThrow);
    ScriptBuilder returning;
    returning.Push({"F"}).Op(kReturn);
    ScriptBuilder test;
    TryRecord(test, throwing, nullptr, &returning);
    ScriptBuilder call;
    call.Push({0.0, "test"}).Op(kCallFunction).Op(kTrace);
    ScriptBuilder report;
    report.Push({"caught "}).GetVariable("e").Op(kAdd2).Op(kTrace);
    ScriptBuilder s;
    s.PlainFunction("test", test);
    TryRecord(s, call, &report, nullptr);
    // The function returns its value; the throw comes back without its own.
    EXPECT_EQ(TracedFrame(7, s), (std::vector<std::string>{"F", "caught undefined"}));
}

// One <- Two <- Three; One.prototype.foo() { super.foo(); trace("foo 1") }
// Three.prototype.foo() { super.foo(); trace("foo 3") }; new Three().foo()
ScriptBuilder SuperChain() {
    ScriptBuilder empty;
    ScriptBuilder s;
    for (const char* name : {"One", "Two", "Three"}) {
        s.PlainFunction(name, empty);
    }
    s.GetVariable("Two").GetVariable("One").Op(kExtends);
    s.GetVariable("Three").GetVariable("Two").Op(kExtends);
    for (const char* n : {"1", "3"}) {
        ScriptBuilder foo;
        foo.Push({0.0}).GetVariable("super").Push({"foo"}).Op(kCallMethod).Op(kPop);
        foo.Trace(std::string("foo ") + n);
        SetMethod(s, n[0] == '1' ? "One" : "Three", "foo", foo);
    }
    s.Push({0.0, "Three"}).Op(kNewObject).Push({"foo"}).Op(kCallMethod).Op(kPop);
    return s;
}

TEST(SwfScriptCalls, SuperMethodsGoUpFromTheirClass) {
    // From version 7 on, a method found further up through super gets a
    // super just below its class: One's foo runs once more from Two, then
    // finds none above One.
    EXPECT_EQ(TracedFrame(7, SuperChain()), (std::vector<std::string>{"foo 1", "foo 1", "foo 3"}));
}

TEST(SwfScriptCalls, SuperIntoABuiltInClassMakesThisOne) {
    // function Foo() { trace(this.getTime()); this.__proto__.__constructor__ = Date;
    //   super(); trace(this.getTime()) }
    // Foo.prototype.getTime = Date.prototype.getTime; new Foo();
    ScriptBuilder foo;
    foo.Push({0.0}).GetVariable("this").Push({"getTime"}).Op(kCallMethod).Op(kTrace);
    foo.GetVariable("this").Push({"__proto__"}).Op(kGetMember).Push({"__constructor__"});
    foo.GetVariable("Date").Op(kSetMember);
    foo.Push({0.0, "super"}).Op(kCallFunction).Op(kPop);
    foo.Push({0.0}).GetVariable("this").Push({"getTime"}).Op(kCallMethod).Op(kTrace);
    ScriptBuilder s;
    s.PlainFunction("Foo", foo);
    s.GetVariable("Foo").Push({"prototype"}).Op(kGetMember).Push({"getTime"});
    s.GetVariable("Date").Push({"prototype"}).Op(kGetMember).Push({"getTime"}).Op(kGetMember);
    s.Op(kSetMember);
    s.Push({0.0, "Foo"}).Op(kNewObject).Op(kPop);
    // The scripts' clock starts at a fixed date.
    EXPECT_EQ(TracedFrame(7, s), (std::vector<std::string>{"undefined", "1035840244000"}));
}

TEST(SwfScriptCalls, ObjectsFollowReplacedClasses) {
    // o = Object; _global.Object = function () {}; z = {};
    // trace(z.__proto__ == o.prototype); trace(z.__proto__ == Object.prototype)
    ScriptBuilder empty;
    ScriptBuilder s;
    s.Push({"o"}).GetVariable("Object").Op(kSetVariable);
    s.GetVariable("_global").Push({"Object"});
    s.PlainFunction("", empty);
    s.Op(kSetMember);
    s.Push({"z", 0.0}).Op(kInitObject).Op(kSetVariable);
    for (const char* ctor : {"o", "Object"}) {
        s.GetVariable("z").Push({"__proto__"}).Op(kGetMember);
        s.GetVariable(ctor).Push({"prototype"}).Op(kGetMember).Op(kEquals2).Op(kTrace);
    }
    // A string's members come from the String there is now:
    // _global.String = function (t) { this.length = -1 }; trace("hello".length);
    // _global.String = 13; trace("hello".length)
    ScriptBuilder stringClass;
    stringClass.GetVariable("this").Push({"length", -1.0}).Op(kSetMember);
    s.GetVariable("_global").Push({"String"});
    s.PlainFunction("", stringClass);
    s.Op(kSetMember);
    s.Push({"hello", "length"}).Op(kGetMember).Op(kTrace);
    s.GetVariable("_global").Push({"String", 13.0}).Op(kSetMember);
    s.Push({"hello", "length"}).Op(kGetMember).Op(kTrace);
    EXPECT_EQ(TracedFrame(7, s), (std::vector<std::string>{"false", "true", "-1", "undefined"}));
}

TEST(SwfScriptCalls, PrimitivesWrapAsNewWouldMakeThem) {
    // trace(42 .__proto__ == Number.prototype);
    // trace(42 .hasOwnProperty("__constructor__")); trace(true.__proto__)
    ScriptBuilder s;
    s.Push({42.0, "__proto__"}).Op(kGetMember);
    s.GetVariable("Number").Push({"prototype"}).Op(kGetMember).Op(kEquals2).Op(kTrace);
    s.Push({"__constructor__", 1.0, 42.0, "hasOwnProperty"}).Op(kCallMethod).Op(kTrace);
    // Boolean's toString gives no text for an object that is no boolean.
    s.Push({true, "__proto__"}).Op(kGetMember).Op(kTrace);
    EXPECT_EQ(TracedFrame(6, s), (std::vector<std::string>{"true", "true", "[type Object]"}));
}

}  // namespace
}  // namespace marlin::swf
