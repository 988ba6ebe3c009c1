// Text fields and text formats as scripts use them: fields a script makes,
// their text, HTML and per-character formats, variables bound to them,
// and what the player then draws.
#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "swf/parser.h"
#include "swf/render/cairo_renderer.h"
#include "swf/timeline_runner.h"
#include "swf/writer/script_builder.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf {
namespace {

using writer::MovieWriter;
using writer::ScriptBuilder;
using Pushed = ScriptBuilder::Pushed;
using namespace writer::op;

constexpr std::uint8_t kNewObject = 0x40;
constexpr std::uint8_t kNewMethod = 0x53;

// Small helpers that write the action sequences a compiler would.
struct Script {
    ScriptBuilder s;

    // target.method(args...) (a function of the scope when no target),
    // its result left on the stack.
    // `lastVariable`, when given, names a variable passed as the last
    // argument.
    Script& Call(const std::string& target, const std::string& method,
                 std::vector<Pushed> args = {}, const std::string& lastVariable = "") {
        if (!lastVariable.empty()) {
            s.GetVariable(lastVariable);
        }
        for (auto it = args.rbegin(); it != args.rend(); ++it) {
            s.Push({*it});
        }
        s.Push({static_cast<double>(args.size() + (lastVariable.empty() ? 0 : 1))});
        if (target.empty()) {
            s.Push({method}).Op(kCallFunction);
            return *this;
        }
        s.GetVariable(target).Push({method}).Op(kCallMethod);
        return *this;
    }
    Script& Pop() {
        s.Op(kPop);
        return *this;
    }
    // target.name = value
    Script& Set(const std::string& target, const std::string& name, Pushed value) {
        s.GetVariable(target).Push({name, value}).Op(kSetMember);
        return *this;
    }
    // var = new Class()
    Script& New(const std::string& var, const std::string& cls) {
        s.Push({var, 0.0, cls}).Op(kNewObject).Op(kSetVariable);
        return *this;
    }
    // var = new TextField.StyleSheet()
    Script& NewStyleSheet(const std::string& var) {
        s.Push({var, 0.0}).GetVariable("TextField").Push({"StyleSheet"}).Op(kNewMethod);
        s.Op(kSetVariable);
        return *this;
    }
    // trace(target.name)
    Script& TraceMember(const std::string& target, const std::string& name) {
        s.GetVariable(target).Push({name}).Op(kGetMember).Op(kTrace);
        return *this;
    }
    Script& Trace() {
        s.Op(kTrace);
        return *this;
    }
};

std::vector<std::string> Traced(int version, const Script& script) {
    MovieWriter w(200, 200, 12, version);
    w.Actions(script.s.ToActionList());
    w.ShowFrame();
    const auto bytes = w.Finish();
    ParseOutcome out = ParseMovie(bytes.data(), bytes.size());
    EXPECT_TRUE(out.result.ok()) << out.result.message;
    std::vector<std::string> lines;
    TimelineRunner runner(out.movie, [&](const std::string& line) { lines.push_back(line); });
    return lines;
}

Script MakeField(const std::string& name = "t", double depth = 1) {
    Script sc;
    sc.Call("", "createTextField", {name, depth, 10.0, 20.0, 100.0, 50.0}).Pop();
    return sc;
}

TEST(TextFieldScript, FormatSettersConvertAndCheckTheirValues) {
    Script sc;
    sc.New("f", "TextFormat");
    sc.Set("f", "size", std::string("14.7")).TraceMember("f", "size");
    sc.Set("f", "bold", 1.0).TraceMember("f", "bold");
    sc.Set("f", "align", std::string("CENTER")).TraceMember("f", "align");
    sc.Set("f", "align", std::string("middle")).TraceMember("f", "align");  // kept
    sc.Set("f", "display", std::string("nonsense")).TraceMember("f", "display");
    sc.Set("f", "font", 3.0).TraceMember("f", "font");
    sc.TraceMember("f", "url");  // never set: null
    sc.Call("f", "getTextExtent", {std::string("")}).s.Push({"width"}).Op(kGetMember).Op(kTrace);
    EXPECT_EQ(Traced(8, sc), (std::vector<std::string>{"14", "true", "center", "center", "block",
                                                       "3", "null", "0"}));
}

TEST(TextFieldScript, FormatPropertiesLiveOnThePrototype) {
    Script sc;
    sc.New("f", "TextFormat");
    sc.Call("f", "hasOwnProperty", {std::string("size")}).Trace();
    sc.s.GetVariable("TextFormat")
        .Push({"prototype"})
        .Op(kGetMember)
        .Push({"size"})
        .Op(kGetMember)
        .Op(kTypeOf)
        .Op(kTrace);
    // kerning is a format setting from version 8 on; before, a plain property.
    sc.Set("f", "kerning", std::string("yes")).TraceMember("f", "kerning");
    EXPECT_EQ(Traced(8, sc), (std::vector<std::string>{"false", "undefined", "true"}));
    EXPECT_EQ(Traced(7, sc), (std::vector<std::string>{"false", "undefined", "yes"}));
}

TEST(TextFieldScript, CreatedFieldsAreObjectsFoundByName) {
    Script sc;
    sc.Call("", "createTextField", {std::string("t"), 1.0, 10.0, 20.0, 100.0, 50.0}).Trace();
    sc.s.GetVariable("t").Op(kTypeOf).Op(kTrace);
    sc.TraceMember("t", "_x").TraceMember("t", "_width");
    sc.Call("t", "getDepth").Trace();
    sc.Call("t", "removeTextField").Pop();
    sc.s.GetVariable("t").Op(kTypeOf).Op(kTrace);
    EXPECT_EQ(Traced(8, sc),
              (std::vector<std::string>{"_level0.t", "object", "10", "100", "1", "undefined"}));
    // Older movies get nothing back from createTextField.
    EXPECT_EQ(Traced(7, sc).front(), "undefined");
}

TEST(TextFieldScript, TextKeepsParagraphBreaksAsCarriageReturns) {
    Script sc = MakeField();
    sc.Set("t", "text", std::string("ab\ncd"));
    sc.TraceMember("t", "length");
    sc.Call("t", "replaceText", {1.0, 2.0, std::string("XY")}).Pop();
    sc.TraceMember("t", "text");
    sc.TraceMember("t", "htmlText");  // not in HTML mode: the plain text
    const std::vector<std::string> lines = Traced(8, sc);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "5");
    EXPECT_EQ(lines[1], "aXY\rcd");
    EXPECT_EQ(lines[2], "aXY\rcd");
}

