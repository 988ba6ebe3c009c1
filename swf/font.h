#pragma once
// A font as the file defines it (DefineFont 1 to 3, completed by
// DefineFontInfo 1/2, DefineFontName and DefineFontAlignZones): glyph
// outlines, the character each glyph draws and, for fonts with layout, the
// metrics that edit texts use to set lines.
#include <cstdint>
#include <string>
#include <vector>

#include "swf/geometry.h"
#include "swf/shape.h"

namespace marlin::swf {

struct KerningPair {
    std::uint16_t left = 0, right = 0;  // character codes
    std::int16_t adjustment = 0;        // EM units
};

// Stem hints of one glyph; read and kept, not used for drawing.
struct AlignZone {
    float left = 0, width = 0, bottom = 0, height = 0;
};

struct FontDefinition {
    std::uint16_t id = 0;
    int version = 1;  // DefineFont 1, 2 or 3
    // Glyph coordinates are EM units of this many per EM square: 1024
    // twips for DefineFont 1/2, 20480 (1/20 twips) for DefineFont3.
    double emSquare = 1024;
    std::string name;  // from DefineFont2/3 or DefineFontInfo
    bool bold = false, italic = false, smallText = false;
    bool shiftJis = false, ansi = false;
    std::uint8_t languageCode = 0;
    // Per glyph: its outline (records drawn with fill style 1) and the
    // character it draws (0 while no DefineFontInfo named it).
    std::vector<std::vector<ShapeRecord>> glyphs;
    std::vector<std::uint16_t> codes;
    // Layout (DefineFont2/3 with the layout flag).
    bool hasLayout = false;
    double ascent = 0, descent = 0, leading = 0;  // EM units
    std::vector<std::int16_t> advances;           // per glyph, EM units
    std::vector<Rect> glyphBounds;
    std::vector<KerningPair> kerning;
    // DefineFontAlignZones and DefineFontName.
    std::uint8_t csmTableHint = 0;
    std::vector<AlignZone> alignZones;
    std::string displayName, copyright;

    // Index of the glyph that draws `code`, or -1.
    int GlyphFor(std::uint16_t code) const;
};

}  // namespace marlin::swf
