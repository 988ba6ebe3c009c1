// Text pictures: static text in embedded fonts, edit texts with embedded
// and device fonts, border, background and the HTML subset, compared with
// golden pictures that were looked at. Goldens change only on purpose: run
// with MARLIN_UPDATE_GOLDEN=1 and review them.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "swf/parser.h"
#include "swf/render/cairo_renderer.h"
#include "swf/timeline_runner.h"
#include "swf/writer/swf_writer.h"
#include "tests/support/image_compare.h"
#include "tests/swf_text/test_font.h"

namespace marlin::swf::test {
namespace {

std::string GoldenPath(const std::string& name) {
    const char* root = std::getenv("MARLIN_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/tests/swf_render/golden/" + name + ".png";
}

// Parses the movie, runs its first frame and draws it at stage size.
cairo_surface_t* RenderFirstFrame(const writer::MovieWriter& w, int width, int height) {
    const std::vector<std::uint8_t> bytes = w.Finish();
    ParseOutcome parsed = ParseMovie(bytes.data(), bytes.size());
    EXPECT_TRUE(parsed.result.ok());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (!parsed.movie) {
        return surface;
    }
    TimelineRunner runner(parsed.movie);
    CairoRenderer renderer;
    renderer.RenderFrame(*parsed.movie, runner.Stage(), parsed.movie->background, surface);
    return surface;
}

void ExpectGolden(cairo_surface_t* actual, const std::string& name) {
    // Anti-aliased glyph edges may move by a shade between compilers.
    const marlin::test::ImageComparison result =
        marlin::test::CompareWithGolden(actual, GoldenPath(name), {4, 6});
    EXPECT_TRUE(result.match) << name << ": " << result.message;
    cairo_surface_destroy(actual);
}

TextRecord GlyphRun(std::uint16_t font, Rgba color, std::int16_t x, std::int16_t y,
                    std::uint16_t height, const FontDefinition& def, const std::string& chars) {
    TextRecord r;
    r.hasFont = r.hasColor = r.hasX = r.hasY = true;
    r.fontId = font;
    r.color = color;
    r.x = x;
    r.y = y;
    r.height = height;
    for (char c : chars) {
        const int glyph = def.GlyphFor(static_cast<std::uint16_t>(c));
        const double advance =
            def.advances[static_cast<std::size_t>(glyph)] * height / def.emSquare;
        r.glyphs.push_back(
            GlyphEntry{static_cast<std::uint32_t>(glyph), static_cast<std::int32_t>(advance)});
    }
    return r;
}

// Static text: glyph records in fonts of versions 1 and 3, their own
// colours (one translucent), the text's matrix, and the object placed
// turned and tinted by its colour transform.
TEST(TextRender, StaticTextInEmbeddedFonts) {
    writer::MovieWriter w(200, 100);
    const FontDefinition font2 = BoxFont(2);
    const FontDefinition font3 = BoxFont(3);
    const std::uint16_t f2 = w.DefineFont(font2);
    const std::uint16_t f3 = w.DefineFont(font3);
    StaticTextDefinition text;
    text.version = 2;
    text.bounds = Rect{0, 3000, -800, 800};
    text.matrix.tx = 200;
    text.matrix.ty = 600;
    text.records = {GlyphRun(f2, Rgba{200, 0, 0, 255}, 0, 0, 800, font2, "WOW AIO"),
                    GlyphRun(f3, Rgba{0, 0, 255, 128}, 400, 700, 600, font3, "IOI WAW")};
    const std::uint16_t id = w.DefineText(text);
    w.Place(id, 1);
    ColorTransform green;
    green.rMult = 0;
    green.gAdd = 150;
    w.Place(id, 2, ScaleRotateTranslate(0.5, 0.5, -0.3, 1500, 1300), green);
    w.ShowFrame();
    ExpectGolden(RenderFirstFrame(w, 200, 100), "text_static");
}

// An edit text in an embedded font: border and background, word wrap,
// centred lines, margins and the first line's indent, and a second field
// that shows its text as a password.
TEST(TextRender, EditTextInAnEmbeddedFont) {
    writer::MovieWriter w(200, 100);
    w.Background(Rgba{230, 230, 180, 255});
    const std::uint16_t font = w.DefineFont(BoxFont(2));
    EditTextDefinition field;
    field.bounds = Rect{0, 2600, 0, 1300};
    field.border = field.wordWrap = field.multiline = field.useOutlines = true;
    field.hasFont = true;
    field.fontId = font;
    field.height = 320;
    field.hasColor = true;
    field.color = Rgba{0, 90, 0, 255};
    field.hasLayout = true;
    field.align = TextAlign::Center;
    field.leftMargin = 100;
    field.indent = 200;
    field.leading = 40;
    field.initialText = "WOW AIA IOI OWO AAA IIII";
    w.Place(w.DefineEditText(field), 1, ScaleRotateTranslate(1, 1, 0, 100, 100));
    EditTextDefinition secret = field;
    secret.id = 0;
    secret.border = false;
    secret.password = true;
    secret.bounds = Rect{0, 1200, 0, 500};
    secret.initialText = "AB";
    w.Place(w.DefineEditText(secret), 2, ScaleRotateTranslate(1, 1, 0, 2800, 100));
    w.ShowFrame();
    ExpectGolden(RenderFirstFrame(w, 200, 100), "text_edit_embedded");
}

// Device fonts through HTML: paragraphs aligned three ways, a bold red
// run, an italic serif run, underline, a bullet, and a clip at the box.
TEST(TextRender, EditTextInDeviceFontsFromHtml) {
    writer::MovieWriter w(240, 120);
    EditTextDefinition field;
    field.bounds = Rect{0, 4400, 0, 2200};
    field.border = field.wordWrap = field.multiline = field.html = true;
    field.hasFontClass = true;  // no movie font: the face is named
    field.fontClass = "_sans";
    field.height = 280;
    field.hasColor = true;
    field.color = Rgba{20, 20, 20, 255};
    field.initialText =
        "<p align=\"center\"><font size=\"18\" color=\"#CC0000\"><b>Bold</b> red</font></p>"
        "<p align=\"right\"><font face=\"_serif\"><i>italic serif</i></font> <u>under</u></p>"
        "<li>an item of a list</li>"
        "<p><font face=\"_typewriter\">type writer text that runs past the box and is "
        "cut</font></p>"
        "<p>hidden below the box</p>";
    w.Place(w.DefineEditText(field), 1, ScaleRotateTranslate(1, 1, 0, 100, 100));
    w.ShowFrame();
    ExpectGolden(RenderFirstFrame(w, 240, 120), "text_edit_device_html");
}

// A field's border stays one pixel wide when the field is scaled up; its
// background grows with it. The right and bottom lines lie just outside
// the box, as in the player's pictures.
TEST(TextRender, BorderOfAScaledFieldStaysOnePixelWide) {
    writer::MovieWriter w(200, 140);
    w.Background(Rgba{0, 0, 200, 255});
    EditTextDefinition field;
    field.bounds = Rect{0, 1000, 0, 600};
    field.border = true;
    w.Place(w.DefineEditText(field), 1, ScaleRotateTranslate(3, 3, 0, 400, 400));
    w.ShowFrame();
    cairo_surface_t* surface = RenderFirstFrame(w, 200, 140);
    cairo_surface_flush(surface);
    auto pixel = [&](int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(
                   cairo_image_surface_get_data(surface) +
                   y * cairo_image_surface_get_stride(surface))[x] &
               0xFFFFFF;
    };
    // The box covers pixels 20..169 across and 20..109 down.
    EXPECT_EQ(pixel(20, 60), 0x000000u);
    EXPECT_EQ(pixel(21, 60), 0xFFFFFFu);
    EXPECT_EQ(pixel(170, 60), 0x000000u);
    EXPECT_EQ(pixel(169, 60), 0xFFFFFFu);
    EXPECT_EQ(pixel(90, 110), 0x000000u);
    EXPECT_EQ(pixel(90, 109), 0xFFFFFFu);
    EXPECT_EQ(pixel(19, 60), 0x0000C8u);  // the stage's background outside
    EXPECT_EQ(pixel(171, 60), 0x0000C8u);
    cairo_surface_destroy(surface);
}

// Static text as a mask: what it masks shows through the glyphs' outlines
// only (the ring's hole stays clear).
TEST(TextRender, StaticTextMasksByItsGlyphs) {
    writer::MovieWriter w(100, 60);
    const FontDefinition font = BoxFont(2);
    const std::uint16_t f = w.DefineFont(font);
    StaticTextDefinition text;
    text.bounds = Rect{0, 2000, -1024, 0};
    text.matrix.ty = 1000;  // baseline 50 px down; EM units are twips at this height
    text.records = {GlyphRun(f, Rgba{0, 0, 0, 255}, 0, 0, 1024, font, "OW")};
    w.PlaceMask(w.DefineText(text), 1, 2);
    writer::ShapeBuilder red;
    red.SetStyles(0, red.AddFill(writer::SolidFill(Rgba{255, 0, 0, 255})), 0)
        .Rect(0, 0, 2000, 1200);
    w.Place(w.DefineShape(red.Build()), 2);
    w.ShowFrame();
    cairo_surface_t* surface = RenderFirstFrame(w, 100, 60);
    cairo_surface_flush(surface);
    auto pixel = [&](int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(
                   cairo_image_surface_get_data(surface) +
                   y * cairo_image_surface_get_stride(surface))[x] &
               0xFFFFFF;
    };
    EXPECT_EQ(pixel(5, 32), 0xFF0000u);   // the ring of 'O'
    EXPECT_EQ(pixel(16, 32), 0xFFFFFFu);  // its hole
    EXPECT_EQ(pixel(55, 32), 0xFF0000u);  // 'W'
    EXPECT_EQ(pixel(90, 32), 0xFFFFFFu);  // beyond the text
    EXPECT_EQ(pixel(55, 55), 0xFFFFFFu);  // below the baseline
    cairo_surface_destroy(surface);
}

// The text an edit text shows belongs to its placed instance: changing it
// redraws the field with the new text, and a jump back that rebuilds the
// list keeps the instance's text.
TEST(TextRender, EditTextShowsItsInstancesCurrentText) {
    writer::MovieWriter w(100, 40);
    EditTextDefinition field;
    field.bounds = Rect{0, 2000, 0, 800};
    field.hasFont = true;
    field.useOutlines = true;
    field.fontId = w.DefineFont(BoxFont(2));
    field.height = 400;
    field.initialText = "I";
    w.Place(w.DefineEditText(field), 1);
    w.ShowFrame();
    w.ShowFrame();
    const std::vector<std::uint8_t> bytes = w.Finish();
    ParseOutcome parsed = ParseMovie(bytes.data(), bytes.size());
    ASSERT_TRUE(parsed.movie);
    TimelineRunner runner(parsed.movie);
    const auto instance = runner.Stage().at(1).editText;
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->text, "I");
    instance->text = "WWW";
    runner.GotoFrame(1);
    runner.GotoFrame(0);  // back: the list is built again from the first frame
    ASSERT_EQ(runner.Stage().at(1).editText, instance);

    CairoRenderer renderer;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 40);
    renderer.RenderFrame(*parsed.movie, runner.Stage(), parsed.movie->background, surface);
    cairo_surface_flush(surface);
    // The third 'W' covers x 2+2*20 .. 2+3*20 px; the initial "I" never got there.
    auto darkAt = [&](int x, int y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface));
        return (row[x] & 0xFF) < 64;
    };
    EXPECT_TRUE(darkAt(50, 14));
    instance->text = "I";
    renderer.RenderFrame(*parsed.movie, runner.Stage(), parsed.movie->background, surface);
    cairo_surface_flush(surface);
    EXPECT_FALSE(darkAt(50, 14));
    cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace marlin::swf::test
