#pragma once
// The fills of one shape scan converted together. Each fill's coloured
// coverage is added into a buffer before anything reaches the picture, so
// along an edge that two fills share their coverages sum to the whole
// pixel and no background shows through, as it would if each fill were
// composited over the other.
#include <cstdint>
#include <vector>

namespace marlin::swf {

class FillAccumulator {
  public:
    // Starts an empty sum over device pixels [x0, x1) x [y0, y1).
    void Begin(int x0, int y0, int x1, int y1);
    // Adds a fill's row: premultiplied `colours` by `coverage` for pixels
    // [x, x + count) of row `y`, inside the box. Coverage beyond a whole
    // pixel is an overlap, where the later fill covers the earlier ones.
    void Add(int y, int x, int count, const std::uint8_t* coverage, const std::uint32_t* colours);
    // Composites the sum over the picture (rows `stride` bytes apart) and
    // leaves the buffer clean.
    void Composite(std::uint8_t* pixels, int stride, bool opaqueTarget);

  private:
    int x0_ = 0, y0_ = 0, width_ = 0, height_ = 0;
    std::vector<std::uint32_t> colour_;  // premultiplied, coverage applied
    std::vector<std::uint8_t> cover_;    // coverage summed, up to 255
    std::vector<int> rowFirst_, rowEnd_;
};

}  // namespace marlin::swf
