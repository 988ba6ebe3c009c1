// The object model as scripts see it: how far lookups go up a prototype
// chain, which __resolve answers a missing name, how often a watcher runs
// when it sets its own property, what a deleted __proto__ leaves, how
// objects convert and compare, and the globals the player makes for itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/writer/script_builder.h"
#include "tests/swf/traced_frame.h"

namespace marlin::swf {
namespace {

using writer::ScriptBuilder;
using R = ScriptBuilder::Register;
using namespace writer::op;

constexpr std::uint8_t kDelete = 0x3A;
constexpr std::uint8_t kNewObject = 0x40;
constexpr std::uint8_t kStrictEquals = 0x66;

// target.name = value, with the target a variable.
void SetMember(ScriptBuilder& s, const std::string& target, const std::string& name,
               ScriptBuilder::Pushed value) {
    s.GetVariable(target).Push({name, value}).Op(kSetMember);
}

TEST(SwfObjectModel, LookupsStopTheScriptsPastTheChainLimit) {
    // o = {x: 42}; for (i = 0; i < 300; i++) { p = {}; p.__proto__ = o;
    // o = p; trace(o.x); }  The 258th object up the chain is too far.
    ScriptBuilder s;
    s.Push({"o", "x", 42.0, 1.0}).Op(kInitObject).Op(kSetVariable);
    s.SetVariable("i", 0.0);
    s.Label("loop");
    s.Push({"p", 0.0}).Op(kInitObject).Op(kSetVariable);
    s.GetVariable("p").Push({"__proto__"}).GetVariable("o").Op(kSetMember);
    s.Push({"o"}).GetVariable("p").Op(kSetVariable);
    s.GetVariable("o").Push({"x"}).Op(kGetMember).Op(kTrace);
    s.Push({"i"}).GetVariable("i").Op(kIncrement).Op(kSetVariable);
    s.GetVariable("i").Push({300.0}).Op(kLess2).If("loop");
    s.Trace("not reached");
    const TracedFrameRun run = RunTracedFrame(7, s);
    EXPECT_EQ(run.lines, std::vector<std::string>(256, "42"));
    EXPECT_FALSE(run.problems.empty());
}

// o = {}; o.__proto__ = {}; o.__resolve = <own>; o.__proto__.__resolve =
// function (name) { return "resolved " + name }; trace(o.world);
ScriptBuilder ResolveBehind(ScriptBuilder::Pushed own) {
    ScriptBuilder resolve;
    resolve.Push({"resolved ", R{1}}).Op(kAdd2).Op(kReturn);
    ScriptBuilder s;
    s.Push({"o", 0.0}).Op(kInitObject).Op(kSetVariable);
    s.GetVariable("o").Push({"__proto__", 0.0}).Op(kInitObject).Op(kSetMember);
    SetMember(s, "o", "__resolve", own);
    s.GetVariable("o").Push({"__proto__"}).Op(kGetMember).Push({"__resolve"});
    s.Function("", {"name"}, 2, resolve);
    s.Op(kSetMember);
    s.GetVariable("o").Push({"world"}).Op(kGetMember).Op(kTrace);
    return s;
}

TEST(SwfObjectModel, ResolveFromVersion7PassesOverValuesThatAreNoObjects) {
    struct Case {
        int version;
        ScriptBuilder::Pushed own;
        std::string traced;
    };
    const std::vector<Case> cases = {
        {6, ScriptBuilder::UndefinedValue{}, "undefined"},
        {6, 42.0, "undefined"},
        {7, ScriptBuilder::UndefinedValue{}, "resolved world"},
        {7, 42.0, "resolved world"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TracedFrame(c.version, ResolveBehind(c.own)), std::vector<std::string>{c.traced})
            << c.version;
    }
}

TEST(SwfObjectModel, ResolveAnswersNamesInsideWith) {
    // o = {}; o.__resolve = function (name) { return "resolved " + name };
    // with (o) { trace(missing); }
    ScriptBuilder resolve;
    resolve.Push({"resolved ", R{1}}).Op(kAdd2).Op(kReturn);
    ScriptBuilder inside;
    inside.GetVariable("missing").Op(kTrace);
    const std::vector<std::uint8_t> block = inside.Code();
    ScriptBuilder s;
    s.Push({"o", 0.0}).Op(kInitObject).Op(kSetVariable);
    s.GetVariable("o").Push({"__resolve"});
    s.Function("", {"name"}, 2, resolve);
    s.Op(kSetMember);
    s.GetVariable("o");
    s.Record(0x94, {static_cast<std::uint8_t>(block.size()), 0}).Append(block);
    EXPECT_EQ(TracedFrame(5, s), std::vector<std::string>{"resolved missing"});
}

TEST(SwfObjectModel, WatcherSettingItsOwnPropertyRunsAgainFromVersion7) {
    // o = {x: 0}; o.watch("x", function (p, old, v) { trace(v);
    // o.x = v + 1; return v; }); o.x = 1;
    ScriptBuilder watcher;
    watcher.Push({R{3}}).Op(kTrace);
    watcher.GetVariable("o").Push({"x", R{3}, 1.0}).Op(kAdd2).Op(kSetMember);
    watcher.Push({R{3}}).Op(kReturn);
    ScriptBuilder s;
    s.Push({"o", "x", 0.0, 1.0}).Op(kInitObject).Op(kSetVariable);
    s.Function("", {"p", "old", "v"}, 4, watcher);
    s.Push({"x", 2.0}).GetVariable("o").Push({"watch"}).Op(kCallMethod).Op(kPop);
    SetMember(s, "o", "x", 1.0);
    const std::vector<std::string> once = TracedFrame(6, s);
    const std::vector<std::string> deep = TracedFrame(7, s);
    EXPECT_EQ(once, std::vector<std::string>{"1"});
    ASSERT_EQ(deep.size(), 65u);
    EXPECT_EQ(deep.front(), "1");
    EXPECT_EQ(deep.back(), "65");
}

TEST(SwfObjectModel, DeletedProtoStillLeadsLookupsFromVersion7) {
    // p = {}; p.__proto__ = {x: 42}; ASSetPropFlags(p, "__proto__", 0, 7);
    // delete p.__proto__; trace(p.x);
    ScriptBuilder s;
    s.Push({"p", 0.0}).Op(kInitObject).Op(kSetVariable);
    s.GetVariable("p").Push({"__proto__", "x", 42.0, 1.0}).Op(kInitObject).Op(kSetMember);
    s.Push({7.0, 0.0, "__proto__"}).GetVariable("p").Push({4.0, "ASSetPropFlags"});
    s.Op(kCallFunction).Op(kPop);
    s.GetVariable("p").Push({"__proto__"}).Op(kDelete).Op(kPop);
    s.GetVariable("p").Push({"x"}).Op(kGetMember).Op(kTrace);
    EXPECT_EQ(TracedFrame(6, s), std::vector<std::string>{"undefined"});
    EXPECT_EQ(TracedFrame(7, s), std::vector<std::string>{"42"});
}

TEST(SwfObjectModel, StringObjectsGiveTheirTextAndDatesCompareByValueOf) {
    // x = new String("ab"); x.valueOf = function () { return x };
    // x.toString = function () { return "T" }; trace("" + x);
    // d = new Date(); d.valueOf = function () { trace("valueOf"); return 1 };
    // d.toString = function () { trace("toString"); return "1" };
    // trace(d == 1);
    ScriptBuilder selfValue;
    selfValue.GetVariable("x").Op(kReturn);
    ScriptBuilder textT;
    textT.Push({"T"}).Op(kReturn);
    ScriptBuilder one;
    one.Trace("valueOf").Push({1.0}).Op(kReturn);
    ScriptBuilder oneText;
    oneText.Trace("toString").Push({"1"}).Op(kReturn);
    ScriptBuilder s;
    s.Push({"x", "ab", 1.0, "String"}).Op(kNewObject).Op(kSetVariable);
    s.GetVariable("x").Push({"valueOf"});
    s.Function("", {}, 0, selfValue);
    s.Op(kSetMember);
    s.GetVariable("x").Push({"toString"});
    s.Function("", {}, 0, textT);
    s.Op(kSetMember);
    s.Push({""}).GetVariable("x").Op(kAdd2).Op(kTrace);
    s.Push({"d", 0.0, "Date"}).Op(kNewObject).Op(kSetVariable);
    s.GetVariable("d").Push({"valueOf"});
    s.Function("", {}, 0, one);
    s.Op(kSetMember);
    s.GetVariable("d").Push({"toString"});
    s.Function("", {}, 0, oneText);
    s.Op(kSetMember);
    s.GetVariable("d").Push({1.0}).Op(kEquals2).Op(kTrace);
    EXPECT_EQ(TracedFrame(7, s), (std::vector<std::string>{"ab", "valueOf", "true"}));
}

TEST(SwfObjectModel, Version5ComparesObjectsByTheirPrimitives) {
    // f = function () {}; g = function () {}; trace(f == g);
    // o = {valueOf: function () { return 1 }}; trace(o == 1);
    // Version 5 functions reach no valueOf: both sides are undefined.
    ScriptBuilder empty;
    ScriptBuilder one;
    one.Push({1.0}).Op(kReturn);
    ScriptBuilder s;
    s.Push({"f"});
    s.Function("", {}, 0, empty);
    s.Op(kSetVariable).Push({"g"});
    s.Function("", {}, 0, empty);
    s.Op(kSetVariable);
    s.GetVariable("f").GetVariable("g").Op(kEquals2).Op(kTrace);
    s.Push({"o", "valueOf"});
    s.Function("", {}, 0, one);
    s.Push({1.0}).Op(kInitObject).Op(kSetVariable);
    s.GetVariable("o").Push({1.0}).Op(kEquals2).Op(kTrace);
    EXPECT_EQ(TracedFrame(5, s), (std::vector<std::string>{"true", "true"}));
    EXPECT_EQ(TracedFrame(6, s), (std::vector<std::string>{"false", "true"}));
}

TEST(SwfObjectModel, PlayerGlobals) {
    // _global.Error = function () { trace("new Error") };
    // AsSetupError("a,b,c"); trace(clearTimeout === clearInterval);
    // trace(o); trace(typeof trace);
    ScriptBuilder error;
    error.Trace("new Error");
    ScriptBuilder s;
    s.GetVariable("_global").Push({"Error"});
    s.Function("", {}, 0, error);
    s.Op(kSetMember);
    s.Push({"a,b,c", 1.0, "AsSetupError"}).Op(kCallFunction).Op(kPop);
    s.GetVariable("clearTimeout").GetVariable("clearInterval").Op(kStrictEquals).Op(kTrace);
    s.GetVariable("o").Op(kTrace);
    s.GetVariable("trace").Op(kTypeOf).Op(kTrace);
    EXPECT_EQ(TracedFrame(7, s), (std::vector<std::string>{"new Error", "new Error", "new Error",
                                                           "true", "null", "function"}));
}

}  // namespace
}  // namespace marlin::swf
