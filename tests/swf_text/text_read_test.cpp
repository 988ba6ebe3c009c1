// Font and text tags written by the movie writer and read back by the
// parser, and damaged tags that must load without harm.
#include <gtest/gtest.h>

#include "swf/parser.h"
#include "swf/writer/bit_writer.h"
#include "swf/writer/swf_writer.h"
#include "tests/swf_text/test_font.h"

namespace marlin::swf::test {
namespace {

// Serialises the writer's tags, parses them back and records a failure, without stopping, if the
// parse reports an error. The movie may still be null, so callers ASSERT on it.
std::shared_ptr<const Movie> Parse(const writer::MovieWriter& w) {
    const std::vector<std::uint8_t> bytes = w.Finish();
    ParseOutcome out = ParseMovie(bytes.data(), bytes.size());
    EXPECT_TRUE(out.result.ok()) << out.result.message;
    return out.movie;
}

// Finds a character by id and views it as alternative T of the Character variant. On a missing id
// or a different kind it records a failure and returns a static default T, so later expectations
// fail instead of dereferencing null.
template <typename T>
const T& Get(const Movie& movie, std::uint16_t id) {
    const Character* c = movie.Find(id);
    EXPECT_NE(c, nullptr) << "no character " << id;
    const T* t = c ? std::get_if<T>(c) : nullptr;
    EXPECT_NE(t, nullptr) << "character " << id << " has another kind";
    static const T empty{};
    return t ? *t : empty;
}

TEST(TextRead, FontsOfEveryVersionComeBackWithGlyphsCodesAndLayout) {
    for (int version : {1, 2, 3}) {
        SCOPED_TRACE(version);
        writer::MovieWriter w(100, 100);
        FontDefinition font = BoxFont(version);
        font.bold = true;
        font.displayName = "Boxes Bold";
        font.copyright = "(c) nobody";
        const std::uint16_t id = w.DefineFont(font);
        w.ShowFrame();
        const auto movie = Parse(w);
        ASSERT_TRUE(movie);
        const auto& got = Get<FontDefinition>(*movie, id);
        EXPECT_EQ(got.version, version);
        // Version 3 stores coordinates 20 times finer, so its EM is 20 * 1024.
        EXPECT_EQ(got.emSquare, version == 3 ? 20480 : 1024);
        EXPECT_EQ(got.name, "Boxes");  // DefineFont 1 gets it from DefineFontInfo2
        EXPECT_TRUE(got.bold);
        EXPECT_EQ(got.displayName, "Boxes Bold");
        EXPECT_EQ(got.copyright, "(c) nobody");
        ASSERT_EQ(got.glyphs.size(), font.glyphs.size());
        EXPECT_EQ(got.codes, font.codes);
        // Glyph order is space, '*', then 'A'..'Z', so 'O' is 2 + 14 = 16.
        EXPECT_EQ(got.GlyphFor('O'), 16);
        // The ring 'O': a style record and two rectangles of four edges.
        EXPECT_EQ(got.glyphs[16].size(), font.glyphs[16].size());
        // Record 0 is the style change that selects the fill; record 1 is the first edge of the
        // outer rectangle.
        EXPECT_EQ(got.glyphs[16][1].kind, ShapeRecord::Kind::StraightEdge);
        EXPECT_EQ(got.glyphs[16][1].dx, font.glyphs[16][1].dx);
        EXPECT_TRUE(got.glyphs[0].empty());  // the space draws nothing
        EXPECT_EQ(got.hasLayout, version >= 2);
        // Ascent, descent, advances and bounds exist only in the layout block of versions 2 and 3.
        if (version >= 2) {
            EXPECT_EQ(got.ascent, font.ascent);
            EXPECT_EQ(got.descent, font.descent);
            EXPECT_EQ(got.advances, font.advances);
            EXPECT_EQ(got.glyphBounds[16].xMax, font.glyphBounds[16].xMax);
        }
    }
}

// This version 1 font has no name and its codes are cleared. The DefineFontInfo tag written after
// it is what supplies the name, the italic flag and the codes.
TEST(TextRead, FontInfoAndAlignZonesCompleteAnEarlierFont) {
    writer::MovieWriter w(100, 100);
    FontDefinition font = BoxFont(1, "");
    font.codes.clear();
    const std::uint16_t id = w.DefineFont(font);
    // DefineFontInfo (1): narrow codes, italic, named "Serifs".
    writer::BitWriter info;
    info.U16(id);
    // Name length, followed by the six name bytes.
    info.U8(6);
    info.Bytes({'S', 'e', 'r', 'i', 'f', 's'});
    info.U8(0x04);  // italic, 8-bit codes
    // One narrow code per glyph: glyph i gets 'a' + i, so glyph 2 answers to 'c'.
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        info.U8(static_cast<std::uint8_t>('a' + i));
    }
    w.RawTag(13, info.Take());
    // Align zones: one glyph with two zones of half floats (1.0, 0.5), (2.0, -2.0).
    writer::BitWriter zones;
    // The align zones tag names the font id; its hint byte 0x40 reads back as csmTableHint 1.
    zones.U16(id);
    zones.U8(0x40);  // thin hinting
    // Zone count for the one glyph written, then two pairs of half floats.
    zones.U8(2);
    zones.U16(0x3C00);
    zones.U16(0x3800);
    zones.U16(0x4000);
    zones.U16(0xC000);
    zones.U8(3);
    w.RawTag(73, zones.Take());
    w.ShowFrame();
    const auto movie = Parse(w);
    ASSERT_TRUE(movie);
    const auto& got = Get<FontDefinition>(*movie, id);
    EXPECT_EQ(got.name, "Serifs");
    EXPECT_TRUE(got.italic);
    EXPECT_EQ(got.GlyphFor('c'), 2);
    EXPECT_EQ(got.csmTableHint, 1);
    // Only one glyph's zones are in the tag, and only one entry comes back.
    ASSERT_EQ(got.alignZones.size(), 1u);
    EXPECT_FLOAT_EQ(got.alignZones[0].left, 1.0f);
    EXPECT_FLOAT_EQ(got.alignZones[0].width, 0.5f);
    EXPECT_FLOAT_EQ(got.alignZones[0].bottom, 2.0f);
    EXPECT_FLOAT_EQ(got.alignZones[0].height, -2.0f);
}

// Two records: the first sets font, colour, x, y and height. The second sets only y, so it keeps
// the first's style and must read back with hasFont false.
TEST(TextRead, StaticTextRecordsCarryFontColourOffsetsHeightAndAdvances) {
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        writer::MovieWriter w(100, 100);
        StaticTextDefinition text;
        text.version = version;
        text.bounds = Rect{0, 2000, -400, 400};
        text.matrix.tx = 100;
        TextRecord first;
        first.hasFont = first.hasColor = first.hasX = first.hasY = true;
        first.fontId = 7;
        // A version 1 record holds no alpha, so only version 2 carries the translucent colour.
        // Version 1 uses 255 so it compares equal after the round trip.
        first.color = Rgba{10, 20, 30, version == 2 ? std::uint8_t{128} : std::uint8_t{255}};
        first.x = -20;
        first.y = 300;
        first.height = 480;
        // Glyph entries are index and advance; the -5 advance checks that advances are read
        // signed.
        first.glyphs = {{3, 240}, {26, -5}, {0, 1000}};
        TextRecord second;
        second.hasY = true;
        second.y = 900;
        second.glyphs = {{1, 120}};
        text.records = {first, second};
        const std::uint16_t id = w.DefineText(text);
        w.ShowFrame();
        const auto movie = Parse(w);
        ASSERT_TRUE(movie);
        const auto& got = Get<StaticTextDefinition>(*movie, id);
        EXPECT_EQ(got.matrix.tx, 100);
        ASSERT_EQ(got.records.size(), 2u);
        const TextRecord& r = got.records[0];
        EXPECT_EQ(r.fontId, 7);
        EXPECT_EQ(r.color, first.color);
        EXPECT_EQ(r.x, -20);
        EXPECT_EQ(r.y, 300);
        EXPECT_EQ(r.height, 480);
        ASSERT_EQ(r.glyphs.size(), 3u);
        EXPECT_EQ(r.glyphs[1].index, 26u);
        EXPECT_EQ(r.glyphs[1].advance, -5);
        EXPECT_FALSE(got.records[1].hasFont);
        EXPECT_EQ(got.records[1].y, 900);
        EXPECT_EQ(got.records[1].glyphs[0].advance, 120);
    }
}

