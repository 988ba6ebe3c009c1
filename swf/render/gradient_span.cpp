#include "swf/render/gradient_span.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "swf/render/fill_paint.h"

namespace marlin::swf {

namespace {

// Half the side of the gradient square, in the gradient's own space.
constexpr double kGradientHalf = 16384.0;

bool Invert(const Matrix& m, Matrix& out) {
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

// Every channel of a premultiplied pixel times a / 255, rounded.
inline std::uint32_t Scale(std::uint32_t x, std::uint32_t a) {
    std::uint32_t rb = (x & 0xff00ffu) * a + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    std::uint32_t ag = ((x >> 8) & 0xff00ffu) * a + 0x800080u;
    ag = (ag + ((ag >> 8) & 0xff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

// The ramp's colour at `t` (0..1) as Cairo draws it: stops interpolated
// unpremultiplied, then premultiplied; past the end stops the spread mode
// decides which stop the ramp runs towards.
std::uint32_t RampColour(const std::vector<RampStop>& stops, SpreadMode spread, double t) {
    RampStop left = stops.front(), right = stops.back();
    if (t < stops.front().offset) {
        right = stops.front();
        left = spread == SpreadMode::Repeat    ? stops.back()
               : spread == SpreadMode::Reflect ? stops.front()
                                               : stops.front();
        left.offset = spread == SpreadMode::Repeat    ? stops.back().offset - 1
                      : spread == SpreadMode::Reflect ? -stops.front().offset
                                                      : -1e9;
    } else if (t >= stops.back().offset) {
        left = stops.back();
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
        return static_cast<std::uint32_t>(std::lround(255.0 * a * (l + (r - l) * f)));
    };
    const auto alpha = static_cast<std::uint32_t>(std::lround(255.0 * a));
    return alpha << 24 | channel(left.r, right.r) << 16 | channel(left.g, right.g) << 8 |
           channel(left.b, right.b);
}

// Two premultiplied pixels mixed, `f` of 256 parts of `to`.
inline std::uint32_t Mix(std::uint32_t from, std::uint32_t to, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((from & 0xff00ffu) * g + (to & 0xff00ffu) * f) >> 8) & 0xff00ffu;
    const std::uint32_t ag =
        (((from >> 8) & 0xff00ffu) * g + ((to >> 8) & 0xff00ffu) * f) & 0xff00ff00u;
    return rb | ag;
}

// The colour at a ramp position, after the spread mode folds it into 0..1,
// mixed from the two nearest entries: every stop lies on an entry, so the
// mix follows the ramp between stops, steep steps included.
inline std::uint32_t Sample(const GradientTable& table, double t) {
    if (table.spread == SpreadMode::Pad) {
        // Most fills: no folding.
    } else if (table.spread == SpreadMode::Repeat) {
        t -= std::floor(t);
    } else if (table.spread == SpreadMode::Reflect) {
        t = std::fabs(t);
        t -= 2.0 * std::floor(t * 0.5);
        if (t > 1.0) {
            t = 2.0 - t;
        }
    }
    constexpr int kLast = GradientTable::kEntries - 1;
    const double position = t * kLast;
    if (!(position > 0)) {
        return table.colours.front();
    }
    if (position >= kLast) {
        return table.colours.back();
    }
    const auto i = static_cast<int>(position);
    const auto f = static_cast<std::uint32_t>((position - i) * 256.0);
    const auto at = static_cast<std::size_t>(i);
    return f == 0 ? table.colours[at] : Mix(table.colours[at], table.colours[at + 1], f);
}

}  // namespace

bool BuildGradientTable(const FillStyle& fill, const ColorTransform& cx, GradientTable& out) {
    const Gradient& g = fill.gradient;
    Matrix unitToShape = g.matrix;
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
        out.colours[static_cast<std::size_t>(i)] =
            RampColour(ramp, g.spread, static_cast<double>(i) / (GradientTable::kEntries - 1));
    }
    return true;
}

void PaintGradientCoverage(const GradientTable& table, const Matrix& shapeToDevice,
                           cairo_surface_t* coverage, cairo_surface_t* target, int x0, int y0,
                           int x1, int y1) {
    Matrix deviceToShape;
    if (!Invert(shapeToDevice, deviceToShape)) {
        return;
    }
    const Matrix g = Multiply(table.toGradient, deviceToShape);
    cairo_surface_flush(coverage);
    cairo_surface_flush(target);
    const std::uint8_t* maskData = cairo_image_surface_get_data(coverage);
    std::uint8_t* targetData = cairo_image_surface_get_data(target);
    if (maskData == nullptr || targetData == nullptr) {
        return;
    }
    const int maskStride = cairo_image_surface_get_stride(coverage);
    const int targetStride = cairo_image_surface_get_stride(target);
    // Opaque targets keep an undefined top byte: read it as opaque.
    const std::uint32_t opaque =
        cairo_image_surface_get_format(target) == CAIRO_FORMAT_RGB24 ? 0xff000000u : 0;
    const bool radial = table.type != FillType::LinearGradient;
    const double f = table.focal;
    const double focalDenominator = 1.0 - f * f;
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* mask = maskData + static_cast<std::ptrdiff_t>(y) * maskStride;
        auto* out = reinterpret_cast<std::uint32_t*>(targetData +
                                                     static_cast<std::ptrdiff_t>(y) * targetStride);
        // Pixel centres, as Cairo samples its gradients; stepped along the row.
        const double py = y + 0.5;
        double u = g.a * (x0 + 0.5) + g.c * py + g.tx - g.a;
        double v = g.b * (x0 + 0.5) + g.d * py + g.ty - g.b;
        for (int x = x0; x < x1; ++x) {
            u += g.a;
            v += g.b;
            const std::uint32_t cov = mask[x];
            if (cov == 0) {
                continue;
            }
            double t;
            if (!radial) {
                t = (u + 1.0) * 0.5;
            } else if (f == 0) {
                t = std::sqrt(u * u + v * v);
            } else {
                // The larger root of |p - f(1 - t)| = t, circles growing from
                // the focus to the unit circle.
                const double dx = u - f;
                t = (dx * f + std::sqrt(dx * dx * f * f + focalDenominator * (dx * dx + v * v))) /
                    focalDenominator;
            }
            std::uint32_t src = Sample(table, t);
            if (cov != 255) {
                src = Scale(src, cov);
            }
            const std::uint32_t inverse = 255 - (src >> 24);
            out[x] = inverse == 0 ? src | opaque : (src + Scale(out[x] | opaque, inverse)) | opaque;
        }
    }
    cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0, y1 - y0);
}

}  // namespace marlin::swf
