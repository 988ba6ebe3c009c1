#pragma once
// A bitmap fill's colours along a row: the decoded picture sampled through
// the inverse of the fill's matrix, repeating or with its edge pixels
// stretched beyond its sides, smoothed (bilinear) or not (nearest), and
// tinted by the colour transform.
#include <cstdint>

#include "swf/geometry.h"
#include "swf/image/decoded_image.h"

namespace marlin::swf {

struct BitmapPaint {
    const DecodedImage* image = nullptr;
    Matrix deviceToBitmap;  // device pixels to the picture's pixels
    bool repeat = false;
    bool smooth = true;
    bool tinted = false;  // `cx` applies
    ColorTransform cx;
};

// Writes the premultiplied colour of every pixel of [x, x + count) in row
// `y` whose coverage is not zero into `out[0..count)`.
void ShadeBitmapRow(const BitmapPaint& paint, int y, int x, int count, const std::uint8_t* coverage,
                    std::uint32_t* out);

// A premultiplied pixel through a colour transform.
std::uint32_t TintPixel(std::uint32_t pixel, const ColorTransform& cx);

}  // namespace marlin::swf
