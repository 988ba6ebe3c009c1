/*
 * Serializes font and text definitions from the movie model into the bodies of the font and text
 * tags: glyph outlines with their offset and code tables, font info, static text records, edit
 * text fields and font names. EncodeFont first encodes every glyph through EncodeGlyphShape,
 * because the offset tables need each shape's size before any outline is written. Each function
 * fills one BitWriter and returns its Take. FontFlags and Name hold the flag byte and the
 * length-prefixed name that the font bodies share.
 */
#include <algorithm>

#include "swf/writer/bit_writer.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf::writer {

namespace {

// Packs the flag byte of the version 2 and 3 font body, high bit to low: layout, Shift-JIS, small
// text, ANSI, wide offsets, wide codes, italic, bold. The two width bits come from the caller
// because they depend on the encoded sizes, not on the model.
std::uint8_t FontFlags(const FontDefinition& f, bool wideOffsets, bool wideCodes) {
    std::uint8_t flags = 0;
    flags |= f.hasLayout ? 0x80 : 0;
    flags |= f.shiftJis ? 0x40 : 0;
    flags |= f.smallText ? 0x20 : 0;
    flags |= f.ansi ? 0x10 : 0;
    flags |= wideOffsets ? 0x08 : 0;
    flags |= wideCodes ? 0x04 : 0;
    flags |= f.italic ? 0x02 : 0;
    flags |= f.bold ? 0x01 : 0;
    return flags;
}

// Writes a length byte, then the raw bytes with no terminator; names longer than 255 bytes are cut
// to their first 255 so the length fits in the byte.
void Name(BitWriter& w, const std::string& name) {
    const std::size_t length = std::min<std::size_t>(name.size(), 255);
    w.U8(static_cast<std::uint8_t>(length));
    w.Bytes(std::vector<std::uint8_t>(name.begin(), name.begin() + static_cast<long>(length)));
}

}  // namespace

std::vector<std::uint8_t> EncodeFont(const FontDefinition& font) {
    std::vector<std::vector<std::uint8_t>> shapes;
    for (const auto& glyph : font.glyphs) {
        shapes.push_back(EncodeGlyphShape(glyph));
    }
    BitWriter w;
    w.U16(font.id);
    if (font.version == 1) {
        // Version 1 offsets count from the start of the offset table, so the first glyph sits just
        // past it: three glyphs of 10, 12 and 8 bytes give offsets 6, 16 and 28.
        std::size_t offset = shapes.size() * 2;
        for (const auto& shape : shapes) {
            w.U16(static_cast<std::uint16_t>(offset));
            offset += shape.size();
        }
        for (const auto& shape : shapes) {
            w.Bytes(shape);
        }
        return w.Take();
    }
    std::size_t total = 0;
    for (const auto& shape : shapes) {
        total += shape.size();
    }
    // Offsets widen to 32 bits once the code-table offset with two-byte entries, (count + 1) * 2
    // plus every shape, would exceed 0xFFFF.
    const bool wideOffsets = (shapes.size() + 1) * 2 + total > 0xFFFF;
    // Codes are always written as 16-bit values, so the wide-codes flag is fixed on.
    w.U8(FontFlags(font, wideOffsets, true));
    w.U8(font.languageCode);
    Name(w, font.name);
    w.U16(static_cast<std::uint16_t>(shapes.size()));
    const std::size_t entry = wideOffsets ? 4 : 2;
    // One entry per glyph plus the code-table offset: two glyphs of 10 and 20 bytes with narrow
    // entries give 6, 16 and 36.
    std::size_t offset = (shapes.size() + 1) * entry;
    auto writeOffset = [&](std::size_t v) {
        if (wideOffsets) {
            w.U32(static_cast<std::uint32_t>(v));
        } else {
            w.U16(static_cast<std::uint16_t>(v));
        }
    };
    for (const auto& shape : shapes) {
        writeOffset(offset);
        offset += shape.size();
    }
    writeOffset(offset);  // where the code table starts
    for (const auto& shape : shapes) {
        w.Bytes(shape);
    }
    // One code per glyph; glyphs beyond font.codes get code 0, and surplus codes are dropped.
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        w.U16(i < font.codes.size() ? font.codes[i] : 0);
    }
    // Ascent, descent and signed leading, then an advance and a bounds rectangle per glyph, padded
    // with 0 and an empty rectangle when the model's lists are shorter than the glyphs.
    if (font.hasLayout) {
        w.U16(static_cast<std::uint16_t>(font.ascent));
        w.U16(static_cast<std::uint16_t>(font.descent));
        w.U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(font.leading)));
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            w.U16(static_cast<std::uint16_t>(i < font.advances.size() ? font.advances[i] : 0));
        }
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            w.WriteRect(i < font.glyphBounds.size() ? font.glyphBounds[i] : Rect{});
        }
        // Kerning codes are 16 bits to match the wide-codes flag.
        w.U16(static_cast<std::uint16_t>(font.kerning.size()));
        for (const KerningPair& k : font.kerning) {
            w.U16(k.left);
            w.U16(k.right);
            w.U16(static_cast<std::uint16_t>(k.adjustment));
        }
    }
    return w.Take();
}

