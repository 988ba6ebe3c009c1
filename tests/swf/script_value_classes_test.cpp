// The value classes of the script interpreter (strings by SWF version,
// number parsing, Date, Math, Array sorting, random numbers), run through
// the timeline on movies the writer builds.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "swf/parser.h"
#include "swf/player.h"
#include "swf/timeline_runner.h"
#include "swf/writer/script_builder.h"
#include "swf/writer/swf_writer.h"
#include "tests/swf/traced_frame.h"

namespace marlin::swf {
namespace {

using writer::MovieWriter;
using writer::ScriptBuilder;
using R = ScriptBuilder::Register;
using U = ScriptBuilder::UndefinedValue;
using namespace writer::op;

// Action codes these tests use beyond the builder's own list.
constexpr std::uint8_t kSubtract = 0x0B;
constexpr std::uint8_t kStringLength = 0x14;
constexpr std::uint8_t kToInteger = 0x18;
constexpr std::uint8_t kRandom = 0x30;
constexpr std::uint8_t kChr = 0x33;
constexpr std::uint8_t kMbChr = 0x37;
constexpr std::uint8_t kNewObject = 0x40;
constexpr std::uint8_t kUnsignedShiftRight = 0x65;

// What one frame traces; these scripts must run without a fault.
std::vector<std::string> TraceOf(int version, const ScriptBuilder& s) {
    TracedFrameRun run = RunTracedFrame(version, s);
    EXPECT_TRUE(run.problems.empty());
    return run.lines;
}

// name = new Class(args...)
ScriptBuilder& New(ScriptBuilder& s, const std::string& name, const std::string& cls,
                   std::vector<ScriptBuilder::Pushed> args) {
    std::vector<ScriptBuilder::Pushed> pushed{name};
    pushed.insert(pushed.end(), args.rbegin(), args.rend());
    pushed.emplace_back(static_cast<double>(args.size()));
    pushed.emplace_back(cls);
    s.Push(pushed).Op(kNewObject).Op(kSetVariable);
    return s;
}

struct Case {
    const char* name;
    int version;
    ScriptBuilder script;
    std::vector<std::string> expected;
};

void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " v" + std::to_string(c.version));
        EXPECT_EQ(TraceOf(c.version, c.script), c.expected);
    }
}

ScriptBuilder Traced(std::vector<ScriptBuilder::Pushed> values, std::uint8_t op) {
    ScriptBuilder s;
    s.Push(std::move(values)).Op(op).Op(kTrace);
    return s;
}

// fn(arg) traced.
ScriptBuilder TracedCall(const std::string& fn, ScriptBuilder::Pushed arg) {
    ScriptBuilder s;
    s.Push({std::move(arg), 1.0, fn}).Op(kCallFunction).Op(kTrace);
    return s;
}

// Strings before version 6 are single bytes shown as Latin-1; from 6 they
// are UTF-8. The same movie bytes ("ä" as UTF-8) read both ways.
TEST(SwfScriptValues, StringsAndCharacterCodesByVersion) {
    const std::string aUmlaut = "\xC3\xA4";
    RunCases({
        {"bytes of a version 5 string", 5, ScriptBuilder().Trace(aUmlaut), {"\xC3\x83\xC2\xA4"}},
        {"version 5 length counts bytes", 5, Traced({aUmlaut}, kStringLength), {"2"}},
        {"version 6 length counts characters", 6, Traced({aUmlaut}, kStringLength), {"1"}},
        {"version 5 chr keeps the low byte", 5, Traced({456.0}, kChr), {"\xC3\x88"}},
        {"version 5 mbchr makes two bytes", 5, Traced({300.0}, kMbChr), {"\x01,"}},
        {"version 5 mbchr stops at a zero byte", 5, Traced({65600.0}, kMbChr), {""}},
        {"version 6 chr takes 16 bits", 6, Traced({300.0}, kChr), {"\xC4\xAC"}},
        {"version 5 escapes single bytes", 5, TracedCall("escape", "\xC3\xA4 +"), {"%C3%A4%20%2B"}},
        {"version 6 escapes UTF-8", 6, TracedCall("escape", "\xC3\xA4"), {"%C3%A4"}},
        {"broken UTF-8 unescapes to a replacement",
         6,
         TracedCall("unescape", "a%c1end+"),
         {"a\xEF\xBF\xBDnd "}},
        {"a lone continuation byte stands for itself",
         6,
         TracedCall("unescape", "%80"),
         {"\xC2\x80"}},
        {"a % without two hex digits is dropped", 6, TracedCall("unescape", "%6+1%&'%00x"), {"1'"}},
        {"version 5 unescapes bytes", 5, TracedCall("unescape", "%E4"), {"\xC3\xA4"}},
    });
}

