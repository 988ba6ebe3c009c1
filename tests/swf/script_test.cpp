// The script interpreter, run through the timeline on movies the writer
// builds: values and conversions by SWF version, control flow, functions,
// objects, errors, events, and the limits that keep a hostile script from
// stopping the movie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "swf/avm1/value.h"
#include "swf/parser.h"
#include "swf/timeline_runner.h"
#include "swf/writer/script_builder.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf {
namespace {

using writer::MovieWriter;
using writer::ScriptBuilder;
using R = ScriptBuilder::Register;
using namespace writer::op;

std::shared_ptr<const Movie> Parse(const MovieWriter& w) {
    const auto bytes = w.Finish();
    ParseOutcome out = ParseMovie(bytes.data(), bytes.size());
    EXPECT_TRUE(out.result.ok()) << out.result.message;
    return out.movie;
}

// Runs `frames` frames of a movie whose frames hold the given scripts and
// returns what they traced.
struct ScriptRun {
    std::vector<std::string> lines;
    std::vector<std::string> problems;
    int frame = 0;
};

ScriptRun RunScripts(int version, const std::vector<ScriptBuilder>& frameScripts, int ticks = 0,
                     avm1::Limits limits = {}) {
    MovieWriter w(100, 100, 12, version);
    for (const ScriptBuilder& s : frameScripts) {
        w.Actions(s.ToActionList());
        w.ShowFrame();
    }
    ScriptRun run;
    TimelineRunner r(
        Parse(w), [&](const std::string& line) { run.lines.push_back(line); }, limits);
    for (int i = 0; i < ticks; ++i) {
        r.Tick();
    }
    run.problems = r.ScriptProblems();
    run.frame = r.CurrentFrame();
    return run;
}

TEST(SwfScript, NumbersPrintAsThePlayerPrintsThem) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"},
        {-0.0, "0"},
        {42, "42"},
        {-1.5, "-1.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345, "123456789012345"},
        {1e15, "1e+15"},
        {1.5e20, "1.5e+20"},
        {0.0001, "0.0001"},
        {0.0000012, "1.2e-6"},
        {NAN, "NaN"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
    };
    for (const auto& [n, text] : cases) {
        EXPECT_EQ(avm1::NumberToString(n), text) << n;
    }
}

TEST(SwfScript, StringsToNumbersByVersion) {
    struct Case {
        const char* text;
        int version;
        double expected;  // NaN where no number
    };
    const Case cases[] = {
        {"12", 7, 12},       {" 12", 7, 12},  {"12abc", 7, NAN}, {"", 7, NAN},  {"0x1F", 7, 31},
        {"-3.5e2", 7, -350}, {"inf", 7, NAN}, {"12abc", 4, 12},  {"abc", 4, 0}, {"1e", 7, NAN},
    };
    for (const Case& c : cases) {
        const double v = avm1::StringToNumber(c.text, c.version);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(v)) << c.text << " v" << c.version << " gave " << v;
        } else {
            EXPECT_EQ(v, c.expected) << c.text << " v" << c.version;
        }
    }
}

struct ScriptCase {
    const char* name;
    int version;
    ScriptBuilder script;
    std::vector<std::string> expected;
};

ScriptBuilder Sum1To10() {
    // i = 1; s = 0; while (!(10 < i)) { s += i; i++ } trace(s)
    ScriptBuilder s;
    s.SetVariable("i", 1.0).SetVariable("s", 0.0);
    s.Label("top").Push({10.0}).GetVariable("i").Op(kLess2).If("done");
    s.Push({"s"}).GetVariable("s").GetVariable("i").Op(kAdd2).Op(kSetVariable);
    s.Push({"i"}).GetVariable("i").Op(kIncrement).Op(kSetVariable).Jump("top");
    s.Label("done").GetVariable("s").Op(kTrace);
    return s;
}

ScriptBuilder FunctionWithRegisters() {
    ScriptBuilder body;
    body.Push({R{1}, R{2}}).Op(kAdd2).Op(kReturn);
    ScriptBuilder s;
    s.Function("add", {"a", "b"}, 3, body);
    s.Push({" and ", 2.0, "x", 2.0, "add"}).Op(kCallFunction).Op(kAdd2);
    s.Push({3.0, 4.0, 2.0, "add"}).Op(kCallFunction).Op(kAdd2).Op(kTrace);
    return s;
}

