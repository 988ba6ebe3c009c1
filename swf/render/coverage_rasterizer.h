#pragma once
// Scan conversion with exact area coverage. Every edge adds, to the cells of
// the rows it crosses, the signed area it sweeps; a running sum along a row
// then gives each pixel its winding number integrated over the pixel. Where
// one edge crosses a pixel that is exactly the covered area, so edges come
// out anti-aliased without sub-samples, and the cost follows the length of
// the edges rather than a grid of samples.
#include <cstdint>
#include <vector>

namespace marlin::swf {

enum class FillRule { EvenOdd, NonZero };

class CoverageRasterizer {
  public:
    // Starts a new path whose coverage is wanted within the device pixels
    // [x0, x1) x [y0, y1). Edges may lie anywhere: parts left of the box
    // still count for the pixels right of them, the rest is cut away.
    void Begin(int x0, int y0, int x1, int y1);
    void AddLine(double ax, double ay, double bx, double by);
    // Turns the next row with coverage into bytes (0..255) at `*coverage`
    // for pixels [*x, *x + *count) of row *y; false when no row is left.
    // Rows come top to bottom; the rasterizer is clean again after the last.
    bool NextRow(FillRule rule, int* y, int* x, int* count, const std::uint8_t** coverage);

  private:
    void Accumulate(double xa, double ya, double xb, double yb, float direction);
    int x0_ = 0, y0_ = 0, width_ = 0, height_ = 0;
    int stride_ = 0;  // cells per row: the box's width and two spare cells
    std::vector<float> cells_;
    std::vector<int> rowFirst_, rowEnd_;  // touched cells per row
    std::vector<std::uint8_t> row_;
    int firstRow_ = 0, endRow_ = 0;  // rows touched so far
    int nextRow_ = 0;
};

// Coverage of several paths taken together: each pixel is covered as much
// as the path covering it most. Exact where paths lie on each other or
// apart; where they only meet inside a pixel it can fall a little short.
class CoverageUnion {
  public:
    void Begin(int x0, int y0, int x1, int y1);
    // Adds a row of coverage for pixels [x, x + count) of row y (inside the box).
    void Add(int y, int x, int count, const std::uint8_t* coverage);
    // Rows with coverage, top to bottom, as CoverageRasterizer::NextRow.
    bool NextRow(int* y, int* x, int* count, const std::uint8_t** coverage);

  private:
    int x0_ = 0, y0_ = 0, width_ = 0, height_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::vector<int> rowFirst_, rowEnd_;
    int nextRow_ = 0;
};

}  // namespace marlin::swf
