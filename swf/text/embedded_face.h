#pragma once
// A font of the movie (DefineFont 1/2/3) seen as a FontFace. Fonts without
// layout have no advances or metrics of their own; the glyph's box stands
// in for its advance and the EM square sets ascent and descent.
#include <cstdint>
#include <unordered_map>

#include "swf/font.h"
#include "swf/text/font_face.h"

namespace marlin::swf {

class EmbeddedFace final : public FontFace {
  public:
    // `font` must outlive the face.
    explicit EmbeddedFace(const FontDefinition& font);

    double EmSquare() const override { return font_.emSquare; }
    double Ascent() const override;
    double Descent() const override;
    int Glyph(char32_t c) const override;
    double Advance(int glyph) const override;
    void Outline(int glyph, OutlineSink& sink) const override;
    bool NonZeroWinding() const override { return false; }

  private:
    const FontDefinition& font_;
    std::unordered_map<std::uint16_t, int> glyphOf_;  // the first glyph of each code
};

}  // namespace marlin::swf