TEST(SwfScriptValues, NumbersFromStringsAndBitOperations) {
    ScriptBuilder parseInts;
    parseInts.CallMethod("_global", "parseInt", {"0x123", 5.0}).Op(kTrace);
    parseInts.CallMethod("_global", "parseInt", {"-0x2"}).Op(kTrace);
    parseInts.CallMethod("_global", "parseInt", {"0x-2"}).Op(kTrace);
    parseInts.CallMethod("_global", "parseInt", {"+0123"}).Op(kTrace);
    parseInts.CallMethod("_global", "parseInt", {" 0123"}).Op(kTrace);
    RunCases({
        {"hex needs version 6", 5, Traced({"0x-2", 1.0}, kMultiply), {"NaN"}},
        {"hex with a sign after 0x", 6, Traced({"0x-2", 1.0}, kMultiply), {"-2"}},
        {"no hex after white space", 6, Traced({" 0x2", 1.0}, kMultiply), {"NaN"}},
        {"octal digits after a 0", 6, Traced({"030", 1.0}, kMultiply), {"24"}},
        {"decimal before version 6", 5, Traced({"030", 1.0}, kMultiply), {"30"}},
        {"int() wraps to 32 bits", 7, Traced({"3e13"}, kToInteger), {"-346562560"}},
        {"unsigned shift by 0 stays signed", 7, Traced({-1.0, 0.0}, kUnsignedShiftRight), {"-1"}},
        {"parseInt prefixes", 7, parseInts, {"38", "NaN", "-2", "83", "123"}},
    });
}

TEST(SwfScriptValues, SubstrAndSubstringEdges) {
    ScriptBuilder s;
    s.SetVariable("s", std::string("ABCDEF"));
    s.CallMethod("s", "substr", {-5.0, -2.0}).Op(kTrace);   // length counts from the end
    s.CallMethod("s", "substr", {-5.0, -1.0}).Op(kTrace);   // ... and reaches it: nothing
    s.CallMethod("s", "substring", {4.0, 1.0}).Op(kTrace);  // ends swap
    s.CallMethod("s", "substring", {6.0, 1.0}).Op(kTrace);  // start past the end: nothing
    s.CallMethod("s", "charCodeAt", {6.0}).Op(kTrace);
    RunCases({{"v7", 7, s, {"BCDE", "", "BCD", "", "NaN"}},
              {"past the end version 5 reads 0", 5, s, {"BCDE", "", "BCD", "", "0"}}});
}

