/*
 * Turns the bytes of the font and text tags into FontDefinition, StaticTextDefinition and
 * EditTextDefinition values, reading each field from a ByteReader in tag order. For DefineFont,
 * glyph outlines are cut out of the tag by its offset table and handed to ReadShapeRecords one
 * glyph at a time. The info, name and align-zone tags then fill in a font already read, sizing
 * codes and zones by its glyph count. Counts read from the file are checked against the bytes left
 * and charged to a ModelBudget before anything is sized by them. Strings from files before version
 * 6 are converted from Latin-1 to UTF-8.
 */
#include "swf/text_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "swf/shape_reader.h"

namespace marlin::swf {

namespace {

// A half-precision float, as the align zones store their coordinates.
float Float16(ByteReader& in) {
    const std::uint16_t bits = in.U16();
    const int sign = bits >> 15;
    const int exponent = (bits >> 10) & 0x1F;
    const int mantissa = bits & 0x3FF;
    float value = 0;
    // The layout is a sign bit, five exponent bits biased by 15 and ten mantissa bits. Exponent 0
    // is subnormal, giving mantissa × 2^-24. Otherwise the hidden bit 0x400 is added and scaled by
    // exponent − 25, so 0x3C00 (exponent 15, mantissa 0) gives 1024 × 2^-10 = 1. Exponent 31 is
    // infinity or NaN.
    if (exponent == 0) {
        value = std::ldexp(static_cast<float>(mantissa), -24);
    } else if (exponent < 31) {
        value = std::ldexp(static_cast<float>(mantissa | 0x400), exponent - 25);
    } else {
        value = mantissa == 0 ? INFINITY : NAN;
    }
    return sign ? -value : value;
}

std::string ReadName(ByteReader& in, std::size_t length) {
    // Clamped so that a length byte larger than the tag reads only what is there.
    length = std::min(length, in.Remaining());
    std::string name(reinterpret_cast<const char*>(in.Here()), length);
    in.Skip(length);
    // Names are often stored with their terminating zero.
    name.erase(std::find(name.begin(), name.end(), '\0'), name.end());
    return name;
}

std::string ReadText(ByteReader& in, int swfVersion) {
    std::string s = in.String();
    // Files of version 6 and later already hold UTF-8.
    return swfVersion >= 6 ? s : Latin1ToUtf8(s);
}

// Glyph i's outline lies from offsets[i] to offsets[i + 1] (the last to
// `end`), counted from `table`. Offsets that leave the tag give no outline.
void ReadGlyphs(const ByteReader& table, const std::vector<std::uint32_t>& offsets, std::size_t end,
                ModelBudget& budget, FontDefinition& font) {
    // Every glyph gets a slot, even one whose offsets are unusable, so glyph indices stay aligned
    // with the code table.
    font.glyphs.resize(offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const std::size_t from = offsets[i];
        const std::size_t to = i + 1 < offsets.size() ? offsets[i + 1] : end;
        // With offsets {8, 20} and end 30, glyph 0 reads bytes 8–19 and glyph 1 bytes 20–29. An
        // empty, reversed or out-of-range span leaves the glyph with no records.
        if (from >= to || to > end || to > table.Remaining()) {
            continue;
        }
        // Each glyph gets its own reader over just its bytes, keeping the file position of those
        // bytes.
        ByteReader glyph(table.Here() + from, to - from, table.FileOffset() + from);
        ReadShapeRecords(glyph, 1, budget, font.glyphs[i]);
    }
}

}  // namespace

std::string Latin1ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            // Bytes 0x80–0xFF become two bytes: 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

int FontDefinition::GlyphFor(std::uint16_t code) const {
    // Linear search. If codes repeat, the first glyph with the code wins; -1 means no glyph has
    // it.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == code) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

FontDefinition ReadDefineFont(ByteReader& in, int version, ModelBudget& budget) {
    FontDefinition font;
    font.version = version;
    // DefineFont3 outlines use a 20480-unit EM square, 20 times the 1024 of the other versions.
    font.emSquare = version == 3 ? 20480 : 1024;
    font.id = in.U16();
    if (version == 1) {
        // The first offset says how many offsets there are.
        const ByteReader table = in;
        const std::size_t first = in.U16();
        // Each offset is two bytes, so the first offset is also the table's size: a first offset
        // of 8 means 4 glyphs. The count is capped by what the tag still holds.
        const std::size_t count = std::min(first / 2, table.Remaining() / 2);
        std::vector<std::uint32_t> offsets{static_cast<std::uint32_t>(first)};
        for (std::size_t i = 1; i < count; ++i) {
            offsets.push_back(in.U16());
        }
        // Charged before any glyph is read. If the budget refuses, the font comes back with no
        // glyphs.
        if (!budget.Spend(count * (sizeof(std::vector<ShapeRecord>) + 2))) {
            return font;
        }
        ReadGlyphs(table, offsets, table.Remaining(), budget, font);
        // DefineFont 1 carries no codes; DefineFontInfo later overwrites these zeros, one per
        // glyph.
        font.codes.assign(font.glyphs.size(), 0);
        return font;
    }
    const std::uint8_t flags = in.U8();
    font.hasLayout = (flags & 0x80) != 0;
    font.shiftJis = (flags & 0x40) != 0;
    font.smallText = (flags & 0x20) != 0;
    font.ansi = (flags & 0x10) != 0;
    const bool wideOffsets = (flags & 0x08) != 0;
    const bool wideCodes = (flags & 0x04) != 0;
    font.italic = (flags & 0x02) != 0;
    font.bold = (flags & 0x01) != 0;
    font.languageCode = in.U8();
    font.name = ReadName(in, in.U8());
    const std::size_t count = in.U16();
    // With the wide flag, each offset and the code-table offset take 4 bytes; otherwise 2.
    const std::size_t entry = wideOffsets ? 4 : 2;
    // Never trust a count beyond what the bytes left could hold.
    if (count > in.Remaining() / entry ||
        !budget.Spend(count * (sizeof(std::vector<ShapeRecord>) + 2 + sizeof(Rect) + 2))) {
        // Skipping one byte more than remains puts the reader past its end. The font is returned
        // with its name and flags but no glyphs.
        in.Skip(in.Remaining() + 1);
        return font;
    }
    // Marks where the offsets start; both the glyph offsets and the code-table offset count from
    // here.
    const ByteReader table = in;
    std::vector<std::uint32_t> offsets(count);
    for (std::uint32_t& offset : offsets) {
        offset = wideOffsets ? in.U32() : in.U16();
    }
    const std::uint32_t codeTable = wideOffsets ? in.U32() : in.U16();
    // Glyph outlines end where the code table begins.
    ReadGlyphs(table, offsets, std::min<std::size_t>(codeTable, table.Remaining()), budget, font);
    in = table;
    in.Skip(codeTable);
    font.codes.resize(count);
    for (std::uint16_t& code : font.codes) {
        code = wideCodes ? in.U16() : in.U8();
    }
    // Without the layout flag the font has no metrics, advances, bounds or kerning.
    if (!font.hasLayout) {
        return font;
    }
    font.ascent = in.U16();
    font.descent = in.U16();
    font.leading = in.S16();
    font.advances.resize(count);
    for (std::int16_t& advance : font.advances) {
        advance = in.S16();
    }
    font.glyphBounds.resize(count);
    for (Rect& bounds : font.glyphBounds) {
        bounds = in.ReadRect();
    }
    const std::size_t pairs = in.U16();
    const std::size_t pairBytes = wideCodes ? 6 : 4;
    // Kerning pairs take 4 bytes with 8-bit codes or 6 with 16-bit codes. A count the remaining
    // bytes cannot hold, or one the budget refuses, leaves the kerning table empty.
    if (pairs > in.Remaining() / pairBytes || !budget.Spend(pairs * sizeof(KerningPair))) {
        return font;
    }
    font.kerning.resize(pairs);
    for (KerningPair& pair : font.kerning) {
        pair.left = wideCodes ? in.U16() : in.U8();
        pair.right = wideCodes ? in.U16() : in.U8();
        pair.adjustment = in.S16();
    }
    return font;
}

void ReadFontInfo(ByteReader& in, int infoVersion, int swfVersion, FontDefinition& font) {
    const std::string name = ReadName(in, in.U8());
    font.name = swfVersion >= 6 ? name : Latin1ToUtf8(name);
    const std::uint8_t flags = in.U8();
    font.smallText = (flags & 0x20) != 0;
    font.shiftJis = (flags & 0x10) != 0;
    font.ansi = (flags & 0x08) != 0;
    font.italic = (flags & 0x04) != 0;
    font.bold = (flags & 0x02) != 0;
    // DefineFontInfo2 always uses 16-bit codes and adds a language byte.
    const bool wideCodes = infoVersion == 2 || (flags & 0x01) != 0;
    if (infoVersion == 2) {
        font.languageCode = in.U8();
    }
    // One code is read per glyph already read, so the DefineFont must have come first; a font with
    // no glyphs reads no codes.
    font.codes.assign(font.glyphs.size(), 0);
    for (std::uint16_t& code : font.codes) {
        code = wideCodes ? in.U16() : in.U8();
    }
}

void ReadFontName(ByteReader& in, FontDefinition& font) {
    font.displayName = in.String();
    font.copyright = in.String();
}

void ReadFontAlignZones(ByteReader& in, FontDefinition& font) {
    // Only the top two bits of the first byte are kept.
    font.csmTableHint = static_cast<std::uint8_t>(in.U8() >> 6);
    font.alignZones.clear();
    // One zone entry per glyph, stopping early when the tag runs out.
    for (std::size_t i = 0; i < font.glyphs.size() && !in.AtEnd(); ++i) {
        const int zones = in.U8();
        AlignZone zone;
        // Zones past the second are read and dropped.
        for (int z = 0; z < zones && !in.Overrun(); ++z) {
            const float position = Float16(in);
            const float range = Float16(in);
            // The first pair is across (x), the second up and down (y).
            if (z == 0) {
                zone.left = position;
                zone.width = range;
            } else if (z == 1) {
                zone.bottom = position;
                zone.height = range;
            }
        }
        in.U8();  // which of the two apply
        font.alignZones.push_back(zone);
    }
}

StaticTextDefinition ReadDefineText(ByteReader& in, int version, ModelBudget& budget) {
    StaticTextDefinition text;
    text.version = version;
    text.id = in.U16();
    text.bounds = in.ReadRect();
    text.matrix = in.ReadMatrix();
    // These bit widths hold for every glyph entry in all the records that follow.
    const int glyphBits = in.U8();
    const int advanceBits = in.U8();
    while (!in.AtEnd() && !in.Overrun()) {
        const std::uint8_t flags = in.U8();
        if (flags == 0) {
            break;  // end of records
        }
        TextRecord r;
        r.hasFont = (flags & 0x08) != 0;
        r.hasColor = (flags & 0x04) != 0;
        r.hasY = (flags & 0x02) != 0;
        r.hasX = (flags & 0x01) != 0;
        if (r.hasFont) {
            r.fontId = in.U16();
        }
        if (r.hasColor) {
            r.color = version >= 2 ? in.RgbaColor() : in.Rgb();
        }
        if (r.hasX) {
            r.x = in.S16();
        }
        if (r.hasY) {
            r.y = in.S16();
        }
        // The height comes after the offsets, although it is present only together with the font
        // id.
        if (r.hasFont) {
            r.height = in.U16();
        }
        const std::size_t count = in.U8();
        // The record is charged before its glyphs are sized. A refusal ends reading and keeps the
        // records read so far.
        if (!budget.Spend(sizeof(TextRecord) + count * sizeof(GlyphEntry))) {
            break;
        }
        r.glyphs.resize(count);
        for (GlyphEntry& g : r.glyphs) {
            // Entries are packed bit fields: glyphBits for the index, then advanceBits for a
            // signed advance.
            g.index = in.UB(glyphBits);
            g.advance = in.SB(advanceBits);
        }
        // Each record starts on a byte boundary, so any leftover bits are dropped.
        in.Align();
        text.records.push_back(std::move(r));
    }
    return text;
}

EditTextDefinition ReadDefineEditText(ByteReader& in, int swfVersion) {
    EditTextDefinition t;
    t.id = in.U16();
    t.bounds = in.ReadRect();
    // Two flag bytes decide which optional fields follow, in the order they are read below.
    const std::uint8_t a = in.U8();
    const std::uint8_t b = in.U8();
    t.hasText = (a & 0x80) != 0;
    t.wordWrap = (a & 0x40) != 0;
    t.multiline = (a & 0x20) != 0;
    t.password = (a & 0x10) != 0;
    t.readOnly = (a & 0x08) != 0;
    t.hasColor = (a & 0x04) != 0;
    t.hasMaxLength = (a & 0x02) != 0;
    t.hasFont = (a & 0x01) != 0;
    t.hasFontClass = (b & 0x80) != 0;
    t.autoSize = (b & 0x40) != 0;
    t.hasLayout = (b & 0x20) != 0;
    t.noSelect = (b & 0x10) != 0;
    t.border = (b & 0x08) != 0;
    t.wasStatic = (b & 0x04) != 0;
    t.html = (b & 0x02) != 0;
    t.useOutlines = (b & 0x01) != 0;
    if (t.hasFont) {
        t.fontId = in.U16();
    }
    if (t.hasFontClass) {
        t.fontClass = in.String();
    }
    // A font class on its own also brings a height.
    if (t.hasFont || t.hasFontClass) {
        t.height = in.U16();
    }
    if (t.hasColor) {
        t.color = in.RgbaColor();
    }
    if (t.hasMaxLength) {
        t.maxLength = in.U16();
    }
    if (t.hasLayout) {
        // Alignment values above 3 are read as 3.
        t.align = static_cast<TextAlign>(std::min<int>(in.U8(), 3));
        t.leftMargin = in.U16();
        t.rightMargin = in.U16();
        t.indent = in.U16();
        t.leading = in.S16();
    }
    // The variable name is always present; the initial text comes only with hasText.
    t.variableName = ReadText(in, swfVersion);
    if (t.hasText) {
        t.initialText = ReadText(in, swfVersion);
    }
    return t;
}

}  // namespace marlin::swf
