#pragma once
// Rows of coverage coloured into an ARGB32 or RGB24 picture: a solid colour,
// a gradient read from its table or a bitmap, composited over what is there.
#include <cstdint>
#include <vector>

#include "swf/geometry.h"
#include "swf/render/bitmap_span.h"
#include "swf/render/gradient_span.h"

namespace marlin::swf {

class SpanPainter {
  public:
    void SetSolid(Rgba colour);  // not premultiplied
    // False when the gradient cannot be placed (`shapeToDevice` squeezes
    // the shape to nothing).
    bool SetGradient(const GradientTable& table, const Matrix& shapeToDevice);
    // A bitmap fill; `paint.deviceToBitmap` already holds the whole mapping.
    void SetBitmap(const BitmapPaint& paint);
    // Paints pixels [x, x + count) of row `y`, whose first pixel is
    // `pixels[x]`, by `coverage` (one byte per pixel). An opaque picture's
    // top byte is undefined and read as opaque.
    void PaintRow(std::uint32_t* pixels, int y, int x, int count, const std::uint8_t* coverage,
                  bool opaqueTarget) const;
    // The premultiplied colour, before coverage, of every pixel of
    // [x, x + count) in row `y` whose coverage is not zero, into `out`.
    void ShadeRow(int y, int x, int count, const std::uint8_t* coverage, std::uint32_t* out) const;

  private:
    void PaintGradientRow(std::uint32_t* pixels, int y, int x, int count,
                          const std::uint8_t* coverage, std::uint32_t opaque) const;
    enum class Mode { Solid, Gradient, Bitmap };
    Mode mode_ = Mode::Solid;
    std::uint32_t solid_ = 0;  // premultiplied
    const GradientTable* table_ = nullptr;
    Matrix deviceToGradient_;
    BitmapPaint bitmap_;
    mutable std::vector<std::uint32_t> shaded_;  // a row of bitmap colours
};

}  // namespace marlin::swf
