// Line setting of edit texts: where lines break and where they start, with
// an embedded font whose advances are easy to add up and with device fonts
// whose advances must match the metric-compatible faces; and the HTML
// subset that edit texts read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/text/device_fonts.h"
#include "swf/text/embedded_face.h"
#include "swf/text/formatted_text.h"
#include "swf/text/text_layout.h"
#include "tests/swf_text/test_font.h"

namespace marlin::swf::test {
namespace {

// Narrows to ASCII so results compare with the expected strings; anything from 0x80 up becomes
// '?', which no expected line contains.
std::string Utf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return out;
}

// The box font at 20 px (400 twips): 'A' 200 twips, 'W' 400, space 100.
struct EmbeddedCase {
    const char* what;
    std::string text;
    double width;  // of the field, twips (the text has 80 less)
    bool wordWrap;
    TextAlign align;
    double leftMargin, rightMargin, indent;
    std::vector<std::string> lines;
    std::vector<double> lefts;  // x of each line's first glyph
};

// Each case is one plain span at 400 twips in the box font, so 'A' advances 200, 'W' 400 and space
// 100. The field keeps 40 twips on each side: a 1500-wide field gives 1420 for text, and the first
// line starts at x 40.
TEST(TextLayout, EmbeddedFontLineBreaksAndAlignments) {
    const FontDefinition font = BoxFont(2);
    const EmbeddedFace face(font);
    // Every format resolves to the one embedded face, whatever its font name.
    const FaceResolver faces = [&](const TextFormat&) { return &face; };
    using A = TextAlign;
    // Worked cases: 'AAA AAA' is 1300 and fits 1420, but the third word would make 2000. 'WWWWW'
    // in 920 fits two W (800) per line. The trailing spaces of a broken line stay in its text but
    // not in its measured width. Right alignment at 1080 puts the 600 of 'AAA' at 1040 - 600 =
    // 440, or at 340 with a right margin of 100. The 300 indent leaves 700 on the first line, too
    // little for 'AA AA' (900).
    const std::vector<EmbeddedCase> cases = {
        {"breaks after the last word that fits",
         "AAA AAA AAA",
         1500,
         true,
         A::Left,
         0,
         0,
         0,
         {"AAA AAA ", "AAA"},
         {40, 40}},
        {"a word wider than the field breaks inside",
         "WWWWW",
         1000,
         true,
         A::Left,
         0,
         0,
         0,
         {"WW", "WW", "W"},
         {40, 40, 40}},
        {"without word wrap one long line",
         "AAA AAA AAA",
         1500,
         false,
         A::Left,
         0,
         0,
         0,
         {"AAA AAA AAA"},
         {40}},
        {"newlines end paragraphs",
         "AA\rA\r\nA",
         2000,
         true,
         A::Left,
         0,
         0,
         0,
         {"AA", "A", "A"},
         {40, 40, 40}},
        {"spaces at a break are dropped",
         "AAA    AAA",
         800,
         true,
         A::Left,
         0,
         0,
         0,
         {"AAA    ", "AAA"},
         {40, 40}},
        {"centre", "AAA", 1080, true, A::Center, 0, 0, 0, {"AAA"}, {240}},
        {"right", "AAA", 1080, true, A::Right, 0, 0, 0, {"AAA"}, {440}},
        {"right ignores trailing spaces", "AAA  ", 1080, true, A::Right, 0, 0, 0, {"AAA  "}, {440}},
        {"margins narrow the line on both sides",
         "AAA",
         1080,
         true,
         A::Right,
         100,
         100,
         0,
         {"AAA"},
         {340}},
        {"centre within margins", "AAA", 1080, true, A::Center, 100, 100, 0, {"AAA"}, {240}},
        {"indent moves and narrows the first line only",
         "AA AA AA",
         1080,
         true,
         A::Left,
         0,
         0,
         300,
         {"AA ", "AA AA"},
         {340, 40}},
        {"indent of a right-aligned first line",
         "AA AA",
         1080,
         true,
         A::Right,
         0,
         0,
         300,
         {"AA ", "AA"},
         {640, 640}},
    };
    for (const EmbeddedCase& c : cases) {
        SCOPED_TRACE(c.what);
        TextFormat format;
        // Size is in twips: 400 is 20 px.
        format.size = 400;
        format.align = c.align;
        format.leftMargin = c.leftMargin;
        format.rightMargin = c.rightMargin;
        format.indent = c.indent;
        FieldSettings field;
        field.width = c.width;
        field.wordWrap = c.wordWrap;
        // PlainText wraps the string as one span of the format; LayOutText splits it at the
        // newlines and, with wordWrap, at the field width.
        const TextLayout layout = LayOutText(PlainText(c.text, format), field, faces);
        // ASSERT stops the case before the loop indexes past a shorter expected vector.
        ASSERT_EQ(layout.lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(Utf8(layout.lines[i].text), c.lines[i]) << "line " << i;
            EXPECT_DOUBLE_EQ(layout.lines[i].left, c.lefts[i]) << "line " << i;
        }
    }
}

// With EM 20480 and metrics scaled by 20, the version 3 font must give the same line positions as
// the 1024-EM font.
TEST(TextLayout, LinesStackByAscentDescentAndLeading) {
    const FontDefinition font = BoxFont(3);  // EM 20480: the same metrics in 1/20 units
    const EmbeddedFace face(font);
    const FaceResolver faces = [&](const TextFormat&) { return &face; };
    TextFormat format;
    format.size = 400;
    format.leading = 60;
    FieldSettings field;
    field.width = 4000;
    // The newline makes two lines, the second holding 'AW'.
    const TextLayout layout = LayOutText(PlainText("A\nAW", format), field, faces);
    ASSERT_EQ(layout.lines.size(), 2u);
    // Ascent 800/1024 and descent 224/1024 of 400 twips.
    EXPECT_DOUBLE_EQ(layout.lines[0].baseline, 40 + 312.5);
    // The second baseline adds three things to the first baseline 352.5: the first line's descent
    // (224/1024 of 400 = 87.5), the 60 of leading and the next ascent.
    EXPECT_DOUBLE_EQ(layout.lines[1].baseline, 352.5 + 87.5 + 60 + 312.5);
    // Glyphs sit on their line's baseline, one after the other.
    ASSERT_EQ(layout.glyphs.size(), 3u);
    // There are three glyphs because the newline produces none: index 1 is the 'A' of 'AW' and
    // index 2 the 'W', 200 further right.
    EXPECT_DOUBLE_EQ(layout.glyphs[1].y, layout.lines[1].baseline);
    EXPECT_DOUBLE_EQ(layout.glyphs[1].x, 40);
    EXPECT_DOUBLE_EQ(layout.glyphs[2].x, 240);
    // Line width is the sum of advances: 200 + 400.
    EXPECT_DOUBLE_EQ(layout.lines[1].width, 600);
}

// At width 1080 the text area is 1000. 'AA AA' (900) fits but 'AA AA AA' (1400) does not, so the
// four words make two lines.
TEST(TextLayout, JustifiedLinesFillTheWidthExceptTheParagraphsLast) {
    const FontDefinition font = BoxFont(2);
    const EmbeddedFace face(font);
    TextFormat format;
    format.size = 400;
    format.align = TextAlign::Justify;
    FieldSettings field;
    field.width = 1080;
    field.wordWrap = true;
    const TextLayout layout = LayOutText(PlainText("AA AA AA AA", format), field,
                                         [&](const TextFormat&) { return &face; });
    ASSERT_EQ(layout.lines.size(), 2u);
    // First line "AA AA" (900 wide) spreads to 1000: the space grows by 100.
    ASSERT_EQ(layout.glyphs.size(), 8u);
    // Eight letters give eight glyphs, so spaces add none. Glyph 2 is the third 'A', placed after
    // 400 of 'AA' and a space widened from 100 to 200.
    EXPECT_DOUBLE_EQ(layout.glyphs[2].x, 40 + 400 + 200);
    // The last line keeps its natural spacing.
    EXPECT_DOUBLE_EQ(layout.glyphs[6].x, 40 + 400 + 100);
}

// Each character becomes a star, but the newline still ends the first line, so 'AB' gives two
// stars and 'C' one.
TEST(TextLayout, PasswordFieldsShowStars) {
    const FontDefinition font = BoxFont(2);
    const EmbeddedFace face(font);
    FieldSettings field;
    field.width = 2000;
    field.password = true;
    const TextLayout layout = LayOutText(PlainText("AB\nC", TextFormat{}), field,
                                         [&](const TextFormat&) { return &face; });
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(Utf8(layout.lines[0].text), "**");
    EXPECT_EQ(Utf8(layout.lines[1].text), "*");
}

// Device fonts: the widths are the sums of the advances that the faces
// movies were laid out with publish (units of 2048 per EM), so lines must
// measure and break exactly where they did for the author.
TEST(TextLayout, DeviceFontsMeasureAsTheMetricCompatibleFaces) {
    struct Case {
        const char* font;
        std::string text;
        double units;  // sum of advances, 2048 per EM
    };
    // 'Arial' measures the same as '_sans', and '_typewriter' is monospaced at 1229 units for
    // every character including the space.
    const std::vector<Case> cases = {
        // T h e space q u i c k
        {"_sans", "The quick", 1251 + 1139 + 1139 + 569 + 1139 + 1139 + 455 + 1024 + 1024},
        {"Arial", "The quick", 1251 + 1139 + 1139 + 569 + 1139 + 1139 + 455 + 1024 + 1024},
        {"_serif", "The", 1251 + 1024 + 909},
        {"_typewriter", "The quick", 9 * 1229},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        TextFormat format;
        format.font = c.font;
        format.size = 400;
        FieldSettings field;
        // A field far wider than any text keeps each case on one line.
        field.width = 20000;
        // The resolver picks a device face from the span's font name, bold and italic.
        const TextLayout layout = LayOutText(
            PlainText(c.text, format), field,
            [](const TextFormat& f) { return FindDeviceFace(f.font, f.bold, f.italic).get(); });
        ASSERT_EQ(layout.lines.size(), 1u);
        // Units convert to twips by size/2048: for '_typewriter', 9 * 1229 * 400 / 2048 ≈ 2160.4.
        EXPECT_NEAR(layout.lines[0].width, c.units * 400 / 2048, 0.01);
    }
}

// The field leaves 2000 twips, so the break falls after 'The quick '. Its trailing space is left
// out when centring and right-aligning: the centred left is 40 + (2000 - 1734.2) / 2 ≈ 172.9.
TEST(TextLayout, DeviceFontLinesBreakAndAlignLikeTheAuthorsFaces) {
    struct Case {
        const char* what;
        TextAlign align;
        std::vector<std::string> lines;
        std::vector<double> lefts;
    };
    // "The quick" and "brown fox" are 8879 units each (1734.2 twips at
    // 20 px); with the space between "The quick brown" is 2934.8 and does
    // not fit the 2000 twips the field leaves.
    const double word = 8879 * 400.0 / 2048;
    const std::vector<Case> cases = {
        {"left", TextAlign::Left, {"The quick ", "brown fox"}, {40, 40}},
        {"centre",
         TextAlign::Center,
         {"The quick ", "brown fox"},
         {40 + (2000 - word) / 2, 40 + (2000 - word) / 2}},
        {"right", TextAlign::Right, {"The quick ", "brown fox"}, {2040 - word, 2040 - word}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextFormat format;
        format.font = "_sans";
        format.size = 400;
        format.align = c.align;
        FieldSettings field;
        field.width = 2080;
        field.wordWrap = true;
        const TextLayout layout = LayOutText(
            PlainText("The quick brown fox", format), field,
            [](const TextFormat& f) { return FindDeviceFace(f.font, f.bold, f.italic).get(); });
        ASSERT_EQ(layout.lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(Utf8(layout.lines[i].text), c.lines[i]);
            EXPECT_NEAR(layout.lines[i].left, c.lefts[i], 0.01);
        }
    }
}

// DeviceFaceFile gives the path of the chosen face file, and the test only looks for the family
// and style in it: bold selects -Bold, italic -Italic.
TEST(TextLayout, GenericDeviceNamesChooseTheLiberationFaces) {
    EXPECT_NE(DeviceFaceFile("_sans", false, false).find("LiberationSans-Regular"),
              std::string::npos);
    EXPECT_NE(DeviceFaceFile("_serif", true, false).find("LiberationSerif-Bold"),
              std::string::npos);
    EXPECT_NE(DeviceFaceFile("_typewriter", false, true).find("LiberationMono-Italic"),
              std::string::npos);
    // A face the system lacks still gives a face that draws.
    const auto face = FindDeviceFace("No Such Face Anywhere", false, false);
    ASSERT_TRUE(face);
    EXPECT_GE(face->Glyph(U'A'), 0);
}

struct HtmlCase {
    const char* what;
    std::string html;
    bool multiline;
    std::string text;  // every span joined
    // May be nullptr, in which case only the joined text is compared.
    std::function<void(const FormattedText&)> check;
};

// Sizes and lengths in the HTML are pixels and come back as twips, 20 to the pixel: size 30 is
// 600, leftmargin 10 is 200, and size '+4' adds 80 to the default 240. Closing a tag restores the
// formats outside it, here the default '_sans' in black.
TEST(TextLayout, HtmlSubsetOfEditTexts) {
    const Rgba black{0, 0, 0, 255};
    const std::vector<HtmlCase> cases = {
        {"paragraphs with their alignment", "<p align=\"center\">Hi</p><P ALIGN='right'>there</P>",
         true, "Hi\nthere",
         [](const FormattedText& t) {
             // Uppercase tag and attribute names and single-quoted values are read too.
             EXPECT_EQ(t.front().format.align, TextAlign::Center);
             EXPECT_EQ(t.back().format.align, TextAlign::Right);
         }},
        {"font face, size and colour, and back",
         "<font face='_serif' size='30' color='#FF0000'>R</font>g", true, "Rg",
         [&](const FormattedText& t) {
             ASSERT_EQ(t.size(), 2u);
             EXPECT_EQ(t[0].format.font, "_serif");
             EXPECT_EQ(t[0].format.size, 600);
             EXPECT_EQ(t[0].format.color, (Rgba{255, 0, 0, 255}));
             EXPECT_EQ(t[1].format.font, "_sans");
             EXPECT_EQ(t[1].format.color, black);
         }},
        {"relative font size", "<font size=\"+4\">x</font>", true, "x",
         [](const FormattedText& t) { EXPECT_EQ(t[0].format.size, 240 + 80); }},
        {"bold, italic, underline", "<b>B</b><i>I</i><u>U</u>", true, "BIU",
         [](const FormattedText& t) {
             ASSERT_EQ(t.size(), 3u);
             EXPECT_TRUE(t[0].format.bold && !t[0].format.italic);
             EXPECT_TRUE(t[1].format.italic && !t[1].format.bold);
             EXPECT_TRUE(t[2].format.underline && !t[2].format.italic);
         }},
        {"br in a multiline field", "a<br>b<br/>c", true, "a\nb\nc", nullptr},
        {"br in a single-line field", "a<br>b<p>c</p>", false, "abc", nullptr},
        {"textformat margins, indent and leading",
         "<textformat leftmargin='10' rightmargin='4' indent='5' blockindent='2' "
         "leading='3'>x</textformat>",
         true, "x",
         [](const FormattedText& t) {
             EXPECT_EQ(t[0].format.leftMargin, 200);
             EXPECT_EQ(t[0].format.rightMargin, 80);
             EXPECT_EQ(t[0].format.indent, 100);
             EXPECT_EQ(t[0].format.blockIndent, 40);
             EXPECT_EQ(t[0].format.leading, 60);
         }},
        {"list items are bulleted paragraphs", "<li>one</li><li>two</li>", true, "one\ntwo",
         [](const FormattedText& t) { EXPECT_TRUE(t[0].format.bullet); }},
        {"entities", "&lt;&amp;&gt;&quot;&apos;&#65;&#x42;&bogus;", true, "<&>\"'AB&bogus;",
         nullptr},
        {"elements nested past any use keep their text and the outer formats",
         std::string(1000, ' ').replace(0, 3, "<b>") +
             [] {
                 // Five hundred unclosed font tags nest far deeper than any movie uses. The
                 // 1000-character prefix is '<b>' followed by 997 spaces, all of which stay in the
                 // text.
                 std::string deep;
                 for (int i = 0; i < 500; ++i) {
                     deep += "<font face='_serif'>";
                 }
                 return deep + "x";
             }(),
         true, std::string(997, ' ') + "x",
         [](const FormattedText& t) {
             EXPECT_TRUE(t.back().format.bold);
             EXPECT_EQ(t.back().format.font, "_serif");
         }},
        {"a list of faces names the first", "<font face='Arial, Helvetica'>x</font>", true, "x",
         [](const FormattedText& t) { EXPECT_EQ(t[0].format.font, "Arial"); }},
        {"unknown tags are ignored, an unfinished one ends the text",
         "<span class='x'>in</span>side<img", true, "inside", nullptr},
    };
    for (const HtmlCase& c : cases) {
        SCOPED_TRACE(c.what);
        // HtmlText parses against the default TextFormat; the third argument says whether the
        // field is multiline, which decides whether <br> and paragraphs make newlines.
        const FormattedText t = HtmlText(c.html, TextFormat{}, c.multiline);
        std::u32string all;
        for (const TextSpan& s : t) {
            all += s.text;
        }
        EXPECT_EQ(Utf8(all), c.text);
        // The check runs only when spans came back, since checks read front(), back() or t[0].
        if (c.check && !t.empty()) {
            c.check(t);
        }
    }
}

}  // namespace
}  // namespace marlin::swf::test
