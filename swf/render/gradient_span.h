#pragma once
// Gradient fills painted through a coverage mask. Drawing with Cairo's own
// gradient patterns costs more than computing the shape's coverage; here
// Cairo only computes the coverage (an A8 mask) and the colour comes from a
// table of the ramp.
#include <cairo.h>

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

// Composites the table's gradient, placed by `shapeToDevice`, over `target`
// (ARGB32 or RGB24) wherever `coverage` (A8, same size and origin) is not
// zero, within the device rectangle [x0, x1) x [y0, y1).
void PaintGradientCoverage(const GradientTable& table, const Matrix& shapeToDevice,
                           cairo_surface_t* coverage, cairo_surface_t* target, int x0, int y0,
                           int x1, int y1);

}  // namespace marlin::swf