TEST(TextFieldScript, HtmlTextReadsBackInThePlayersForm) {
    Script sc = MakeField();
    sc.Set("t", "html", true);
    sc.Set("t", "htmlText", std::string("hello<font size='20'><b>world</b></font>"));
    sc.TraceMember("t", "text");
    sc.TraceMember("t", "htmlText");
    // New text continues in the format of the last character.
    sc.Set("t", "text", std::string("x"));
    sc.Call("t", "getTextFormat", {0.0}).s.Push({"size"}).Op(kGetMember).Op(kTrace);
    EXPECT_EQ(Traced(8, sc),
              (std::vector<std::string>{
                  "helloworld",
                  "<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" "
                  "LETTERSPACING=\"0\" KERNING=\"0\">hello<FONT SIZE=\"20\"><B>world</B></FONT>"
                  "</FONT></P>",
                  "20"}));
}

TEST(TextFieldScript, FormatsApplyToRangesAndMixedRangesReadNull) {
    Script sc = MakeField();
    sc.Set("t", "text", std::string("abcd"));
    sc.New("f", "TextFormat");
    sc.Set("f", "size", 30.0);
    sc.Call("t", "setTextFormat", {1.0, 3.0}, "f").Pop();
    for (double at : {0.0, 1.0, 2.0, 3.0}) {
        sc.Call("t", "getTextFormat", {at}).s.Push({"size"}).Op(kGetMember).Op(kTrace);
    }
    sc.Call("t", "getTextFormat", {0.0, 2.0}).s.Push({"size"}).Op(kGetMember).Op(kTrace);
    sc.Call("t", "getTextFormat", {1.0, 3.0}).s.Push({"size"}).Op(kGetMember).Op(kTrace);
    // New text takes the new-text format, which setTextFormat leaves alone.
    sc.Call("t", "getNewTextFormat").s.Push({"size"}).Op(kGetMember).Op(kTrace);
    EXPECT_EQ(Traced(8, sc),
              (std::vector<std::string>{"12", "30", "30", "12", "null", "30", "12"}));
}

TEST(TextFieldScript, VariablesOfClipsShowInTheField) {
    Script sc = MakeField();
    sc.Call("", "createEmptyMovieClip", {std::string("m"), 2.0}).Pop();
    sc.Set("m", "v", 1.0);
    sc.Set("t", "variable", std::string("m.v"));
    sc.TraceMember("t", "text");
    sc.Set("m", "v", 2.0);
    sc.TraceMember("t", "text");
    sc.Set("t", "text", std::string("typed"));
    sc.TraceMember("m", "v");
    EXPECT_EQ(Traced(7, sc), (std::vector<std::string>{"1", "2", "typed"}));
}

