// Writes a movie with every font and text tag the player reads, as a seed
// for the parse-and-draw fuzz target: mutations start from real tags.
//   make_text_seed OUT.swf
#include "swf/writer/bit_writer.h"
#include "swf/writer/swf_writer.h"
#include "tests/swf_text/test_font.h"

using namespace marlin::swf;

// Exactly one argument is required: it exits with 2 on wrong usage, 1 when the file cannot be
// written, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    writer::MovieWriter w(100, 60);
    const FontDefinition font1 = test::BoxFont(1);
    const std::uint16_t f1 = w.DefineFont(font1);
    const std::uint16_t f2 = w.DefineFont(test::BoxFont(2));
    // The third font differs from the other two in its name argument and in its display name.
    FontDefinition font3 = test::BoxFont(3, "Boxes3");
    font3.displayName = "Boxes Three";
    const std::uint16_t f3 = w.DefineFont(font3);
    // This tag's body is written by hand with BitWriter. It starts with f3's id, so it refers to a
    // font already defined above, and the remaining bytes are written as they stand.
    writer::BitWriter zones;
    zones.U16(f3);
    zones.U8(0x40);
    zones.U8(2);
    for (std::uint16_t half : {0x3C00, 0x3800, 0x4000, 0xC000}) {
        zones.U16(half);
    }
    zones.U8(3);
    w.RawTag(73, zones.Take());

    StaticTextDefinition text;
    text.version = 2;
    text.bounds = Rect{0, 2000, -400, 400};
    TextRecord r;
    r.hasFont = r.hasColor = r.hasX = r.hasY = true;
    r.fontId = f1;
    r.color = Rgba{200, 0, 0, 200};
    r.y = 400;
    r.height = 400;
    r.glyphs = {{3, 200}, {16, 250}, {28, 400}};
    text.records = {r};
    // The same record is reused: the second line keeps the colour, height and glyphs but switches
    // to font f3 and moves down to y = 800.
    r.fontId = f3;
    r.y = 800;
    text.records.push_back(r);
    w.Place(w.DefineText(text), 1);

    EditTextDefinition field;
    field.bounds = Rect{0, 1800, 0, 1000};
    field.border = field.wordWrap = field.multiline = field.html = field.useOutlines = true;
    field.hasFont = true;
    field.fontId = f2;
    field.height = 240;
    field.hasLayout = true;
    field.align = TextAlign::Center;
    // The HTML string mixes paragraph, font, bold, italic, underline, list item and textformat
    // tags in one field.
    field.initialText =
        "<p align='right'><font face='Boxes' size='+2' color='#ff0000'>AW</font><br>"
        "<b>O</b> <i>I</i> <u>A</u></p><li>WA</li><textformat indent='4' "
        "leading='2'>OI</textformat>";
    w.Place(w.DefineEditText(field), 2, Matrix{1, 0, 0, 1, 100, 100});
    // The second field reuses the first definition, with outlines and HTML off and password on,
    // and plain text split by a carriage return.
    field.useOutlines = false;
    field.password = true;
    field.html = false;
    field.initialText = "device\rtext";
    w.Place(w.DefineEditText(field), 3, Matrix{1, 0, 0, 1, 200, 600});
    w.ShowFrame();
    return w.WriteFile(argv[1]) ? 0 : 1;
}
