// How scripts find variables: the old path forms of GetVariable and
// SetVariable, with blocks that a jump leaves and comes back to, var inside
// with, the scope a version 5 function sees, and which values the equality
// actions call the same (NaN, functions in version 5, references to clips
// that are gone).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "swf/writer/script_builder.h"
#include "tests/swf/traced_frame.h"

namespace marlin::swf {
namespace {

using writer::ScriptBuilder;
using namespace writer::op;

constexpr std::uint8_t kDivide = 0x0D;
constexpr std::uint8_t kDefineLocal = 0x3C;
constexpr std::uint8_t kDefineLocal2 = 0x41;
constexpr std::uint8_t kStrictEquals = 0x66;
constexpr std::uint8_t kWith = 0x94;

// owner.method(args...), result dropped.
void CallOn(ScriptBuilder& s, const std::string& owner, const std::string& method,
            std::vector<ScriptBuilder::Pushed> args) {
    const double count = static_cast<double>(args.size());
    std::vector<ScriptBuilder::Pushed> reversed(args.rbegin(), args.rend());
    reversed.push_back(count);
    s.Push(reversed).GetVariable(owner).Push({method}).Op(kCallMethod).Op(kPop);
}

// name = { key: value }.
void SetObject(ScriptBuilder& s, const std::string& name, const std::string& key,
               ScriptBuilder::Pushed value) {
    s.Push({name, key, std::move(value), 1.0}).Op(kInitObject).Op(kSetVariable);
}

// with (object) { body }: the body's size is measured on a copy whose
// jumps go nowhere (jump records have one size wherever they go).
template <typename Body>
void With(ScriptBuilder& s, const std::string& object, Body body) {
    ScriptBuilder measure;
    body(measure);
    for (const char* label : {"end", "after", "body"}) {
        measure.Label(label);
    }
    const std::size_t size = measure.Code().size();
    s.GetVariable(object).Record(
        kWith, {static_cast<std::uint8_t>(size & 0xFF), static_cast<std::uint8_t>(size >> 8)});
    body(s);
}

TEST(SwfVariablePaths, PathFormsFindClipsAndTheirVariables) {
    const std::string longName(127, 'L');
    ScriptBuilder s;
    CallOn(s, "_root", "createEmptyMovieClip", {"a", 0.0});
    CallOn(s, "a", "createEmptyMovieClip", {"b", 0.0});
    CallOn(s, "_root", "createEmptyMovieClip", {longName, 1.0});
    s.SetVariable("d", 40.0);
    s.SetVariable("a:d", 41.0);
    s.SetVariable("a/b:d", 42.0);
    // A child clip comes before a variable of the same name on a path.
    SetObject(s, "a.b", "d", 5.0);
    SetObject(s, longName + ":H", "yo", 43.0);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a/b:d", "42"},
        {"a.b.d", "42"},
        {"/a/b:d", "42"},
        {"a/..:d", "40"},          // after a slash, ".." is the parent
        {"a:..::d", "40"},         // with colons too
        {":::a:d", "41"},          // so are colons at the start
        {"a/b:::d", "undefined"},  // an empty step names nothing
        {"...:d", "undefined"},
        {":d", "undefined"},
        {"/a/b", "_level0.a.b"},  // slashes alone name the clip
        {"a/", "_level0.a"},
        {"//", "undefined"},
        // A step of 128 characters is looked up as 127 and then 1.
        {longName + "H:yo", "43"},
    };
    for (const auto& [path, expected] : cases) {
        s.GetVariable(path).Op(kTrace);
    }
    const std::vector<std::string> lines = TracedFrame(7, s);
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(lines[i], cases[i].second) << cases[i].first;
    }
}

TEST(SwfVariablePaths, AJumpOutOfAWithAndBackKeepsItsObject) {
    ScriptBuilder s;
    s.SetVariable("x", "out").SetVariable("n", 0.0);
    SetObject(s, "o", "x", "in");
    With(s, "o", [](ScriptBuilder& b) {
        b.Label("body").GetVariable("x").Op(kTrace);
        b.Push({"n"}).GetVariable("n").Op(kIncrement).Op(kSetVariable);
        b.GetVariable("n").Push({2.0}).Op(kLess2).If("end");
        b.Jump("after");
    });
    // Right at the end of the block a jump goes back in: still inside.
    s.Label("end").Jump("body");
    // Past the end, the first action that is no jump ends the block.
    s.Label("after").GetVariable("x").Op(kTrace);
    EXPECT_EQ(TracedFrame(7, s), (std::vector<std::string>{"in", "in", "out"}));
}

TEST(SwfVariablePaths, AResolveOnTheScopeChainAnswersForMissingNames) {
    ScriptBuilder s;
    s.Push({"o", 0.0}).Op(kInitObject).Op(kSetVariable);
    ScriptBuilder answer;
    answer.Push({"resolved"}).Op(kReturn);
    s.GetVariable("o").Push({"__resolve"});
    s.Function("", {}, 0, answer);
    s.Op(kSetMember);
    With(s, "o", [](ScriptBuilder& b) { b.GetVariable("missing").Op(kTrace); });
    s.GetVariable("missing").Op(kTrace);
    EXPECT_EQ(TracedFrame(7, s), (std::vector<std::string>{"resolved", "undefined"}));
}

