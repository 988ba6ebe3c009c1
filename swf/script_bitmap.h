#pragma once
// A picture that scripts make and paint (BitmapData): 32-bit ARGB words,
// not premultiplied, row by row. Reads outside answer 0 and writes
// outside are dropped. Clips that show it share it, so they show what the
// script paints later too.
#include <cstdint>
#include <vector>

namespace marlin::swf {

struct ScriptBitmap {
    ScriptBitmap(int w, int h, bool alpha, std::uint32_t fill)
        : width(w),
          height(h),
          transparent(alpha),
          argb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
    int width;
    int height;
    bool transparent;
    std::vector<std::uint32_t> argb;

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint32_t Get(int x, int y) const {
        return Contains(x, y) ? argb[static_cast<std::size_t>(y) * width + x] : 0;
    }
    void Set(int x, int y, std::uint32_t c) {
        if (Contains(x, y)) {
            argb[static_cast<std::size_t>(y) * width + x] = c;
        }
    }
};

}  // namespace marlin::swf
