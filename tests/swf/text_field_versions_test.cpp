// What text fields and formats look like to movies of each version: the
// field objects version 5 lacks, the format settings that came with
// version 8, the TextFormat a style sheet makes, how HTML paragraph
// breaks read before version 7, and the variables of placed fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/parser.h"
#include "swf/timeline_runner.h"
#include "swf/writer/script_builder.h"
#include "swf/writer/swf_writer.h"
#include "tests/swf/traced_frame.h"

namespace marlin::swf {
namespace {

using writer::ScriptBuilder;
using Pushed = ScriptBuilder::Pushed;
using Lines = std::vector<std::string>;
using namespace writer::op;

constexpr std::uint8_t kNewObject = 0x40;
constexpr std::uint8_t kNewMethod = 0x53;

// target.method(args...) with the result left on the stack; a function of
// the scope when `target` is empty.
void Call(ScriptBuilder& s, const std::string& target, const std::string& method,
          std::vector<Pushed> args = {}) {
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
        s.Push({*it});
    }
    s.Push({static_cast<double>(args.size())});
    if (target.empty()) {
        s.Push({method}).Op(kCallFunction);
    } else {
        s.GetVariable(target).Push({method}).Op(kCallMethod);
    }
}

void TraceMember(ScriptBuilder& s, const std::string& target, const std::string& name) {
    s.GetVariable(target).Push({name}).Op(kGetMember).Op(kTrace);
}

void SetMember(ScriptBuilder& s, const std::string& target, const std::string& name, Pushed value) {
    s.GetVariable(target).Push({name, value}).Op(kSetMember);
}

// trace(TextFormat.prototype.hasOwnProperty(name))
void TraceFormatProtoHas(ScriptBuilder& s, const std::string& name) {
    s.Push({name, 1.0}).GetVariable("TextFormat").Push({"prototype"}).Op(kGetMember);
    s.Push({"hasOwnProperty"}).Op(kCallMethod).Op(kTrace);
}

void MakeField(ScriptBuilder& s) {
    Call(s, "", "createTextField", {std::string("t"), 1.0, 0.0, 0.0, 100.0, 50.0});
    s.Op(kPop);
}

// A field t in HTML mode showing `html`.
void MakeHtmlField(ScriptBuilder& s, const std::string& html) {
    MakeField(s);
    SetMember(s, "t", "html", true);
    SetMember(s, "t", "htmlText", html);
}

TEST(TextFieldVersions, Version5FieldNamesStandForTheirClip) {
    ScriptBuilder s;
    MakeField(s);
    s.GetVariable("t").Op(kTrace);
    SetMember(s, "t", "html", 2.0);  // no native setter: a plain property
    TraceMember(s, "t", "html");
    TraceMember(s, "t", "length");
    s.GetVariable("html").Op(kTrace);  // ...of the clip the field is on
    Call(s, "t", "getTextFormat");
    s.Op(kTypeOf).Op(kTrace);
    EXPECT_EQ(TracedFrame(5, s), (Lines{"_level0", "2", "undefined", "2", "undefined"}));
    EXPECT_EQ(TracedFrame(6, s), (Lines{"_level0.t", "true", "0", "undefined", "object"}));
}

TEST(TextFieldVersions, KerningAndLetterSpacingComeWithVersion8) {
    ScriptBuilder s;
    s.Push({"f", 0.0, "TextFormat"}).Op(kNewObject).Op(kSetVariable);
    TraceFormatProtoHas(s, "size");
    TraceFormatProtoHas(s, "kerning");
    TraceFormatProtoHas(s, "letterSpacing");
    EXPECT_EQ(TracedFrame(7, s), (Lines{"true", "false", "false"}));
    EXPECT_EQ(TracedFrame(8, s), (Lines{"true", "true", "true"}));
}

TEST(TextFieldVersions, ParsingAStyleSheetMakesATextFormat) {
    ScriptBuilder s;
    TraceFormatProtoHas(s, "size");
    s.Push({"css", 0.0}).GetVariable("TextField").Push({"StyleSheet"}).Op(kNewMethod);
    s.Op(kSetVariable);
    Call(s, "css", "parse", {std::string(".a { text-size: 4; }")});
    s.Op(kTrace);
    TraceFormatProtoHas(s, "size");
    EXPECT_EQ(TracedFrame(8, s), (Lines{"false", "true", "true"}));
}

// "<p align='right'>a</p>\rb": before version 7 the paragraph's end and
// the line break are two breaks, the first in the paragraph's format.
TEST(TextFieldVersions, ParagraphEndBeforeALineBreak) {
    ScriptBuilder s;
    MakeHtmlField(s, "<p align='right'>a</p>\rb");
    TraceMember(s, "t", "length");
    Call(s, "t", "getTextFormat", {1.0});
    s.Push({"align"}).Op(kGetMember).Op(kTrace);
    EXPECT_EQ(TracedFrame(6, s), (Lines{"4", "right"}));
    EXPECT_EQ(TracedFrame(7, s), (Lines{"3", "left"}));
}

// replaceText: version 8 takes an empty replacement, older movies keep
// their text; either way new text then takes the first character's format.
TEST(TextFieldVersions, ReplaceTextAndTheFormatOfNewText) {
    ScriptBuilder s;
    MakeField(s);
    SetMember(s, "t", "text", std::string("abc"));
    s.Push({"fmt", 0.0, "TextFormat"}).Op(kNewObject).Op(kSetVariable);
    SetMember(s, "fmt", "size", 30.0);
    s.GetVariable("fmt").Push({1.0}).GetVariable("t").Push({"setNewTextFormat"});
    s.Op(kCallMethod).Op(kPop);
    Call(s, "t", "getNewTextFormat");
    s.Push({"size"}).Op(kGetMember).Op(kTrace);
    Call(s, "t", "replaceText", {1.0, 2.0, std::string("")});
    s.Op(kPop);
    TraceMember(s, "t", "text");
    Call(s, "t", "getNewTextFormat");
    s.Push({"size"}).Op(kGetMember).Op(kTrace);
    EXPECT_EQ(TracedFrame(7, s), (Lines{"30", "abc", "12"}));
    EXPECT_EQ(TracedFrame(8, s), (Lines{"30", "ac", "12"}));
}

// An edit text's _x and _width are whole twips that wrap as 32-bit
// numbers; undefined and null leave them alone.
TEST(TextFieldVersions, FieldPositionsAndSizesWrapAndIgnoreNothing) {
    struct Case {
        Pushed value;
        std::string x, width;
    };
    const std::vector<Case> cases = {
        {ScriptBuilder::UndefinedValue{}, "0", "100"},
        {103584024400.25, "75312566.65", "75312566.65"},
        {7.5, "7.5", "7.5"},
    };
    for (const Case& c : cases) {
        ScriptBuilder s;
        MakeField(s);
        SetMember(s, "t", "_x", c.value);
        SetMember(s, "t", "_width", c.value);
        TraceMember(s, "t", "_x");
        TraceMember(s, "t", "_width");
        EXPECT_EQ(TracedFrame(6, s), (Lines{c.x, c.width})) << c.x;
    }
}

// Scrolled to its second line, a field that stops wrapping keeps its
// scroll position until an autoSize change is laid out, which reading its
// position does.
TEST(TextFieldVersions, AutoSizeLayoutWaitsForAPositionRead) {
    for (const bool readX : {false, true}) {
        ScriptBuilder s;
        Call(s, "", "createTextField", {std::string("t"), 1.0, 0.0, 0.0, 50.0, 25.0});
        s.Op(kPop);
        SetMember(s, "t", "wordWrap", true);
        SetMember(s, "t", "text", std::string("Hello World"));
        SetMember(s, "t", "scroll", 2.0);
        SetMember(s, "t", "wordWrap", false);
        SetMember(s, "t", "autoSize", true);
        if (readX) {
            TraceMember(s, "t", "_x");
        }
        SetMember(s, "t", "autoSize", false);
        TraceMember(s, "t", "scroll");
        EXPECT_EQ(TracedFrame(8, s), readX ? (Lines{"0", "1"}) : (Lines{"2"}));
    }
}

// A return typed into HTML counts as a character but shows in no text;
// a newline shows as a return.
TEST(TextFieldVersions, ReturnsOfHtmlInputShowInNoText) {
    ScriptBuilder s;
    MakeHtmlField(s, "a\rb");
    TraceMember(s, "t", "text");
    TraceMember(s, "t", "length");
    Call(s, "t", "replaceText", {1.0, 1.0, std::string("\nc")});
    s.Op(kPop);
    TraceMember(s, "t", "text");
    SetMember(s, "t", "text", std::string("x\ry"));  // plain text keeps them
    TraceMember(s, "t", "text");
    EXPECT_EQ(TracedFrame(8, s), (Lines{"ab", "3", "a\rcb", "x\ry"}));
}

// Version 8 reads new HTML on from the format new text has; version 7
// starts over from the field's first.
TEST(TextFieldVersions, HtmlStartsFromTheFormatOfNewText) {
    ScriptBuilder s;
    MakeHtmlField(s, "a<font size='30'>b");
    SetMember(s, "t", "htmlText", std::string("c"));
    Call(s, "t", "getTextFormat", {0.0});
    s.Push({"size"}).Op(kGetMember).Op(kTrace);
    EXPECT_EQ(TracedFrame(7, s), (Lines{"12"}));
    EXPECT_EQ(TracedFrame(8, s), (Lines{"30"}));
}

// White space and line breaks of HTML input by version: runs of nothing
// but white space, condenseWhite (per text run before version 8, across
// tags from then), <tab>, and <br> in fields that are not multiline.
TEST(TextFieldVersions, WhiteSpaceOfHtmlInput) {
    struct Case {
        int version;
        bool condense, multiline;
        std::string html, text;
    };
    const std::vector<Case> cases = {
        {7, false, true, " \t\n<b> \t\n</b>", ""},
        {8, false, true, " \t\n<b> \t\n</b>", " \t\r \t\r"},
        {7, true, false, " \ta\n<b> \ta\n</b>", " a  a "},
        {8, true, false, " \ta\n<b> \ta\n</b>", "a a "},
        {7, false, false, "<tab>a<br>b", "\tab"},
        {6, false, false, "<tab>a<br>b", "\ta\rb"},
        {7, false, true, "a<br>b<br>", "a\rb\r"},
    };
    for (const Case& c : cases) {
        ScriptBuilder s;
        MakeField(s);
        SetMember(s, "t", "html", true);
        SetMember(s, "t", "condenseWhite", c.condense);
        SetMember(s, "t", "multiline", c.multiline);
        SetMember(s, "t", "htmlText", c.html);
        TraceMember(s, "t", "text");
        EXPECT_EQ(TracedFrame(c.version, s), (Lines{c.text})) << c.version << " " << c.html;
    }
}

// A frame that places two edit texts named a and b (variables varA with
// first text "first", varB with none) and then runs `script`; `before`
// runs in a frame of its own ahead of the placing.
Lines PlacedFieldsTrace(const ScriptBuilder& before, const ScriptBuilder& script) {
    writer::MovieWriter w(100, 100, 12, 8);
    w.Actions(before.ToActionList());
    w.ShowFrame();
    auto place = [&](const std::string& name, const std::string& variable, bool hasText) {
        EditTextDefinition field;
        field.bounds = Rect{0, 2000, 0, 400};
        field.variableName = variable;
        field.hasText = hasText;
        field.initialText = hasText ? "first" : "";
        PlaceObject p;
        p.version = 2;
        p.depth = name == "a" ? 1 : 2;
        p.hasCharacter = true;
        p.characterId = w.DefineEditText(field);
        p.hasName = true;
        p.name = name;
        w.Add(p);
    };
    place("a", "varA", true);
    place("b", "varB", false);
    w.Actions(script.ToActionList());
    w.ShowFrame();
    const auto bytes = w.Finish();
    ParseOutcome parsed = ParseMovie(bytes.data(), bytes.size());
    EXPECT_TRUE(parsed.result.ok()) << parsed.result.message;
    Lines lines;
    TimelineRunner runner(parsed.movie, [&](const std::string& line) { lines.push_back(line); });
    runner.Tick();
    return lines;
}

TEST(TextFieldVersions, PlacedFieldsGiveTheirTextToUnsetVariables) {
    ScriptBuilder script;
    script.GetVariable("varA").Op(kTrace);              // set from the field's text
    script.GetVariable("varB").Op(kTypeOf).Op(kTrace);  // no text: left unset
    SetMember(script, "a", "text", std::string("changed"));
    TraceMember(script, "a", "text");
    // A clip variable without a value: the field starts over from its
    // first text, which the variable takes.
    SetMember(script, "a", "variable", std::string("other"));
    TraceMember(script, "a", "text");
    script.GetVariable("other").Op(kTrace);
    EXPECT_EQ(PlacedFieldsTrace(ScriptBuilder(), script),
              (Lines{"first", "undefined", "changed", "first", "first"}));

    // A variable set before the field comes is what it shows.
    ScriptBuilder before;
    before.SetVariable("varA", std::string("earlier"));
    ScriptBuilder show;
    TraceMember(show, "a", "text");
    show.GetVariable("varA").Op(kTrace);
    EXPECT_EQ(PlacedFieldsTrace(before, show), (Lines{"earlier", "earlier"}));
}

}  // namespace
}  // namespace marlin::swf