TEST(TextFieldScript, FocusMovesOnlyToWhatCanTakeIt) {
    Script sc = MakeField();
    sc.Call("", "createEmptyMovieClip", {std::string("plain"), 2.0}).Pop();
    sc.Call("Selection", "setFocus", {std::string("t")}).Trace();
    sc.Call("Selection", "getFocus").Trace();
    sc.Call("Selection", "getEndIndex").Trace();
    // A clip without button handlers or focusEnabled keeps no focus.
    sc.Call("Selection", "setFocus", {}, "plain").Trace();
    sc.Call("Selection", "getFocus").Trace();
    sc.Call("Selection", "setFocus", {ScriptBuilder::UndefinedValue{}}).Trace();
    sc.Call("Selection", "getFocus").Trace();
    sc.Call("Selection", "getEndIndex").Trace();
    EXPECT_EQ(Traced(7, sc), (std::vector<std::string>{"false", "_level0.t", "0", "false",
                                                       "_level0.t", "true", "null", "-1"}));
}

TEST(TextFieldScript, StyleSheetsParseCssAndColours) {
    struct Case {
        const char* css;
        const char* property;               // of the style of selector a
        std::vector<std::string> expected;  // parseCSS's answer, then the property
    };
    const Case cases[] = {
        {"a { b: 1; c: 2; }", "b", {"true", "1"}},
        {"x, a { b: 2  ; }", "b", {"true", "2  "}},  // values keep trailing spaces
        {"a { b: 1;; }", "b", {"false", "undefined"}},
        {"a b { b: 1; }", "b", {"false", "undefined"}},
        {"a { b: 1", "b", {"false", "undefined"}},  // ends inside a declaration
        {"a { font-size: 3; }", "fontSize", {"true", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.css);
        Script sc;
        sc.NewStyleSheet("s");
        sc.Call("s", "parseCSS", {std::string(c.css)}).Trace();
        sc.Call("s", "getStyle", {std::string("a")}).s.Push({c.property}).Op(kGetMember);
        sc.Trace();
        EXPECT_EQ(Traced(7, sc), c.expected);
    }
    Script colours;
    colours.NewStyleSheet("s");
    for (const char* text : {"#FF0000", "#FFF", "#GG0000", " #FF0000"}) {
        colours.Call("s", "parseColor", {std::string(text)}).Trace();
    }
    colours.Call("s", "parseCSSFontFamily", {std::string("MONO")}).Trace();
    EXPECT_EQ(Traced(7, colours),
              (std::vector<std::string>{"16711680", "null", "null", "null", "_typewriter"}));
    // Older movies have no style sheets.
    EXPECT_EQ(Traced(6, colours).front(), "undefined");
}

// What a script-made field draws: its background in its own colour, a
// one-pixel border whose right and bottom lines lie just outside the box,
// and the box on whole pixels wherever the field stands.
TEST(TextFieldScript, ScriptMadeFieldsDrawBackgroundAndBorder) {
    MovieWriter w(60, 40, 12, 8);
    Script sc;
    sc.Call("", "createTextField", {std::string("t"), 1.0, 10.0, 10.0, 20.0, 10.0}).Pop();
    sc.Set("t", "background", true).Set("t", "backgroundColor", 0xFF0000 * 1.0);
    sc.Set("t", "border", true).Set("t", "borderColor", 0x0000FF * 1.0);
    sc.Set("t", "_x", 10.4);
    w.Actions(sc.s.ToActionList());
    w.ShowFrame();
    const auto bytes = w.Finish();
    ParseOutcome parsed = ParseMovie(bytes.data(), bytes.size());
    ASSERT_TRUE(parsed.result.ok());
    TimelineRunner runner(parsed.movie);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 40);
    CairoRenderer renderer;
    renderer.RenderFrame(*parsed.movie, runner.Stage(), Rgba{255, 255, 255, 255}, surface);
    cairo_surface_flush(surface);
    const auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    auto rgb = [&](int x, int y) {
        const auto* p = data + y * stride + x * 4;  // BGRA in memory
        return (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
    };
    EXPECT_EQ(rgb(15, 15), 0xFF0000u);  // inside: the background
    EXPECT_EQ(rgb(10, 15), 0x0000FFu);  // left line, on the box's first column
    EXPECT_EQ(rgb(30, 15), 0x0000FFu);  // right line, just past the box
    EXPECT_EQ(rgb(15, 20), 0x0000FFu);  // bottom line, just past the box
    EXPECT_EQ(rgb(31, 15), 0xFFFFFFu);
    EXPECT_EQ(rgb(9, 15), 0xFFFFFFu);
    cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace marlin::swf