// Dates are GMT; the clock starts at a fixed instant, so "now" is the same
// in every run.
TEST(SwfScriptValues, DatesInGmtOnAFixedClock) {
    ScriptBuilder s;
    New(s, "d", "Date", {2020.0, 10.0, 15.0, 14.0, 13.0, 12.0, 11.0});
    s.CallMethod("d", "setHours", {1.0, 2.0, 3.0, 4.0, 5.0}).Op(kTrace);
    s.GetVariable("d").Op(kTrace);
    New(s, "d", "Date", {1983.0, 11.0, U{}, 22.0});  // fields after undefined are ignored
    s.GetVariable("d").Op(kTrace);
    s.CallMethod("d", "setTime", {-0.5}).Op(kTrace);
    New(s, "d", "Date", {});
    s.GetVariable("d").Op(kTrace);
    s.CallMethod("d", "setTime", {U{}}).Op(kTrace);
    s.GetVariable("d").Op(kTrace);
    // Comparisons take a date's number; + takes its text from version 6.
    New(s, "d", "Date", {5.0});
    s.GetVariable("d").Push({6.0}).Op(kLess2).Op(kTrace);
    s.Push({""}).GetVariable("d").Op(kAdd2).Op(kTrace);
    RunCases({
        {"v7",
         7,
         s,
         {"1605402123004", "Sun Nov 15 01:02:03 GMT+0000 2020", "Thu Dec 1 00:00:00 GMT+0000 1983",
          "0", "Mon Oct 28 21:24:04 GMT+0000 2002", "NaN", "Invalid Date", "true",
          "Thu Jan 1 00:00:00 GMT+0000 1970"}},
        {"dates add as numbers in version 5",
         5,
         s,
         {"1605402123004", "Sun Nov 15 01:02:03 GMT+0000 2020", "Thu Dec 1 00:00:00 GMT+0000 1983",
          "0", "Mon Oct 28 21:24:04 GMT+0000 2002", "NaN", "Invalid Date", "true", "5"}},
    });
}

// The window and the converter start the clock at the real time; a player
// not told so starts on the fixed date.
TEST(SwfScriptValues, ClockStartsWhereThePlayerIsTold) {
    ScriptBuilder s;
    New(s, "d", "Date", {});
    s.CallMethod("d", "getUTCFullYear", {}).Op(kTrace);
    MovieWriter w(100, 100, 12, 7);
    w.Actions(s.ToActionList());
    w.ShowFrame();
    const auto bytes = w.Finish();
    auto yearWith = [&](std::optional<double> origin) {
        Player player;
        std::vector<std::string> lines;
        player.SetTraceSink([&](const std::string& line) { lines.push_back(line); });
        if (origin) {
            player.SetClockOrigin(*origin);
        }
        EXPECT_TRUE(player.LoadFromMemory(bytes.data(), bytes.size()).ok());
        return lines;
    };
    EXPECT_EQ(yearWith(std::nullopt), std::vector<std::string>{"2002"});
    EXPECT_EQ(yearWith(1796083200000.0), std::vector<std::string>{"2026"});  // 1 Dec 2026
}

TEST(SwfScriptValues, MathConvertsTwoArgumentsInOrder) {
    ScriptBuilder s;
    // a, b and c have a valueOf that traces its name.
    for (const char* name : {"a", "b", "c"}) {
        s.Push({name, 0.0}).Op(kInitObject).Op(kSetVariable);
        ScriptBuilder body;
        body.Trace(name).Push({7.0}).Op(kReturn);
        s.GetVariable(name).Push({"valueOf"});
        s.Function("", {}, 1, body).Op(kSetMember);
    }
    // Math.abs(a, b, c)
    s.GetVariable("c").GetVariable("b").GetVariable("a").Push({3.0}).GetVariable("Math");
    s.Push({"abs"}).Op(kCallMethod).Op(kTrace);
    s.CallMethod("Math", "max", {}).Op(kTrace);
    s.CallMethod("Math", "min", {1.0}).Op(kTrace);
    s.CallMethod("Math", "pow", {INFINITY, 0.5}).Op(kTrace);
    RunCases({{"v7", 7, s, {"a", "b", "7", "-Infinity", "NaN", "NaN"}}});
}

TEST(SwfScriptValues, RandomNumbersStartFromAFixedSeed) {
    ScriptBuilder s;
    s.Push({100.0}).Op(kRandom).Op(kTrace);
    s.CallMethod("Math", "random", {}).Op(kTrace);
    s.Push({100.0}).Op(kRandom).Op(kTrace);
    const std::vector<std::string> expected{"44", "0.715189365109625", "60"};
    EXPECT_EQ(TraceOf(7, s), expected);
    EXPECT_EQ(TraceOf(7, s), expected);  // a second player of the movie agrees
}