TEST(SwfVariablePaths, StringsThatAreNotUtf8ReadAsEmptyFromVersionSix) {
    for (const int version : {5, 6}) {
        ScriptBuilder s;
        s.Push({std::string("a\xFF\xFF")}).Op(kTrace);
        s.Push({std::string("\xC3\xA9")}).Op(kTrace);
        const std::vector<std::string> expected =
            version == 5 ? std::vector<std::string>{"a\xC3\xBF\xC3\xBF", "\xC3\x83\xC2\xA9"}
                         : std::vector<std::string>{"", "\xC3\xA9"};
        EXPECT_EQ(TracedFrame(version, s), expected) << version;
    }
}

TEST(SwfVariablePaths, VarInsideWithSetsTheObjectThatHasIt) {
    ScriptBuilder s;
    s.SetVariable("x", 0.0).SetVariable("y", 0.0);
    SetObject(s, "o", "x", 1.0);
    With(s, "o", [](ScriptBuilder& b) {
        b.Push({"x", 2.0}).Op(kDefineLocal);  // var x = 2: o has x
        b.Push({"z", 3.0}).Op(kDefineLocal);  // var z = 3: nobody has z
        b.Push({"x"}).Op(kDefineLocal2);      // var x: leaves it alone
    });
    s.GetVariable("x").Op(kTrace).GetVariable("o.x").Op(kTrace);
    s.GetVariable("z").Op(kTrace).GetVariable("o.z").Op(kTrace);
    EXPECT_EQ(TracedFrame(7, s), (std::vector<std::string>{"0", "2", "3", "undefined"}));
}

TEST(SwfVariablePaths, AssignmentPassesAnObjectThatOnlyInheritsTheName) {
    ScriptBuilder s;
    SetObject(s, "proto", "a", 4.0);
    s.Push({"o", 0.0}).Op(kInitObject).Op(kSetVariable);
    s.GetVariable("o").Push({"__proto__"}).GetVariable("proto").Op(kSetMember);
    With(s, "o", [](ScriptBuilder& b) { b.SetVariable("a", 5.0); });
    s.GetVariable("o.a").Op(kTrace).GetVariable("a").Op(kTrace);
    EXPECT_EQ(TracedFrame(7, s), (std::vector<std::string>{"4", "5"}));
}

TEST(SwfVariablePaths, VersionFiveFunctionsDoNotSeeTheWithAroundThem) {
    for (const int version : {5, 6}) {
        ScriptBuilder s;
        SetObject(s, "o", "a", 5.0);
        ScriptBuilder body;
        body.GetVariable("a").Op(kTrace);
        With(s, "o", [&](ScriptBuilder& b) { b.PlainFunction("f", body); });
        s.Push({0.0, "f"}).Op(kCallFunction).Op(kPop);
        EXPECT_EQ(TracedFrame(version, s),
                  std::vector<std::string>{version == 5 ? "undefined" : "5"})
            << version;
    }
}

TEST(SwfVariablePaths, ANaNEqualsOnlyCopiesOfItself) {
    ScriptBuilder s;
    s.Push({"x", 0.0, 0.0}).Op(kDivide).Op(kSetVariable);
    s.GetVariable("x").GetVariable("x").Op(kEquals2).Op(kTrace);
    s.GetVariable("x").GetVariable("x").Op(kStrictEquals).Op(kTrace);
    s.Push({0.0, 0.0}).Op(kDivide).Push({0.0, 0.0}).Op(kDivide).Op(kEquals2).Op(kTrace);
    s.GetVariable("NaN").GetVariable("NaN").Op(kEquals2).Op(kTrace);
    s.GetVariable("x").Push({"NaN"}).Op(kEquals2).Op(kTrace);
    for (const int version : {5, 7}) {
        EXPECT_EQ(TracedFrame(version, s),
                  (std::vector<std::string>{"true", "true", "false", "true", "false"}))
            << version;
    }
}

TEST(SwfVariablePaths, VersionFiveCallsTwoFunctionsWithoutValueOfEqual) {
    for (const int version : {5, 6}) {
        ScriptBuilder s;
        ScriptBuilder empty;
        s.PlainFunction("f", empty);
        s.PlainFunction("g", empty);
        s.GetVariable("f").GetVariable("g").Op(kEquals2).Op(kTrace);
        EXPECT_EQ(TracedFrame(version, s),
                  std::vector<std::string>{version == 5 ? "true" : "false"})
            << version;
    }
}

TEST(SwfVariablePaths, ReferencesToGoneClipsFindThemByTheirFirstName) {
    ScriptBuilder s;
    CallOn(s, "_root", "createEmptyMovieClip", {"a", 0.0});
    s.Push({"ra"}).GetVariable("a").Op(kSetVariable);
    CallOn(s, "a", "removeMovieClip", {});
    CallOn(s, "_root", "createEmptyMovieClip", {"c", 1.0});
    s.Push({"rc"}).GetVariable("c").Op(kSetVariable);
    s.SetVariable("c:_name", "d");
    CallOn(s, "d", "removeMovieClip", {});
    CallOn(s, "_root", "createEmptyMovieClip", {"d", 2.0});
    // Both clips are gone: their references are equal, and the new d is
    // not the renamed c.
    s.GetVariable("ra").GetVariable("rc").Op(kEquals2).Op(kTrace);
    s.GetVariable("rc").GetVariable("d").Op(kStrictEquals).Op(kTrace);
    CallOn(s, "_root", "createEmptyMovieClip", {"a", 3.0});
    s.GetVariable("ra").GetVariable("a").Op(kEquals2).Op(kTrace);
    EXPECT_EQ(TracedFrame(7, s), (std::vector<std::string>{"true", "false", "true"}));
}

}  // namespace
}  // namespace marlin::swf