// The info flag byte has its own bit order, unlike FontFlags; version 2 adds the language byte
// after it.
std::vector<std::uint8_t> EncodeFontInfo(const FontDefinition& font, int infoVersion) {
    BitWriter w;
    w.U16(font.id);
    Name(w, font.name);
    std::uint8_t flags = 0x01;  // wide codes
    flags |= font.smallText ? 0x20 : 0;
    flags |= font.shiftJis ? 0x10 : 0;
    flags |= font.ansi ? 0x08 : 0;
    flags |= font.italic ? 0x04 : 0;
    flags |= font.bold ? 0x02 : 0;
    w.U8(flags);
    if (infoVersion == 2) {
        w.U8(font.languageCode);
    }
    // Codes follow the glyph count, not the size of font.codes, padding with 0 as EncodeFont does.
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        w.U16(i < font.codes.size() ? font.codes[i] : 0);
    }
    return w.Take();
}

std::vector<std::uint8_t> EncodeText(const StaticTextDefinition& text) {
    BitWriter w;
    w.U16(text.id);
    w.WriteRect(text.bounds);
    w.WriteMatrix(text.matrix);
    // Both field widths are sized from the largest index and the largest advance magnitude over
    // all records, so one pair of widths fits every glyph entry.
    std::uint32_t maxIndex = 0;
    std::int32_t maxAdvance = 0;
    for (const TextRecord& r : text.records) {
        for (const GlyphEntry& g : r.glyphs) {
            maxIndex = std::max(maxIndex, g.index);
            maxAdvance = std::max(maxAdvance, std::abs(g.advance));
        }
    }
    const int glyphBits = UnsignedBits(maxIndex);
    const int advanceBits = SignedBits(maxAdvance);
    w.U8(static_cast<std::uint8_t>(glyphBits));
    w.U8(static_cast<std::uint8_t>(advanceBits));
    for (const TextRecord& r : text.records) {
        // The high bit marks a style record; the zero byte after the last record ends the list.
        std::uint8_t flags = 0x80;
        flags |= r.hasFont ? 0x08 : 0;
        flags |= r.hasColor ? 0x04 : 0;
        flags |= r.hasY ? 0x02 : 0;
        flags |= r.hasX ? 0x01 : 0;
        w.U8(flags);
        // Fields follow a fixed order: font id, colour, x, y, then the height, which is present
        // only together with the font.
        if (r.hasFont) {
            w.U16(r.fontId);
        }
        if (r.hasColor) {
            // Text version 2 and up carries alpha in the colour; earlier versions drop it.
            if (text.version >= 2) {
                w.RgbaColor(r.color);
            } else {
                w.Rgb(r.color);
            }
        }
        if (r.hasX) {
            w.U16(static_cast<std::uint16_t>(r.x));
        }
        if (r.hasY) {
            w.U16(static_cast<std::uint16_t>(r.y));
        }
        if (r.hasFont) {
            w.U16(r.height);
        }
        // The count is one byte, so glyphs beyond 255 in a record are left out.
        const std::size_t count = std::min<std::size_t>(r.glyphs.size(), 255);
        w.U8(static_cast<std::uint8_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            w.UB(glyphBits, r.glyphs[i].index);
            w.SB(advanceBits, r.glyphs[i].advance);
        }
        // Pads the record's glyph bits to a byte so the next flag byte starts aligned.
        w.Align();
    }
    w.U8(0);
    return w.Take();
}

std::vector<std::uint8_t> EncodeEditText(const EditTextDefinition& t) {
    BitWriter w;
    w.U16(t.id);
    w.WriteRect(t.bounds);
    // Text is written when the flag asks for it or when there is initial text; a set flag with
    // empty text writes an empty string.
    const bool hasText = t.hasText || !t.initialText.empty();
    w.U8(static_cast<std::uint8_t>((hasText ? 0x80 : 0) | (t.wordWrap ? 0x40 : 0) |
                                   (t.multiline ? 0x20 : 0) | (t.password ? 0x10 : 0) |
                                   (t.readOnly ? 0x08 : 0) | (t.hasColor ? 0x04 : 0) |
                                   (t.hasMaxLength ? 0x02 : 0) | (t.hasFont ? 0x01 : 0)));
    w.U8(static_cast<std::uint8_t>((t.hasFontClass ? 0x80 : 0) | (t.autoSize ? 0x40 : 0) |
                                   (t.hasLayout ? 0x20 : 0) | (t.noSelect ? 0x10 : 0) |
                                   (t.border ? 0x08 : 0) | (t.wasStatic ? 0x04 : 0) |
                                   (t.html ? 0x02 : 0) | (t.useOutlines ? 0x01 : 0)));
    // Optional fields follow in flag order; the height goes with either a font id or a font class.
    if (t.hasFont) {
        w.U16(t.fontId);
    }
    if (t.hasFontClass) {
        w.String(t.fontClass);
    }
    if (t.hasFont || t.hasFontClass) {
        w.U16(t.height);
    }
    if (t.hasColor) {
        w.RgbaColor(t.color);
    }
    if (t.hasMaxLength) {
        w.U16(t.maxLength);
    }
    if (t.hasLayout) {
        w.U8(static_cast<std::uint8_t>(t.align));
        w.U16(t.leftMargin);
        w.U16(t.rightMargin);
        w.U16(t.indent);
        w.U16(static_cast<std::uint16_t>(t.leading));
    }
    // The variable name is written even when empty.
    w.String(t.variableName);
    if (hasText) {
        w.String(t.initialText);
    }
    return w.Take();
}

std::vector<std::uint8_t> EncodeFontName(const FontDefinition& font) {
    BitWriter w;
    w.U16(font.id);
    w.String(font.displayName);
    w.String(font.copyright);
    return w.Take();
}

}  // namespace marlin::swf::writer