ScriptBuilder ObjectsAndArrays() {
    ScriptBuilder s;
    // o = {a: 1}; o.b = "two"; trace(o.a + o.b)
    s.Push({"o", "a", 1.0, 1.0}).Op(kInitObject).Op(kSetVariable);
    s.GetVariable("o").Push({"b", "two"}).Op(kSetMember);
    s.GetVariable("o").Push({"a"}).Op(kGetMember).GetVariable("o").Push({"b"}).Op(kGetMember);
    s.Op(kAdd2).Op(kTrace);
    // a = [3, 2, 1]; a.push(0); trace(a.join("-") + " " + a.length)
    s.Push({"a", 1.0, 2.0, 3.0, 3.0}).Op(kInitArray).Op(kSetVariable);
    s.Push({0.0, 1.0}).GetVariable("a").Push({"push"}).Op(kCallMethod).Op(kPop);
    s.Push({"-", 1.0}).GetVariable("a").Push({"join"}).Op(kCallMethod).Push({" "}).Op(kAdd2);
    s.GetVariable("a").Push({"length"}).Op(kGetMember).Op(kAdd2).Op(kTrace);
    return s;
}

ScriptBuilder ThrowCaught() {
    // try { throw "boom"; trace("not here") } catch (e) { trace("caught " + e) }
    ScriptBuilder tryBlock;
    tryBlock.Push({"boom"}).Op(kThrow).Trace("not here");
    ScriptBuilder catchBlock;
    catchBlock.Push({"caught "}).GetVariable("e").Op(kAdd2).Op(kTrace);
    const auto tryCode = tryBlock.Code();
    const auto catchCode = catchBlock.Code();
    std::vector<std::uint8_t> p = {0x01};  // has a catch block, caught by name
    p.push_back(static_cast<std::uint8_t>(tryCode.size()));
    p.push_back(0);
    p.push_back(static_cast<std::uint8_t>(catchCode.size()));
    p.push_back(0);
    p.push_back(0);
    p.push_back(0);
    p.push_back('e');
    p.push_back(0);
    ScriptBuilder s;
    // The Try record is followed by its blocks; the builder's raw bytes
    // carry them.
    s.Record(0x8F, p).Append(tryCode).Append(catchCode);
    s.Trace("after");
    return s;
}

TEST(SwfScript, ActionsComputeAsThePlayerDoes) {
    std::vector<ScriptCase> cases;
    cases.push_back({"loop with jumps", 7, Sum1To10(), {"55"}});
    cases.push_back({"function with registers", 7, FunctionWithRegisters(), {" and x27"}});
    cases.push_back({"objects and arrays", 7, ObjectsAndArrays(), {"1two", "3-2-1-0 4"}});
    cases.push_back(
        {"undefined prints by version",
         6,
         ScriptBuilder().Push({"<"}).GetVariable("nothing").Op(kAdd2).Push({">"}).Op(kAdd2).Op(
             kTrace),
         {"<>"}});
    cases.push_back(
        {"undefined prints by version",
         7,
         ScriptBuilder().Push({"<"}).GetVariable("nothing").Op(kAdd2).Push({">"}).Op(kAdd2).Op(
             kTrace),
         {"<undefined>"}});
    cases.push_back({"names ignore case before version 7",
                     6,
                     ScriptBuilder().SetVariable("Foo", 1.0).GetVariable("fOO").Op(kTrace),
                     {"1"}});
    cases.push_back(
        {"names keep case from version 7",
         7,
         ScriptBuilder().SetVariable("Foo", 1.0).GetVariable("fOO").Op(kTypeOf).Op(kTrace),
         {"undefined"}});
    cases.push_back(
        {"equality converts",
         7,
         ScriptBuilder().Push({"1", 1.0}).Op(kEquals2).Op(kTrace).Push({true}).Op(kNot).Op(kTrace),
         {"true", "false"}});
    cases.push_back({"trace of undefined in version 5",
                     5,
                     ScriptBuilder().Push({ScriptBuilder::UndefinedValue{}}).Op(kTrace),
                     {"undefined"}});
    cases.push_back({"throw and catch", 7, ThrowCaught(), {"caught boom", "after"}});
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " v" + std::to_string(c.version));
        const ScriptRun run = RunScripts(c.version, {c.script});
        EXPECT_EQ(run.lines, c.expected);
        EXPECT_TRUE(run.problems.empty());
    }
}

