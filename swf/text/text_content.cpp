/*
 * Lays out static and edit texts, getting their fonts through a TextFaces cache. TextFaces builds
 * each embedded face once per font id and each device face once per name and style, and hands out
 * raw pointers that stay valid while it lives. Static text places the glyph indices its records
 * already hold. Edit text is turned into formatted spans, then set by LayOutText with a resolver
 * that picks a device or embedded face for each span's format.
 */
#include "swf/text/text_content.h"

#include <algorithm>
#include <cctype>

#include "swf/text/device_fonts.h"

namespace marlin::swf {

namespace {

// Compares byte by byte, ignoring case through tolower; names of different lengths never match.
bool SameName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Null when Find gives nothing or when the character is not a font.
const FontDefinition* FontOf(const Movie& movie, std::uint16_t id) {
    const Character* ch = movie.Find(id);
    return ch != nullptr ? std::get_if<FontDefinition>(ch) : nullptr;
}

}  // namespace

const FontFace* TextFaces::Embedded(std::uint16_t id) {
    // A face made earlier is returned as is, so every call for one id yields the same pointer.
    auto it = embedded_.find(id);
    if (it != embedded_.end()) {
        return it->second.get();
    }
    auto found = movie_.dictionary.find(id);
    const FontDefinition* font = found == movie_.dictionary.end()
                                     ? nullptr
                                     : std::get_if<FontDefinition>(found->second.get());
    if (font == nullptr) {
        return nullptr;
    }
    // Holding a share of the character keeps alive the FontDefinition that the EmbeddedFace refers
    // to, even if the dictionary entry is later replaced or erased.
    keep_[id] = found->second;
    return embedded_.emplace(id, std::make_unique<EmbeddedFace>(*font)).first->second.get();
}

const FontFace* TextFaces::EmbeddedByName(const std::string& name, bool bold, bool italic) {
    std::uint16_t best = 0;
    int bestScore = -1;
    for (const auto& [id, ch] : movie_.dictionary) {
        const auto* font = std::get_if<FontDefinition>(ch.get());
        if (font == nullptr || font->glyphs.empty() || !SameName(font->name, name)) {
            continue;
        }
        // A matching bold counts 2 and a matching italic 1, so weight wins over slant: asked for
        // bold upright, a bold italic font (2) beats a regular upright one (1). Fonts without
        // glyphs are passed over. On a tie the first in dictionary order stays, because only a
        // higher score replaces it.
        const int score = (font->bold == bold ? 2 : 0) + (font->italic == italic ? 1 : 0);
        if (score > bestScore) {
            best = id;
            bestScore = score;
        }
    }
    return bestScore < 0 ? nullptr : Embedded(best);
}

const FontFace* TextFaces::Device(const std::string& name, bool bold, bool italic) {
    // Byte 1 separates the name from the style letters: "Arial" bold italic becomes "Arial\1bi",
    // and plain "Arial" becomes "Arial\1".
    const std::string key = name + (bold ? "\1b" : "\1") + (italic ? "i" : "");
    auto it = device_.find(key);
    if (it == device_.end()) {
        // Whatever FindDeviceFace gives, an empty result included, is stored, so each name and
        // style is searched only once.
        it = device_.emplace(key, FindDeviceFace(name, bold, italic)).first;
    }
    return it->second.get();
}

TextLayout LayOutStaticText(const StaticTextDefinition& text, TextFaces& faces) {
    TextLayout out;
    const FontFace* face = nullptr;
    Rgba color;
    double x = 0, y = 0, height = 0;
    // Font, height, color and position carry over from record to record until a record sets them
    // again.
    for (const TextRecord& r : text.records) {
        if (r.hasFont) {
            face = faces.Embedded(r.fontId);
            height = r.height;
        }
        if (r.hasColor) {
            color = r.color;
        }
        if (r.hasX) {
            x = r.x;
        }
        if (r.hasY) {
            y = r.y;
        }
        for (const GlyphEntry& g : r.glyphs) {
            if (face != nullptr) {
                out.glyphs.push_back(
                    GlyphPlacement{face, static_cast<int>(g.index), x, y, height, color});
            }
            // The pen moves even when no face was found, so later glyphs keep their places.
            x += g.advance;
        }
    }
    return out;
}

TextFormat EditTextFormat(const Movie& movie, const EditTextDefinition& field) {
    TextFormat f;
    // Fields without a font of their own show the default serif face.
    f.font = "_serif";
    // A font id that is set but names no font falls through to the font class, if there is one.
    if (const FontDefinition* font = field.hasFont ? FontOf(movie, field.fontId) : nullptr) {
        f.font = font->name.empty() ? "_sans" : font->name;
        f.bold = font->bold;
        f.italic = font->italic;
    } else if (field.hasFontClass) {
        f.font = field.fontClass;
    }
    // blockIndent and bullet stay at their defaults; only HTML markup can set them.
    f.size = field.height;
    f.color = field.color;
    f.align = field.align;
    f.leftMargin = field.leftMargin;
    f.rightMargin = field.rightMargin;
    f.indent = field.indent;
    f.leading = field.leading;
    return f;
}

TextLayout LayOutEditText(const Movie& movie, const EditTextDefinition& field,
                          const std::string& text, bool html, TextFaces& faces) {
    const TextFormat base = EditTextFormat(movie, field);
    const FormattedText formatted =
        html ? HtmlText(text, base, field.multiline) : PlainText(text, base);
    const FontFace* own = field.hasFont ? faces.Embedded(field.fontId) : nullptr;
    // The resolver captures locals by reference, so it is valid only during the LayOutText call
    // below.
    const FaceResolver resolve = [&](const TextFormat& f) -> const FontFace* {
        if (!field.useOutlines) {
            return faces.Device(f.font, f.bold, f.italic);
        }
        // Embedded text shows only the movie's own outlines.
        if (own != nullptr && SameName(f.font, base.font)) {
            return own;
        }
        return faces.EmbeddedByName(f.font, f.bold, f.italic);
    };
    FieldSettings settings;
    // The bounds are converted before subtracting, so the width is computed in double.
    settings.width = static_cast<double>(field.bounds.xMax) - field.bounds.xMin;
    settings.wordWrap = field.wordWrap;
    settings.password = field.password;
    return LayOutText(formatted, settings, resolve);
}

}  // namespace marlin::swf
