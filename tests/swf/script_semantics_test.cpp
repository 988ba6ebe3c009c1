// How scripts see objects and numbers: property version bits, the
// constructor links `new` leaves, super chains, numbered natives, register
// counts of DefineFunction2, variables along the scope chain, try without
// catch, and the rounding of printed numbers.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "swf/avm1/value.h"
#include "swf/writer/script_builder.h"
#include "swf/writer/swf_writer.h"
#include "tests/swf/traced_frame.h"

namespace marlin::swf {
namespace {

using writer::ScriptBuilder;
using R = ScriptBuilder::Register;
using namespace writer::op;

constexpr std::uint8_t kToInteger = 0x18;
constexpr std::uint8_t kDelete2 = 0x3B;
constexpr std::uint8_t kNewObject = 0x40;
constexpr std::uint8_t kExtends = 0x69;

// name(args...) with the arguments pushed last first, result dropped.
void CallGlobal(ScriptBuilder& s, const std::string& name, std::vector<ScriptBuilder::Pushed> args,
                bool keepResult = false) {
    const double count = static_cast<double>(args.size());
    std::vector<ScriptBuilder::Pushed> reversed(args.rbegin(), args.rend());
    reversed.push_back(count);
    reversed.push_back(name);
    s.Push(reversed).Op(kCallFunction);
    if (!keepResult) {
        s.Op(kPop);
    }
}

TEST(SwfScriptSemantics, NumbersRoundHalfAwayFromZero) {
    const std::vector<std::pair<double, std::string>> cases = {
        {4096.000244140625, "4096.00024414063"},
        {-4096.000244140625, "-4096.00024414063"},
        {2.384185791015625e-7, "2.38418579101563e-7"},
        {1.000030517578125, "1.00003051757813"},
        {0.9999999999999999, "1"},
        // Rounding up would pass the largest double: its digits are cut.
        {DBL_MAX, "1.79769313486231e+308"},
    };
    for (const auto& [n, text] : cases) {
        EXPECT_EQ(avm1::NumberToString(n), text);
    }
}

TEST(SwfScriptSemantics, IntWrapsToThirtyTwoBits) {
    const std::vector<std::pair<double, std::string>> cases = {
        {4294967295.0, "-1"}, {2147483648.0, "-2147483648"},
        {4294967296.0, "0"},  {INFINITY, "0"},
        {-INFINITY, "0"},     {-1.5, "-1"},
    };
    for (const auto& [n, text] : cases) {
        ScriptBuilder s;
        s.Push({n}).Op(kToInteger).Op(kTrace);
        EXPECT_EQ(TracedFrame(7, s), std::vector<std::string>{text}) << n;
    }
}

// o = {x: 1, y: 2}; ASSetPropFlags(o, "x", 1024); ASSetPropFlags(o, "y", 256);
// trace(o.x); trace(o.hasOwnProperty("x")); trace(o.y)
ScriptBuilder VersionBits() {
    ScriptBuilder s;
    s.Push({"o", "x", 1.0, "y", 2.0, 2.0}).Op(kInitObject).Op(kSetVariable);
    s.Push({1024.0, "x"}).GetVariable("o").Push({3.0, "ASSetPropFlags"}).Op(kCallFunction);
    s.Op(kPop);
    s.Push({256.0, "y"}).GetVariable("o").Push({3.0, "ASSetPropFlags"}).Op(kCallFunction);
    s.Op(kPop);
    s.GetVariable("o").Push({"x"}).Op(kGetMember).Op(kTrace);
    s.Push({"x", 1.0}).GetVariable("o").Push({"hasOwnProperty"}).Op(kCallMethod).Op(kTrace);
    s.GetVariable("o").Push({"y"}).Op(kGetMember).Op(kTrace);
    return s;
}

TEST(SwfScriptSemantics, VersionBitsHideValuesButNotTheProperty) {
    // 1024 marks a property of version 7 and later; 256 hides from 6 alone.
    EXPECT_EQ(TracedFrame(6, VersionBits()),
              (std::vector<std::string>{"undefined", "true", "undefined"}));
    EXPECT_EQ(TracedFrame(7, VersionBits()), (std::vector<std::string>{"1", "true", "2"}));
}

// o = new Object(); trace(typeof o.__constructor__);
// trace(o.hasOwnProperty("constructor"))
ScriptBuilder ConstructorLinks() {
    ScriptBuilder s;
    s.Push({"o", 0.0, "Object"}).Op(kNewObject).Op(kSetVariable);
    s.GetVariable("o").Push({"__constructor__"}).Op(kGetMember).Op(kTypeOf).Op(kTrace);
    s.Push({"constructor", 1.0}).GetVariable("o").Push({"hasOwnProperty"}).Op(kCallMethod);
    s.Op(kTrace);
    return s;
}

TEST(SwfScriptSemantics, NewLeavesConstructorLinksByVersion) {
    // Version 5 has no hasOwnProperty either: the call gives undefined.
    EXPECT_EQ(TracedFrame(5, ConstructorLinks()),
              (std::vector<std::string>{"undefined", "undefined"}));
    EXPECT_EQ(TracedFrame(6, ConstructorLinks()), (std::vector<std::string>{"function", "true"}));
    EXPECT_EQ(TracedFrame(7, ConstructorLinks()), (std::vector<std::string>{"function", "false"}));
}

TEST(SwfScriptSemantics, SuperReachesTheClassAbove) {
    // function A() { trace("A") }  function B() { super(); trace("B") }
    // B extends A; A.prototype.m = function () { trace("A.m") };
    // B.prototype.m = function () { super.m(); trace("B.m") };
    // new B().m();
    ScriptBuilder a;
    a.Trace("A");
    ScriptBuilder b;
    b.Push({0.0, "super"}).Op(kCallFunction).Op(kPop).Trace("B");
    ScriptBuilder am;
    am.Trace("A.m");
    ScriptBuilder bm;
    bm.Push({0.0}).GetVariable("super").Push({"m"}).Op(kCallMethod).Op(kPop).Trace("B.m");
    ScriptBuilder s;
    s.PlainFunction("A", a);
    s.PlainFunction("B", b);
    s.GetVariable("B").GetVariable("A").Op(kExtends);
    s.GetVariable("A").Push({"prototype"}).Op(kGetMember).Push({"m"});
    s.PlainFunction("", am);
    s.Op(kSetMember);
    s.GetVariable("B").Push({"prototype"}).Op(kGetMember).Push({"m"});
    s.PlainFunction("", bm);
    s.Op(kSetMember);
    s.Push({0.0, "B"}).Op(kNewObject).Push({"m"}).Op(kCallMethod).Op(kPop);
    // Called with no object, a function has no super to call.
    s.Push({0.0, "B"}).Op(kCallFunction).Op(kPop);
    EXPECT_EQ(TracedFrame(6, s), (std::vector<std::string>{"A", "B", "A.m", "B.m", "B"}));
}

TEST(SwfScriptSemantics, ASnativeGivesObjectMethodsByNumber) {
    // o = {x: 1}; o.own = ASnative(101, 5); trace(o.own("x")); trace(o.own("z"));
    // trace(ASnative(101, 5) == ASnative(101, 5))
    ScriptBuilder s;
    s.Push({"o", "x", 1.0, 1.0}).Op(kInitObject).Op(kSetVariable);
    s.GetVariable("o").Push({"own"});
    CallGlobal(s, "ASnative", {101.0, 5.0}, true);
    s.Op(kSetMember);
    s.Push({"x", 1.0}).GetVariable("o").Push({"own"}).Op(kCallMethod).Op(kTrace);
    s.Push({"z", 1.0}).GetVariable("o").Push({"own"}).Op(kCallMethod).Op(kTrace);
    CallGlobal(s, "ASnative", {101.0, 5.0}, true);
    CallGlobal(s, "ASnative", {101.0, 5.0}, true);
    s.Op(kEquals2).Op(kTrace);
    EXPECT_EQ(TracedFrame(6, s), (std::vector<std::string>{"true", "false", "false"}));
}

TEST(SwfScriptSemantics, DefineFunction2HasTheRegistersItDeclares) {
    // A function that stores "hi" in register 2 and traces it back: none
    // declared means the usual four.
    const std::vector<std::pair<std::uint8_t, std::string>> cases = {
        {0, "hi"}, {1, "undefined"}, {3, "hi"}};
    for (const auto& [registers, text] : cases) {
        ScriptBuilder body;
        body.Push({"hi"}).StoreRegister(2).Op(kPop).Push({R{2}}).Op(kTrace);
        ScriptBuilder s;
        s.Function("f", {}, registers, body);
        s.Push({0.0, "f"}).Op(kCallFunction).Op(kPop);
        EXPECT_EQ(TracedFrame(7, s), std::vector<std::string>{text}) << int{registers};
    }
}

TEST(SwfScriptSemantics, ASnativeTellsAConstructorCall) {
    // function T() { trace(ASnative(2, 0)()) }  T(); new T();
    ScriptBuilder body;
    body.Push({0.0});
    CallGlobal(body, "ASnative", {2.0, 0.0}, true);
    body.Push({ScriptBuilder::UndefinedValue{}}).Op(kCallMethod).Op(kTrace);
    ScriptBuilder s;
    s.PlainFunction("T", body);
    s.Push({0.0, "T"}).Op(kCallFunction).Op(kPop);
    s.Push({0.0, "T"}).Op(kNewObject).Op(kPop);
    EXPECT_EQ(TracedFrame(6, s), (std::vector<std::string>{"false", "true"}));
}

TEST(SwfScriptSemantics, VariablesAcrossTheScopeChain) {
    // function f() { bla = 42 }  f(); trace(bla);
    ScriptBuilder f;
    f.SetVariable("bla", 42.0);
    ScriptBuilder s;
    s.PlainFunction("f", f);
    s.Push({0.0, "f"}).Op(kCallFunction).Op(kPop);
    s.GetVariable("bla").Op(kTrace);
    // x = 0; o = {x: 1}; o.__proto__ = {x: 2}; with (o) { delete x; delete x; }
    // trace(o.x); trace(x);  The second delete passes the inherited x by.
    s.SetVariable("x", 0.0);
    s.Push({"o", "x", 1.0, 1.0}).Op(kInitObject).Op(kSetVariable);
    s.GetVariable("o").Push({"__proto__", "x", 2.0, 1.0}).Op(kInitObject).Op(kSetMember);
    ScriptBuilder deletes;
    deletes.Push({"x"}).Op(kDelete2).Op(kPop).Push({"x"}).Op(kDelete2).Op(kPop);
    const std::vector<std::uint8_t> block = deletes.Code();
    s.GetVariable("o").Record(0x94, {static_cast<std::uint8_t>(block.size()), 0}).Append(block);
    s.GetVariable("o").Push({"x"}).Op(kGetMember).Op(kTrace);
    s.GetVariable("x").Op(kTrace);
    EXPECT_EQ(TracedFrame(6, s), (std::vector<std::string>{"42", "2", "undefined"}));
}

TEST(SwfScriptSemantics, TryWithoutCatchFindsFinallyAfterTheTryBlock) {
    // A try record with the finally flag only: on a throw the player runs
    // what follows the try block, even where the catch size says a catch
    // block is.
    ScriptBuilder tryBlock;
    tryBlock.Push({"T"}).Op(kThrow);
    ScriptBuilder catchBlock;
    catchBlock.Trace("after try");
    ScriptBuilder finallyBlock;
    finallyBlock.Trace("finally block");
    const auto t = tryBlock.Code();
    const auto c = catchBlock.Code();
    const auto f = finallyBlock.Code();
    std::vector<std::uint8_t> p = {
        0x02, static_cast<std::uint8_t>(t.size()), 0, static_cast<std::uint8_t>(c.size()),
        0,    static_cast<std::uint8_t>(f.size()), 0, 'e',
        0};
    ScriptBuilder s;
    s.Record(0x8F, p).Append(t).Append(c).Append(f);
    EXPECT_EQ(TracedFrame(7, s), std::vector<std::string>{"after try"});
}

}  // namespace
}  // namespace marlin::swf
