#pragma once
// What a text character shows, laid out: static text from its glyph
// records, edit text from its current text (plain or HTML) in its fonts.
// Embedded fonts come from the movie, device fonts from the system.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "swf/movie.h"
#include "swf/text/embedded_face.h"
#include "swf/text/text_layout.h"

namespace marlin::swf {

// The faces a movie's texts use, kept for as long as the layouts that
// point at them.
class TextFaces {
  public:
    explicit TextFaces(const Movie& movie) : movie_(movie) {}

    // The movie's font `id` as a face; null when it is no font.
    const FontFace* Embedded(std::uint16_t id);
    // The movie's font with that name (any case), bold and italic as
    // asked when there is a choice; null when none.
    const FontFace* EmbeddedByName(const std::string& name, bool bold, bool italic);
    const FontFace* Device(const std::string& name, bool bold, bool italic);

  private:
    const Movie& movie_;
    std::map<std::uint16_t, std::unique_ptr<EmbeddedFace>> embedded_;
    std::map<std::uint16_t, std::shared_ptr<const Character>> keep_;
    std::map<std::string, std::shared_ptr<const FontFace>> device_;
};

// Glyph origins in the text's own coordinates (before its matrix).
TextLayout LayOutStaticText(const StaticTextDefinition& text, TextFaces& faces);

// The format an edit text's text starts in.
TextFormat EditTextFormat(const Movie& movie, const EditTextDefinition& field);

// Positions are from the field's top-left corner (bounds.xMin, yMin).
TextLayout LayOutEditText(const Movie& movie, const EditTextDefinition& field,
                          const std::string& text, bool html, TextFaces& faces);

}  // namespace marlin::swf
