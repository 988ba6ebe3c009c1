#pragma once
// Rows of coverage coloured into an ARGB32 or RGB24 picture: a solid colour,
// or a gradient read from its table, composited over what is there.
#include <cstdint>

#include "swf/geometry.h"
#include "swf/render/gradient_span.h"

namespace marlin::swf {

class SpanPainter {
  public:
    void SetSolid(Rgba colour);  // not premultiplied
    // False when the gradient cannot be placed (`shapeToDevice` squeezes
    // the shape to nothing).
    bool SetGradient(const GradientTable& table, const Matrix& shapeToDevice);
    // Paints pixels [x, x + count) of row `y`, whose first pixel is
    // `pixels[x]`, by `coverage` (one byte per pixel). An opaque picture's
    // top byte is undefined and read as opaque.
    void PaintRow(std::uint32_t* pixels, int y, int x, int count, const std::uint8_t* coverage,
                  bool opaqueTarget) const;

  private:
    void PaintGradientRow(std::uint32_t* pixels, int y, int x, int count,
                          const std::uint8_t* coverage, std::uint32_t opaque) const;
    std::uint32_t solid_ = 0;  // premultiplied
    const GradientTable* table_ = nullptr;
    Matrix deviceToGradient_;
};

}  // namespace marlin::swf
