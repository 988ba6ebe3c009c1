#pragma once
// Geometry and colour values of the SWF format, as the parser reads them and
// the renderer uses them. Coordinates are in twips (1/20 pixel).
#include <cstdint>

namespace marlin::swf {

struct Rect {
    std::int32_t xMin = 0;
    std::int32_t xMax = 0;
    std::int32_t yMin = 0;
    std::int32_t yMax = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty  (tx, ty in twips)
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1;
    double tx = 0, ty = 0;
    friend bool operator==(const Matrix&, const Matrix&) = default;
};

// Applies `inner` first, then `outer`.
Matrix Multiply(const Matrix& outer, const Matrix& inner);

// Scales by (sx, sy), turns by `radians` (from x towards y), then moves by
// (tx, ty): how movies place, turn and grow things.
Matrix ScaleRotateTranslate(double sx, double sy, double radians, double tx, double ty);

// Colour transform: channel' = clamp(channel * mult / 256 + add). Multipliers
// are kept in 1/256 units (256 = identity) as in the file.
struct ColorTransform {
    std::int32_t rMult = 256, gMult = 256, bMult = 256, aMult = 256;
    std::int32_t rAdd = 0, gAdd = 0, bAdd = 0, aAdd = 0;
    bool IsIdentity() const;
    Rgba Apply(Rgba c) const;
    friend bool operator==(const ColorTransform&, const ColorTransform&) = default;
};

// Applies `inner` first, then `outer`.
ColorTransform Multiply(const ColorTransform& outer, const ColorTransform& inner);

}  // namespace marlin::swf
