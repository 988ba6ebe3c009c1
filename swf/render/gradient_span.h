#pragma once
// A gradient fill's colours as a table, so painting a pixel is a lookup
// rather than a walk over the stops.
#include <array>
#include <cstdint>

#include "swf/shape.h"

namespace marlin::swf {

// A gradient fill's colours, premultiplied, in the target's pixel layout
// (alpha in the top byte), at every 1/2040 of the ramp: stops sit on ratios
// of 1/255, and linear-light mixing adds stops at eighths between them, so
// every stop falls on an entry and mixing neighbouring entries is exact.
struct GradientTable {
    static constexpr int kEntries = 255 * 8 + 1;
    std::array<std::uint32_t, kEntries> colours{};
    FillType type = FillType::LinearGradient;
    SpreadMode spread = SpreadMode::Pad;
    double focal = 0;   // focal radial only, -1..1 (kept just inside)
    Matrix toGradient;  // shape space to the unit gradient square (-1..1)
};

// Builds the table for a gradient fill under a colour transform; false when
// the gradient's matrix cannot be inverted (the caller draws it otherwise).
bool BuildGradientTable(const FillStyle& fill, const ColorTransform& cx, GradientTable& out);

// The inverse of `m`; false (and `out` untouched) when it has none.
bool Invert(const Matrix& m, Matrix& out);

}  // namespace marlin::swf
