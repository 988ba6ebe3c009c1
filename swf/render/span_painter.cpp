/*
 * Colours rows of coverage for the rasterizer. A Set method picks one of three modes and stores
 * what it needs; PaintRow composites a row over the picture with Over, while ShadeRow writes the
 * colours before coverage for callers that composite themselves. Gradients map each pixel centre
 * back into gradient space and sample the table, where Sample folds the position by spread mode
 * and blends neighbouring entries.
 */
#include "swf/render/span_painter.h"

#include <algorithm>
#include <cmath>

#include "swf/render/pixel_ops.h"

namespace marlin::swf {

namespace {

// The colour at a ramp position, after the spread mode folds it into 0..1,
// mixed from the two nearest entries: every stop lies on an entry, so the
// mix follows the ramp between stops, steep steps included.
inline std::uint32_t Sample(const GradientTable& table, double t) {
    if (table.spread == SpreadMode::Pad) {
        // Most fills: no folding.
    } else if (table.spread == SpreadMode::Repeat) {
        // Keeps the fraction: 1.25 becomes 0.25 and -0.25 becomes 0.75.
        t -= std::floor(t);
    } else if (table.spread == SpreadMode::Reflect) {
        // Folds into 0..2 and mirrors the upper half: 1.25 becomes 0.75, -0.25 becomes 0.25.
        t = std::fabs(t);
        t -= 2.0 * std::floor(t * 0.5);
        if (t > 1.0) {
            t = 2.0 - t;
        }
    }
    constexpr int kLast = GradientTable::kEntries - 1;
    const double position = t * kLast;
    // Written as !(position > 0) so a NaN t also takes the first colour; Pad's clamping happens
    // here and below.
    if (!(position > 0)) {
        return table.colours.front();
    }
    if (position >= kLast) {
        return table.colours.back();
    }
    const auto i = static_cast<int>(position);
    // The fraction in 256ths: position 10.5 mixes entry 10 with 128/256 of entry 11.
    const auto f = static_cast<std::uint32_t>((position - i) * 256.0);
    const auto at = static_cast<std::size_t>(i);
    return f == 0 ? table.colours[at] : Mix(table.colours[at], table.colours[at + 1], f);
}

}  // namespace

void SpanPainter::SetSolid(Rgba c) {
    mode_ = Mode::Solid;
    table_ = nullptr;
    // Rounded premultiply: a channel of 255 at alpha 128 gives (32640 + 127) / 255 = 128.
    auto premultiply = [&](std::uint8_t v) { return (v * c.a + 127u) / 255u; };
    solid_ = static_cast<std::uint32_t>(c.a) << 24 | premultiply(c.r) << 16 |
             premultiply(c.g) << 8 | premultiply(c.b);
}

bool SpanPainter::SetGradient(const GradientTable& table, const Matrix& shapeToDevice) {
    Matrix deviceToShape;
    // Gradient positions are found from device pixels, so the inverse is needed; a singular matrix
    // leaves the mode untouched and returns false.
    if (!Invert(shapeToDevice, deviceToShape)) {
        return false;
    }
    mode_ = Mode::Gradient;
    table_ = &table;
    // One matrix combining the inverse with the table's toGradient, so each pixel costs one affine
    // step.
    deviceToGradient_ = Multiply(table.toGradient, deviceToShape);
    return true;
}

void SpanPainter::SetBitmap(const BitmapPaint& paint) {
    mode_ = Mode::Bitmap;
    table_ = nullptr;
    bitmap_ = paint;
}

void SpanPainter::PaintRow(std::uint32_t* pixels, int y, int x, int count,
                           const std::uint8_t* coverage, bool opaqueTarget) const {
    // ORed into every result so an RGB24 picture's top byte reads as opaque.
    const std::uint32_t opaque = opaqueTarget ? 0xff000000u : 0;
    if (mode_ == Mode::Gradient) {
        PaintGradientRow(pixels, y, x, count, coverage, opaque);
        return;
    }
    if (mode_ == Mode::Bitmap) {
        // shaded_ only grows and is reused across rows; it is mutable because PaintRow is const.
        if (shaded_.size() < static_cast<std::size_t>(count)) {
            shaded_.resize(static_cast<std::size_t>(count));
        }
        ShadeBitmapRow(bitmap_, y, x, count, coverage, shaded_.data());
        std::uint32_t* out = pixels + x;
        for (int i = 0; i < count; ++i) {
            const std::uint32_t cov = coverage[i];
            if (cov != 0) {
                const std::uint32_t src = shaded_[static_cast<std::size_t>(i)];
                // Coverage scales the premultiplied source before it goes over the pixel.
                out[i] = Over(cov == 255 ? src : Scale(src, cov), out[i], opaque);
            }
        }
        return;
    }
    std::uint32_t* out = pixels + x;
    const bool solidOpaque = (solid_ >> 24) == 255;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t cov = coverage[i];
        if (cov == 0) {
            continue;
        }
        // A fully covered opaque colour replaces the pixel, skipping the blend.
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
// With kStore the colours are written as they are, before coverage;
// otherwise they are composited by coverage over `out`.
template <Shape kShape, bool kStore>
void GradientPixels(const GradientTable& table, const Matrix& g, int y, int x0, int count,
                    const std::uint8_t* coverage, std::uint32_t* out, std::uint32_t opaque) {
    const double f = table.focal;
    const double focalDenominator = 1.0 - f * f;
    // Pixel centres, as Cairo samples its gradients; stepped along the row.
    const double py = y + 0.5;
    // Starts one step before x0 because the loop steps first, so pixel i uses centre x0 + i + 0.5
    // and pixels with no coverage still advance.
    double u = g.a * (x0 + 0.5) + g.c * py + g.tx - g.a;
    double v = g.b * (x0 + 0.5) + g.d * py + g.ty - g.b;
    for (int i = 0; i < count; ++i) {
        u += g.a;
        v += g.b;
        const std::uint32_t cov = coverage[i];
        // In store mode these pixels of `out` are left as they were.
        if (cov == 0) {
            continue;
        }
        double t;
        if constexpr (kShape == Shape::Linear) {
            // u from -1 to 1 across the gradient square maps to t from 0 to 1.
            t = (u + 1.0) * 0.5;
        } else if constexpr (kShape == Shape::Radial) {
            t = std::sqrt(u * u + v * v);
        } else {
            // The larger root of |p - f(1 - t)| = t, circles growing from
            // the focus to the unit circle.
            const double dx = u - f;
            // With f = 0 this reduces to sqrt(u*u + v*v), the plain radial case.
            t = (dx * f + std::sqrt(dx * dx * f * f + focalDenominator * (dx * dx + v * v))) /
                focalDenominator;
        }
        std::uint32_t src = Sample(table, t);
        if constexpr (kStore) {
            out[i] = src;
            continue;
        }
        if (cov != 255) {
            src = Scale(src, cov);
        }
        out[i] = Over(src, out[i], opaque);
    }
}

template <bool kStore>
void GradientRow(const GradientTable& table, const Matrix& g, int y, int x0, int count,
                 const std::uint8_t* coverage, std::uint32_t* out, std::uint32_t opaque) {
    // The shape is chosen once per row, outside the pixel loop.
    if (table.type == FillType::LinearGradient) {
        GradientPixels<Shape::Linear, kStore>(table, g, y, x0, count, coverage, out, opaque);
    } else if (table.focal == 0) {
        GradientPixels<Shape::Radial, kStore>(table, g, y, x0, count, coverage, out, opaque);
    } else {
        GradientPixels<Shape::Focal, kStore>(table, g, y, x0, count, coverage, out, opaque);
    }
}

}  // namespace

void SpanPainter::PaintGradientRow(std::uint32_t* pixels, int y, int x0, int count,
                                   const std::uint8_t* coverage, std::uint32_t opaque) const {
    const GradientTable& table = *table_;
    // `out` starts at x0 while `coverage` is indexed from 0.
    std::uint32_t* out = pixels + x0;
    GradientRow<false>(table, deviceToGradient_, y, x0, count, coverage, out, opaque);
}

void SpanPainter::ShadeRow(int y, int x, int count, const std::uint8_t* coverage,
                           std::uint32_t* out) const {
    switch (mode_) {
        case Mode::Solid:
            // Every pixel gets the colour, including those with no coverage.
            std::fill(out, out + count, solid_);
            return;
        case Mode::Gradient:
            // The opaque mask is unused when storing.
            GradientRow<true>(*table_, deviceToGradient_, y, x, count, coverage, out, 0);
            return;
        case Mode::Bitmap:
            ShadeBitmapRow(bitmap_, y, x, count, coverage, out);
            return;
    }
}

}  // namespace marlin::swf