// A frame script that never ends is abandoned and the next frames' scripts
// run; unbounded recursion stops the scripts for good, as the player does.
// The timeline plays on through both.
TEST(SwfScript, RunawayScriptsAreAbandonedAndTheMovieGoesOn) {
    ScriptBuilder endless;
    endless.Label("top").Jump("top");
    ScriptBuilder recurse;
    ScriptBuilder body;
    body.Push({0.0, "f"}).Op(kCallFunction).Op(kReturn);
    recurse.Function("f", {}, 1, body).Push({0.0, "f"}).Op(kCallFunction).Op(kPop);
    avm1::Limits limits;
    limits.timePerRun = std::chrono::milliseconds(50);
    const ScriptRun run =
        RunScripts(7,
                   {ScriptBuilder().Trace("one"), endless, ScriptBuilder().Trace("three"), recurse,
                    ScriptBuilder().Trace("five").Op(kStop)},
                   5, limits);
    EXPECT_EQ(run.lines, (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(run.problems,
              (std::vector<std::string>{"script ran too long", "calls nested too deep"}));
    EXPECT_EQ(run.frame, 0);  // the last frame's stop never ran, so the movie looped
}

TEST(SwfScript, GrowthLimitsEndTheScript) {
    // s = "x"; loop: s = s + s  -> strings double until the limit.
    ScriptBuilder s;
    s.SetVariable("s", std::string("x"));
    s.Label("top")
        .Push({"s"})
        .GetVariable("s")
        .GetVariable("s")
        .Op(kAdd2)
        .Op(kSetVariable)
        .Jump("top");
    avm1::Limits limits;
    limits.maxStringLength = 1 << 16;
    const ScriptRun run = RunScripts(7, {s, ScriptBuilder().Trace("next")}, 1, limits);
    EXPECT_EQ(run.lines, std::vector<std::string>{"next"});
    EXPECT_EQ(run.problems, std::vector<std::string>{"script data grew too large"});
}

TEST(SwfScript, EnterFrameHandlersAndQuit) {
    // _root.onEnterFrame = function () { n++; trace(n); if (n == 3) quit }
    ScriptBuilder body;
    body.Push({"n"}).GetVariable("n").Op(kIncrement).Op(kSetVariable).GetVariable("n").Op(kTrace);
    body.GetVariable("n").Push({3.0}).Op(kEquals2).Op(kNot).If("end");
    body.GetUrl("FSCommand:quit", "").Label("end");
    ScriptBuilder s;
    s.SetVariable("n", 0.0);
    s.GetVariable("_root").Push({"onEnterFrame"});
    s.Function("", {}, 1, body).Op(kSetMember).Op(kStop);
    MovieWriter w(100, 100, 12, 7);
    w.Actions(s.ToActionList());
    w.ShowFrame();
    std::vector<std::string> lines;
    TimelineRunner r(Parse(w), [&](const std::string& line) { lines.push_back(line); });
    int ticks = 0;
    while (!r.QuitRequested() && ticks < 10) {
        r.Tick();
        ++ticks;
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace marlin::swf

namespace marlin::swf {
namespace {

// Random numbers start the same way in every player: a movie plays the same
// every time, and the players that draw one movie's frames side by side
// agree on every frame.
TEST(SwfScript, RandomNumbersAreTheSameInEveryPlayerOfAMovie) {
    ScriptBuilder script;
    script.Push({1000.0}).Op(0x30).Op(0x26);  // trace(random(1000))
    const std::vector<ScriptBuilder> frames = {script, script};
    const ScriptRun first = RunScripts(6, frames, 20);
    const ScriptRun second = RunScripts(6, frames, 20);
    ASSERT_EQ(first.lines.size(), 21u);
    EXPECT_EQ(first.lines, second.lines);
    std::vector<std::string> distinct = first.lines;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_GT(distinct.size(), 10u) << "not random at all";
}

}  // namespace
}  // namespace marlin::swf
