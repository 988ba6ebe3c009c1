#pragma once
// Bitmap filters applied to an object's picture in a layer: blur, drop
// shadow, glow, bevel, gradient glow and bevel, convolution and colour
// matrix, each in device pixels, box blurs repeated by the filter's quality.
#include <cstdint>

#include "swf/filters.h"

namespace marlin::swf {

// A premultiplied ARGB picture region: pixels [x0, x1) x [y0, y1), rows
// `stride` pixels apart. Filters read and write only within it.
struct FilterRegion {
    std::uint32_t* pixels = nullptr;
    int stride = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Applies the filters in order, each to the result of the one before.
void ApplyFilters(const FilterList& filters, const FilterRegion& region);

}  // namespace marlin::swf
