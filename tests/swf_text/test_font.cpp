/*
 * Builds the box font for the text tests. Glyph draws each character as solid black rectangles
 * with ShapeBuilder, and BoxFont fills four parallel vectors (glyphs, codes, advances, bounds) in
 * the order space, '*', then 'A'..'Z'. That order makes space glyph 0, '*' glyph 1 and 'O' glyph
 * 16. Version 3 multiplies every coordinate, advance and metric by 20.
 */
#include "tests/swf_text/test_font.h"

#include "swf/writer/swf_writer.h"

namespace marlin::swf::test {

namespace {

// Coordinates are in units of a 1024 EM with the baseline at y 0 and up negative, so a full-height
// glyph spans y -700..0 before scale.
std::vector<ShapeRecord> Glyph(char c, int scale) {
    writer::ShapeBuilder b(1);
    b.SetStyles(0, b.AddFill(writer::SolidFill(Rgba{0, 0, 0, 255})), 0);
    auto rect = [&](int x, int y, int w, int h) {
        b.Rect(x * scale, y * scale, w * scale, h * scale);
    };
    switch (c) {
        case 'I':
            rect(64, -700, 128, 700);
            break;
        case 'W':
            rect(32, -700, 960, 700);
            break;
        case 'O':
            rect(64, -700, 512, 700);
            rect(192, -572, 256, 444);  // the hole: even-odd leaves it open
            break;
        case '*':
            rect(128, -500, 256, 256);
            break;
        case ' ':
            // The space returns no records, so it draws nothing.
            return {};
        default:
            rect(32, -700, 448, 700);
            rect(192, -700, 128, 200);  // a notch cut from the top
            break;
    }
    return b.Build().records;
}

int AdvanceOf(char c) {
    switch (c) {
        case 'I':
        case ' ':
            return 256;
        case '*':
            return 512;
        case 'W':
            return 1024;
        case 'O':
            return 640;
        default:
            return 512;
    }
}

}  // namespace

FontDefinition BoxFont(int version, const std::string& name) {
    FontDefinition font;
    font.version = version;
    const int scale = version == 3 ? 20 : 1;
    font.emSquare = 1024.0 * scale;
    font.name = name;
    font.hasLayout = version >= 2;
    font.ascent = 800 * scale;
    font.descent = 224 * scale;
    std::string chars = " *";
    for (char c = 'A'; c <= 'Z'; ++c) {
        chars.push_back(c);
    }
    for (char c : chars) {
        font.glyphs.push_back(Glyph(c, scale));
        font.codes.push_back(static_cast<std::uint16_t>(c));
        font.advances.push_back(static_cast<std::int16_t>(AdvanceOf(c) * scale));
        // Bounds span the whole advance, not just the inked rectangles.
        font.glyphBounds.push_back(Rect{0, AdvanceOf(c) * scale, -700 * scale, 0});
    }
    return font;
}

}  // namespace marlin::swf::test
