#include "swf/render/span_painter.h"

#include <cmath>

namespace marlin::swf {

namespace {

// Every channel of a premultiplied pixel times a / 255, rounded.
inline std::uint32_t Scale(std::uint32_t x, std::uint32_t a) {
    std::uint32_t rb = (x & 0xff00ffu) * a + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    std::uint32_t ag = ((x >> 8) & 0xff00ffu) * a + 0x800080u;
    ag = (ag + ((ag >> 8) & 0xff00ffu)) & 0xff00ff00u;
    return rb | ag;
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

// `src` (premultiplied) over `dst`, both in the picture's layout.
inline std::uint32_t Over(std::uint32_t src, std::uint32_t dst, std::uint32_t opaque) {
    const std::uint32_t inverse = 255 - (src >> 24);
    return inverse == 0 ? src | opaque : (src + Scale(dst | opaque, inverse)) | opaque;
}

}  // namespace

void SpanPainter::SetSolid(Rgba c) {
    table_ = nullptr;
    auto premultiply = [&](std::uint8_t v) { return (v * c.a + 127u) / 255u; };
    solid_ = static_cast<std::uint32_t>(c.a) << 24 | premultiply(c.r) << 16 |
             premultiply(c.g) << 8 | premultiply(c.b);
}

bool SpanPainter::SetGradient(const GradientTable& table, const Matrix& shapeToDevice) {
    Matrix deviceToShape;
    if (!Invert(shapeToDevice, deviceToShape)) {
        return false;
    }
    table_ = &table;
    deviceToGradient_ = Multiply(table.toGradient, deviceToShape);
    return true;
}

void SpanPainter::PaintRow(std::uint32_t* pixels, int y, int x, int count,
                           const std::uint8_t* coverage, bool opaqueTarget) const {
    const std::uint32_t opaque = opaqueTarget ? 0xff000000u : 0;
    if (table_ != nullptr) {
        PaintGradientRow(pixels, y, x, count, coverage, opaque);
        return;
    }
    std::uint32_t* out = pixels + x;
    const bool solidOpaque = (solid_ >> 24) == 255;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t cov = coverage[i];
        if (cov == 0) {
            continue;
        }
        if (cov == 255 && solidOpaque) {
            out[i] = solid_;
            continue;
        }
        out[i] = Over(cov == 255 ? solid_ : Scale(solid_, cov), out[i], opaque);
    }
}

namespace {

enum class Shape { Linear, Radial, Focal };

// One row of a gradient; the shape is a template argument so each loop
// carries only its own arithmetic.
template <Shape kShape>
void GradientPixels(const GradientTable& table, const Matrix& g, int y, int x0, int count,
                    const std::uint8_t* coverage, std::uint32_t* out, std::uint32_t opaque) {
    const double f = table.focal;
    const double focalDenominator = 1.0 - f * f;
    // Pixel centres, as Cairo samples its gradients; stepped along the row.
    const double py = y + 0.5;
    double u = g.a * (x0 + 0.5) + g.c * py + g.tx - g.a;
    double v = g.b * (x0 + 0.5) + g.d * py + g.ty - g.b;
    for (int i = 0; i < count; ++i) {
        u += g.a;
        v += g.b;
        const std::uint32_t cov = coverage[i];
        if (cov == 0) {
            continue;
        }
        double t;
        if constexpr (kShape == Shape::Linear) {
            t = (u + 1.0) * 0.5;
        } else if constexpr (kShape == Shape::Radial) {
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
        out[i] = Over(src, out[i], opaque);
    }
}

}  // namespace

void SpanPainter::PaintGradientRow(std::uint32_t* pixels, int y, int x0, int count,
                                   const std::uint8_t* coverage, std::uint32_t opaque) const {
    const GradientTable& table = *table_;
    std::uint32_t* out = pixels + x0;
    if (table.type == FillType::LinearGradient) {
        GradientPixels<Shape::Linear>(table, deviceToGradient_, y, x0, count, coverage, out,
                                      opaque);
    } else if (table.focal == 0) {
        GradientPixels<Shape::Radial>(table, deviceToGradient_, y, x0, count, coverage, out,
                                      opaque);
    } else {
        GradientPixels<Shape::Focal>(table, deviceToGradient_, y, x0, count, coverage, out, opaque);
    }
}

}  // namespace marlin::swf