// Sets many flags and every layout field. The flags left unset must read back false, and the
// negative leading checks that leading is read signed.
TEST(TextRead, EditTextKeepsEveryFlagLayoutAndTheInitialText) {
    writer::MovieWriter w(100, 100);
    EditTextDefinition field;
    field.bounds = Rect{-40, 4000, -40, 1000};
    field.wordWrap = field.multiline = field.password = field.border = field.html = true;
    field.useOutlines = true;
    field.hasFont = true;
    field.fontId = 3;
    field.height = 360;
    field.hasColor = true;
    field.color = Rgba{200, 0, 0, 100};
    field.hasMaxLength = true;
    field.maxLength = 12;
    field.hasLayout = true;
    field.align = TextAlign::Justify;
    field.leftMargin = 20;
    field.rightMargin = 40;
    field.indent = 60;
    field.leading = -20;
    field.variableName = "score";
    // Initial text with a non-ASCII UTF-8 character must come back byte for byte.
    field.initialText = "<p align=\"center\">caf\xc3\xa9</p>";
    const std::uint16_t id = w.DefineEditText(field);
    w.ShowFrame();
    const auto movie = Parse(w);
    ASSERT_TRUE(movie);
    const auto& got = Get<EditTextDefinition>(*movie, id);
    EXPECT_TRUE(got.wordWrap && got.multiline && got.password && got.border && got.html &&
                got.useOutlines);
    EXPECT_FALSE(got.readOnly || got.autoSize || got.noSelect);
    EXPECT_EQ(got.fontId, 3);
    EXPECT_EQ(got.height, 360);
    EXPECT_EQ(got.color, field.color);
    EXPECT_EQ(got.maxLength, 12);
    EXPECT_EQ(got.align, TextAlign::Justify);
    EXPECT_EQ(got.leftMargin, 20);
    EXPECT_EQ(got.rightMargin, 40);
    EXPECT_EQ(got.indent, 60);
    EXPECT_EQ(got.leading, -20);
    EXPECT_EQ(got.variableName, "score");
    EXPECT_EQ(got.initialText, field.initialText);
    EXPECT_EQ(got.bounds.xMin, -40);
    EXPECT_EQ(got.bounds.xMax, 4000);
}

