#pragma once
// Sets formatted text into lines inside an edit text's box: line breaks,
// alignment, margins, indents, leading and bullets. The result is a list of
// glyph placements that the renderer fills like shapes; nothing here draws.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "swf/geometry.h"
#include "swf/text/font_face.h"
#include "swf/text/formatted_text.h"

namespace marlin::swf {

// A glyph at its origin on the baseline, in twips from the field's
// top-left corner; `size` is the EM square's height in twips.
struct GlyphPlacement {
    const FontFace* face = nullptr;
    int glyph = 0;
    double x = 0, y = 0, size = 0;
    Rgba color;
};

struct LineBox {
    double left = 0;      // x of the first glyph
    double width = 0;     // trailing spaces not counted
    double baseline = 0;  // y
    double ascent = 0, descent = 0;
    std::u32string text;  // the characters the line shows
};

struct UnderlineSpan {
    double x0 = 0, x1 = 0, y = 0, thickness = 20;
    Rgba color;
};

struct TextLayout {
    std::vector<GlyphPlacement> glyphs;
    std::vector<LineBox> lines;
    std::vector<UnderlineSpan> underlines;
};

struct FieldSettings {
    double width = 0;  // twips, the field's box
    bool wordWrap = false;
    bool password = false;
};

// The face that shows text in a format; null draws nothing and takes no room.
using FaceResolver = std::function<const FontFace*(const TextFormat&)>;

// The gap Flash keeps between a field's box and its text, on every side.
inline constexpr double kFieldGutter = 40;  // twips

TextLayout LayOutText(const FormattedText& text, const FieldSettings& field,
                      const FaceResolver& faces);

}  // namespace marlin::swf
