/*
 * Precomputes what painting a gradient fill needs: an inverse matrix from shape space into the
 * unit gradient square, and a premultiplied colour table sampled across the whole ramp, so each
 * pixel costs a transform and a lookup. BuildGradientTable scales the gradient matrix, inverts it
 * with Invert, and fills the table through RampColour, which applies the spread mode past the end
 * stops.
 */
#include "swf/render/gradient_span.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "swf/render/fill_paint.h"

namespace marlin::swf {

namespace {

// Half the side of the gradient square, in the gradient's own space.
constexpr double kGradientHalf = 16384.0;

}  // namespace

bool Invert(const Matrix& m, Matrix& out) {
    // Inverts the 2x2 part and the translation. A near-zero or non-finite determinant, or a
    // non-finite offset, returns false and leaves out unchanged. For example, a = d = 2 with tx =
    // 10 gives a = d = 0.5 and tx = -5.
    const double det = m.a * m.d - m.b * m.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12 || !std::isfinite(m.tx) ||
        !std::isfinite(m.ty)) {
        return false;
    }
    out.a = m.d / det;
    out.b = -m.b / det;
    out.c = -m.c / det;
    out.d = m.a / det;
    out.tx = (m.c * m.ty - m.d * m.tx) / det;
    out.ty = (m.b * m.tx - m.a * m.ty) / det;
    return true;
}

namespace {

// The ramp's colour at `t` (0..1) as Cairo draws it: stops interpolated
// unpremultiplied, then premultiplied; past the end stops the spread mode
// decides which stop the ramp runs towards.
std::uint32_t RampColour(const std::vector<RampStop>& stops, SpreadMode spread, double t) {
    // Expects at least one stop.
    RampStop left = stops.front(), right = stops.back();
    if (t < stops.front().offset) {
        right = stops.front();
        // Before the first stop, Repeat wraps to the last stop moved one period to the left. Pad
        // and Reflect pair the first stop with itself, so the colour stays flat.
        left = spread == SpreadMode::Repeat    ? stops.back()
               : spread == SpreadMode::Reflect ? stops.front()
                                               : stops.front();
        left.offset = spread == SpreadMode::Repeat    ? stops.back().offset - 1
                      : spread == SpreadMode::Reflect ? -stops.front().offset
                                                      : -1e9;
    } else if (t >= stops.back().offset) {
        left = stops.back();
        // Past the last stop, Repeat runs on towards the first stop moved one period to the right,
        // and the other modes hold the last stop.
        right = spread == SpreadMode::Repeat ? stops.front() : stops.back();
        right.offset = spread == SpreadMode::Repeat    ? stops.front().offset + 1
                       : spread == SpreadMode::Reflect ? 2 - stops.back().offset
                                                       : 1e9;
    } else {
        for (std::size_t i = 1; i < stops.size(); ++i) {
            if (t < stops[i].offset) {
                left = stops[i - 1];
                right = stops[i];
                break;
            }
        }
    }
    const double span = right.offset - left.offset;
    const double f = span > 1e-12 ? std::clamp((t - left.offset) / span, 0.0, 1.0) : 0.0;
    const double a = left.a + (right.a - left.a) * f;
    auto channel = [&](double l, double r) {
        // Alpha and colour are interpolated separately, and the colour is then scaled by alpha,
        // which makes the entry premultiplied.
        return static_cast<std::uint32_t>(std::lround(255.0 * a * (l + (r - l) * f)));
    };
    const auto alpha = static_cast<std::uint32_t>(std::lround(255.0 * a));
    return alpha << 24 | channel(left.r, right.r) << 16 | channel(left.g, right.g) << 8 |
           channel(left.b, right.b);
}

}  // namespace

bool BuildGradientTable(const FillStyle& fill, const ColorTransform& cx, GradientTable& out) {
    const Gradient& g = fill.gradient;
    Matrix unitToShape = g.matrix;
    // The gradient square spans ±16384, so scaling the linear part maps -1..1 onto it while the
    // translation stays as it is.
    unitToShape.a *= kGradientHalf;
    unitToShape.b *= kGradientHalf;
    unitToShape.c *= kGradientHalf;
    unitToShape.d *= kGradientHalf;
    if (!Invert(unitToShape, out.toGradient)) {
        return false;
    }
    out.type = fill.type;
    out.spread = g.spread;
    // A focus on the rim makes a degenerate cone; keep it just inside.
    out.focal = fill.type == FillType::FocalRadialGradient
                    ? std::fmax(-0.998, std::fmin(0.998, static_cast<double>(g.focalPoint)))
                    : 0.0;
    const std::vector<RampStop> ramp = BuildRamp(g, cx);
    for (int i = 0; i < GradientTable::kEntries; ++i) {
        // Entry i samples t = i / 2040, so entry 1020 is the ramp's midpoint.
        out.colours[static_cast<std::size_t>(i)] =
            RampColour(ramp, g.spread, static_cast<double>(i) / (GradientTable::kEntries - 1));
    }
    return true;
}

}  // namespace marlin::swf