TEST(TextRead, LatinOneTextOfOldMoviesBecomesUtf8) {
    writer::MovieWriter w(100, 100, 12, 5);
    EditTextDefinition field;
    // The Latin-1 byte 0xE9 is stored as given and must read back as the UTF-8 pair C3 A9.
    field.initialText = "caf\xe9";
    const std::uint16_t id = w.DefineEditText(field);
    w.ShowFrame();
    const auto movie = Parse(w);
    ASSERT_TRUE(movie);
    EXPECT_EQ(Get<EditTextDefinition>(*movie, id).initialText, "caf\xc3\xa9");
}

// Damaged tags: every one loads, keeps the movie, and says what went wrong.
TEST(TextRead, DamagedFontAndTextTagsLoadCleanly) {
    const FontDefinition font = BoxFont(2);
    // The encoded body of the version 2 box font, which the damaged cases start from.
    std::vector<std::uint8_t> fontBody = writer::EncodeFont(font);
    struct Case {
        const char* what;
        int code;
        std::vector<std::uint8_t> body;
        bool reported;  // a problem the load names in its issues
    };
    // Only the first 40 bytes, cutting the font off partway.
    std::vector<std::uint8_t> cut(fontBody.begin(), fontBody.begin() + 40);
    std::vector<std::uint8_t> hugeCount = fontBody;
    hugeCount[3 + 1 + font.name.size()] = 0xFF;  // glyph count 0xFFxx
    hugeCount[3 + 2 + font.name.size()] = 0xFF;
    std::vector<std::uint8_t> badOffsets = fontBody;
    badOffsets[5 + font.name.size() + 2] = 0xFF;  // first glyph offset far past the tag
    badOffsets[5 + font.name.size() + 3] = 0x7F;
    // The reported flag says whether the load lists an issue for that tag code; some damage loads
    // without one.
    const std::vector<Case> cases = {
        {"font cut short", 48, cut, true},
        {"glyph count larger than the tag", 48, hugeCount, true},
        {"glyph offsets outside the tag", 48, badOffsets, false},
        {"DefineFont with a first offset past its end", 10, {1, 0, 0xFF, 0xFF}, false},
        {"text cut inside its records", 11, {2, 0, 0, 0, 8, 8, 0x8F, 1}, true},
        {"edit text with only its id", 37, {3, 0}, true},
        {"font info for no font", 13, {9, 9, 1, 'x', 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writer::MovieWriter w(100, 100);
        w.RawTag(c.code, c.body);
        w.ShowFrame();
        const std::vector<std::uint8_t> bytes = w.Finish();
        // Every damaged tag must leave the parse successful, with a movie of its one frame.
        const ParseOutcome out = ParseMovie(bytes.data(), bytes.size());
        ASSERT_TRUE(out.result.ok());
        EXPECT_EQ(out.movie->timeline.frames.size(), 1u);
        bool reported = false;
        // Any issue carrying the case's tag code counts as reported.
        for (const ParseIssue& issue : out.movie->issues) {
            reported = reported || issue.tagCode == c.code;
        }
        EXPECT_EQ(reported, c.reported);
    }
}

}  // namespace
}  // namespace marlin::swf::test