// The player sorts with its own quicksort; a compare function sees each
// comparison, so their order is part of the behaviour.
TEST(SwfScriptValues, ArraySortComparesInThePlayersOrder) {
    ScriptBuilder compare;  // trace(a + " " + b); return (b < a) - (a < b)
    compare.Push({R{1}, " "}).Op(kAdd2).Push({R{2}}).Op(kAdd2).Op(kTrace);
    compare.Push({R{2}, R{1}}).Op(kLess2).Push({R{1}, R{2}}).Op(kLess2).Op(kSubtract);
    compare.Op(kReturn);
    ScriptBuilder s;
    s.Function("custom", {"a", "b"}, 3, compare);
    s.Push({"x", "d", "b", "c", "a", 4.0}).Op(kInitArray).Op(kSetVariable);
    s.Push({0.0}).GetVariable("custom").Push({2.0}).GetVariable("x").Push({"sort"});
    s.Op(kCallMethod).Op(kTrace);
    // Flags: NUMERIC | DESCENDING sorts numbers down.
    s.Push({"y", 1.0, 10.0, 9.0, 3.0}).Op(kInitArray).Op(kSetVariable);
    s.CallMethod("y", "sort", {18.0}).Op(kTrace);
    // RETURNINDEXEDARRAY leaves the array and gives the order.
    s.CallMethod("y", "sort", {8.0}).Op(kTrace);
    // UNIQUESORT fails on equal elements.
    s.Push({"z", "b", "a", "b", 3.0}).Op(kInitArray).Op(kSetVariable);
    s.CallMethod("z", "sort", {4.0}).Op(kTrace);
    RunCases(
        {{"v7",
          7,
          s,
          {"a c", "a d", "a b", "a c", "c b", "c d", "c b", "a,b,c,d", "10,9,1", "2,0,1", "0"}}});
}

// Literal arrays take the prototype of the Array there is now; joined, an
// element without toString shows its type.
TEST(SwfScriptValues, ArraysFollowTheCurrentArrayClass) {
    constexpr std::uint8_t kDelete2 = 0x3B;
    ScriptBuilder s;
    s.Push({"o", 0.0}).Op(kInitObject).Op(kSetVariable);
    s.GetVariable("o").Push({"__proto__", U{}}).Op(kSetMember);
    s.Push({"a"}).GetVariable("o").Push({1.0}).Op(kInitArray).Op(kSetVariable);
    s.CallMethod("a", "join", {}).Op(kTrace);
    s.Push({"Array"}).Op(kDelete2).Op(kPop);
    s.Push({"c", 2.0, 1.0, 2.0}).Op(kInitArray).Op(kSetVariable);
    s.GetVariable("c").Op(kTrace);
    s.GetVariable("c").Push({"length"}).Op(kGetMember).Op(kTrace);
    RunCases({{"v7", 7, s, {"[type Object]", "[type Object]", "2"}}});
}

// initialize copies AsBroadcaster's methods; broadcastMessage is true
// only when it reaches an object. Version 5 movies have no AsBroadcaster
// methods.
TEST(SwfScriptValues, BroadcastersReportWhetherTheyReachedAListener) {
    ScriptBuilder s;
    s.Push({"o", 0.0}).Op(kInitObject).Op(kSetVariable);
    s.GetVariable("o").Push({1.0}).GetVariable("AsBroadcaster").Push({"initialize"});
    s.Op(kCallMethod).Op(kPop);
    s.CallMethod("o", "broadcastMessage", {"x"}).Op(kTrace);
    s.Push({U{}, 1.0}).GetVariable("o").Push({"_listeners"}).Op(kGetMember);
    s.Push({"push"}).Op(kCallMethod).Op(kPop);
    s.CallMethod("o", "broadcastMessage", {"x"}).Op(kTrace);
    s.Push({0.0, 0.0}).Op(kInitObject).Push({1.0}).GetVariable("o").Push({"_listeners"});
    s.Op(kGetMember).Push({"push"}).Op(kCallMethod).Op(kPop);
    s.CallMethod("o", "broadcastMessage", {"x"}).Op(kTrace);
    RunCases({{"v6", 6, s, {"undefined", "undefined", "true"}},
              {"v5", 5, s, {"undefined", "undefined", "undefined"}}});
}

}  // namespace
}  // namespace marlin::swf
