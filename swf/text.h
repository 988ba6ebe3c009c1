#pragma once
// Text characters as the file defines them: static text (DefineText 1/2),
// glyphs already placed by the authoring tool, and edit text
// (DefineEditText), whose lines the player sets itself.
#include <cstdint>
#include <string>
#include <vector>

#include "swf/geometry.h"

namespace marlin::swf {

struct GlyphEntry {
    std::uint32_t index = 0;   // into the font's glyphs
    std::int32_t advance = 0;  // twips to the next glyph
};

// One run of glyphs in one font, size and colour. Fields not set by the
// record carry over from the record before.
struct TextRecord {
    bool hasFont = false, hasColor = false, hasX = false, hasY = false;
    std::uint16_t fontId = 0;
    Rgba color;
    std::int16_t x = 0, y = 0;  // twips, of the first glyph's origin
    std::uint16_t height = 0;   // twips, the EM square's size
    std::vector<GlyphEntry> glyphs;
};

struct StaticTextDefinition {
    std::uint16_t id = 0;
    int version = 1;  // DefineText 1 (colours without alpha) or 2
    Rect bounds;
    Matrix matrix;
    std::vector<TextRecord> records;
};

enum class TextAlign : std::uint8_t { Left = 0, Right = 1, Center = 2, Justify = 3 };

struct EditTextDefinition {
    std::uint16_t id = 0;
    Rect bounds;
    bool wordWrap = false, multiline = false, password = false, readOnly = false;
    bool autoSize = false, noSelect = false, border = false, wasStatic = false;
    bool html = false, useOutlines = false;
    bool hasFont = false, hasFontClass = false, hasColor = false, hasMaxLength = false;
    bool hasLayout = false, hasText = false;
    std::uint16_t fontId = 0;
    std::string fontClass;
    std::uint16_t height = 240;  // twips
    Rgba color{0, 0, 0, 255};
    std::uint16_t maxLength = 0;
    TextAlign align = TextAlign::Left;
    std::uint16_t leftMargin = 0, rightMargin = 0;  // twips
    std::uint16_t indent = 0;
    std::int16_t leading = 0;
    std::string variableName;
    std::string initialText;  // as in the file: HTML when `html`
    friend bool operator==(const EditTextDefinition&, const EditTextDefinition&) = default;
};

}  // namespace marlin::swf
