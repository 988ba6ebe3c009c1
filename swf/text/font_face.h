#pragma once
// One face of a font as text layout and drawing see it: a character map,
// advances and metrics in its own EM units, and glyph outlines. Embedded
// fonts of the movie and device fonts of the system both look like this.
#include <cstdint>

namespace marlin::swf {

// Receives a glyph's outline in EM units, y growing downwards.
class OutlineSink {
  public:
    virtual ~OutlineSink() = default;
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    virtual void QuadTo(double cx, double cy, double x, double y) = 0;
    virtual void CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) = 0;
    virtual void Close() = 0;
};

class FontFace {
  public:
    virtual ~FontFace() = default;
    virtual double EmSquare() const = 0;          // units per EM
    virtual double Ascent() const = 0;            // EM units above the baseline
    virtual double Descent() const = 0;           // EM units below it
    virtual int Glyph(char32_t c) const = 0;      // -1 when the face has none
    virtual double Advance(int glyph) const = 0;  // EM units
    virtual void Outline(int glyph, OutlineSink& sink) const = 0;
    // Overlapping contours: non-zero winding fills (system outlines), or
    // even-odd (the movie's own glyphs, drawn like its shapes).
    virtual bool NonZeroWinding() const = 0;
};

}  // namespace marlin::swf
