/*
 * Implements the two scan converters declared with it. CoverageRasterizer::Begin sets a box and
 * wipes cells left by an earlier path that was never fully read. AddLine clips each edge against
 * the box, splits it where it crosses the box's sides, and hands the pieces to Accumulate, which
 * writes per-cell area deltas. NextRow turns each touched row into coverage bytes by a running sum
 * and zeroes the cells it reads, so the next Begin finds them clean. CoverageUnion keeps the
 * per-pixel maximum of such rows in a byte grid and hands rows back the same way. Both track a
 * touched span per row, so clearing and reading cost only what was written.
 */
#include "swf/render/coverage_rasterizer.h"

#include <algorithm>
#include <cmath>

namespace marlin::swf {

// Runs with the previous path's stride_ and spans, so it must come before they are overwritten; an
// untouched row has rowFirst_ at the stride and rowEnd_ at zero, which the min() turns into an
// empty range.
void CoverageRasterizer::Begin(int x0, int y0, int x1, int y1) {
    // Rows of an earlier path that were never read still hold its cells.
    for (int r = std::max(nextRow_, firstRow_); r < endRow_; ++r) {
        const auto ri = static_cast<std::size_t>(r);
        float* cells = cells_.data() + static_cast<std::ptrdiff_t>(r) * stride_;
        std::fill(cells + std::min(rowFirst_[ri], rowEnd_[ri]), cells + rowEnd_[ri], 0.0f);
    }
    x0_ = x0;
    y0_ = y0;
    width_ = std::max(0, x1 - x0);
    height_ = std::max(0, y1 - y0);
    stride_ = width_ + 2;
    const std::size_t cells = static_cast<std::size_t>(stride_) * height_;
    if (cells_.size() < cells) {
        cells_.assign(cells, 0.0f);  // NextRow leaves every cell at zero
    }
    if (rowFirst_.size() < static_cast<std::size_t>(height_)) {
        rowFirst_.resize(static_cast<std::size_t>(height_));
        rowEnd_.resize(static_cast<std::size_t>(height_));
    }
    // rowFirst_ starts at the stride, past any cell index, and rowEnd_ at zero, so the first write
    // to a row sets both through min and max.
    std::fill_n(rowFirst_.begin(), height_, stride_);
    std::fill_n(rowEnd_.begin(), height_, 0);
    if (row_.size() < static_cast<std::size_t>(width_)) {
        row_.resize(static_cast<std::size_t>(width_));
    }
    // An empty row range, height_ down to 0, until Accumulate widens it.
    firstRow_ = height_;
    endRow_ = 0;
    nextRow_ = 0;
}

void CoverageRasterizer::AddLine(double ax, double ay, double bx, double by) {
    ax -= x0_;
    bx -= x0_;
    ay -= y0_;
    by -= y0_;
    // An edge with a non-finite end is dropped whole.
    if (!(std::isfinite(ax) && std::isfinite(ay) && std::isfinite(bx) && std::isfinite(by)) ||
        ay == by) {
        return;  // horizontal edges cover nothing
    }
    // Edges are stored top to bottom; an upward edge adds negative winding, so the edges of a
    // closed path cancel outside it.
    float direction = 1.0f;
    if (ay > by) {
        std::swap(ax, bx);
        std::swap(ay, by);
        direction = -1.0f;
    }
    // Only the part between the box's top and bottom is kept; an edge wholly above or below it
    // returns here.
    const double top = std::max(ay, 0.0);
    const double bottom = std::min(by, static_cast<double>(height_));
    if (!(top < bottom)) {
        return;
    }
    const double dxdy = (bx - ax) / (by - ay);
    const double w = width_;
    // Cut where the edge crosses the box's sides: a part left of the box
    // moves onto its left side (it still covers every pixel right of it), a
    // part right of it onto the spare cells past its right side.
    double inner[2];
    int crossings = 0;
    // Each side the edge crosses strictly inside its kept span gives a cut; a vertical edge (dxdy
    // zero) crosses none.
    for (double side : {0.0, w}) {
        if (dxdy != 0) {
            const double y = ay + (side - ax) / dxdy;
            if (y > top && y < bottom) {
                inner[crossings++] = y;
            }
        }
    }
    if (crossings == 2 && inner[1] < inner[0]) {
        std::swap(inner[0], inner[1]);
    }
    // Example: width 5, edge (-10,0) to (10,20): dxdy is 1, the edge crosses x 0 at y 10 and x 5
    // at y 15, so the cuts are 0, 10, 15, 20; the first piece moves onto x 0, the middle stays,
    // and the last moves onto x 5.
    double cuts[4] = {top, 0, 0, 0};
    int count = 1;
    for (int i = 0; i < crossings; ++i) {
        cuts[count++] = inner[i];
    }
    cuts[count++] = bottom;
    for (int i = 0; i + 1 < count; ++i) {
        const double ya = cuts[i], yb = cuts[i + 1];
        if (!(ya < yb)) {
            continue;
        }
        double xa = ax + (ya - ay) * dxdy;
        double xb = ax + (yb - ay) * dxdy;
        // After the cuts each piece lies wholly left, inside or right, so its middle decides;
        // clamping the inner case only removes rounding past the sides.
        const double middle = 0.5 * (xa + xb);
        if (middle <= 0) {
            xa = xb = 0;
        } else if (middle >= w) {
            xa = xb = w;
        } else {
            xa = std::clamp(xa, 0.0, w);
            xb = std::clamp(xb, 0.0, w);
        }
        Accumulate(xa, ya, xb, yb, direction);
    }
}

// The edge from (xa, ya) down to (xb, yb), inside the box, row by row: in
// each row it sweeps `dy` of winding, split between the cells it crosses by
// the area left of it.
void CoverageRasterizer::Accumulate(double xa, double ya, double xb, double yb, float direction) {
    const double dxdy = (xb - xa) / (yb - ya);
    // ya is at least 0 here, so truncation acts as floor; endRow is capped because yb may equal
    // height_.
    const int firstRow = static_cast<int>(ya);
    const int endRow = std::min(height_, static_cast<int>(std::ceil(yb)));
    firstRow_ = std::min(firstRow_, firstRow);
    endRow_ = std::max(endRow_, endRow);
    double x = xa;
    for (int y = firstRow; y < endRow; ++y) {
        // dy is the height of the row the edge spans: 1 for rows it crosses whole, less in its
        // first and last row.
        const double dy = std::min(y + 1.0, yb) - std::max(static_cast<double>(y), ya);
        // Kept inside the box: rounding must not step past its sides.
        const double xNext = std::clamp(x + dxdy * dy, 0.0, static_cast<double>(width_));
        const float d = static_cast<float>(dy) * direction;
        float* row = cells_.data() + static_cast<std::ptrdiff_t>(y) * stride_;
        const double left = std::min(x, xNext), right = std::max(x, xNext);
        const double leftFloor = std::floor(left);
        const int i0 = static_cast<int>(leftFloor);
        const int i1 = static_cast<int>(std::ceil(right));
        std::size_t yi = static_cast<std::size_t>(y);
        rowFirst_[yi] = std::min(rowFirst_[yi], i0);
        // Example: d 1, a vertical edge at x 2.25: inside is 0.25, cell 2 gets 0.75 and cell 3
        // gets 0.25, so the running sum is 0.75 at pixel 2 and 1 from pixel 3 on. An edge on x ==
        // width_ writes cell width_ + 1, hence the two spare cells.
        if (i1 <= i0 + 1) {
            // Within one pixel: the part right of the edge's middle.
            const auto inside = static_cast<float>(0.5 * (x + xNext) - leftFloor);
            row[i0] += d - d * inside;
            row[i0 + 1] += d * inside;
            rowEnd_[yi] = std::max(rowEnd_[yi], i0 + 2);
        } else {
            // Across several pixels: a triangle in the first, a trapezoid
            // growing by `slope` per pixel, a triangle's rest in the last.
            const double slope = 1.0 / (right - left);
            const double f0 = left - leftFloor;
            const double a0 = 0.5 * slope * (1 - f0) * (1 - f0);
            const double f1 = right - i1 + 1;
            const double aEnd = 0.5 * slope * f1 * f1;
            row[i0] += d * static_cast<float>(a0);
            if (i1 == i0 + 2) {
                row[i0 + 1] += d * static_cast<float>(1 - a0 - aEnd);
            } else {
                const double a1 = slope * (1.5 - f0);
                row[i0 + 1] += d * static_cast<float>(a1 - a0);
                const auto step = d * static_cast<float>(slope);
                for (int i = i0 + 2; i < i1 - 1; ++i) {
                    row[i] += step;
                }
                // a2 is the share summed through cell i1 - 2; when i1 - i0 is 3 it equals a1.
                const double a2 = a1 + (i1 - i0 - 3) * slope;
                row[i1 - 1] += d * static_cast<float>(1 - a2 - aEnd);
            }
            // i1 is at most width_, so this cell and rowEnd_ stay within the stride.
            row[i1] += d * static_cast<float>(aEnd);
            rowEnd_[yi] = std::max(rowEnd_[yi], i1 + 1);
        }
        x = xNext;
    }
}

bool CoverageRasterizer::NextRow(FillRule rule, int* y, int* x, int* count,
                                 const std::uint8_t** coverage) {
    // Rows above the first touched one hold nothing, so reading starts there.
    if (nextRow_ < firstRow_) {
        nextRow_ = firstRow_;
    }
    while (nextRow_ < endRow_) {
        const int r = nextRow_++;
        const auto ri = static_cast<std::size_t>(r);
        const int first = rowFirst_[ri];
        const int end = rowEnd_[ri];
        if (first >= end) {
            continue;
        }
        float* cells = cells_.data() + static_cast<std::ptrdiff_t>(r) * stride_;
        // Cells from width_ on are the spare ones that edges right of the box land in; they are
        // cleared but never shown.
        const int visibleEnd = std::min(end, width_);
        // The sum starts at zero at the first touched cell, so pixels left of it are uncovered;
        // output ends at the last touched cell, which reads right when the row's deltas total
        // zero, as a closed path's do.
        float sum = 0;
        std::uint8_t* out = row_.data();
        if (rule == FillRule::NonZero) {
            for (int i = first; i < visibleEnd; ++i) {
                sum += cells[i];
                // Zeroing while reading keeps every cell at zero for the next Begin.
                cells[i] = 0;
                const float v = std::min(std::fabs(sum), 1.0f);
                out[i] = static_cast<std::uint8_t>(v * 255.0f + 0.5f);
            }
        } else {
            for (int i = first; i < visibleEnd; ++i) {
                sum += cells[i];
                cells[i] = 0;
                // Folds the absolute sum into a triangle wave of period 2: 0.3 gives 0.3, 1.3
                // gives 0.7, 2 gives 0, so odd windings are filled and even ones empty.
                float v = std::fabs(sum);
                v -= 2.0f * std::floor(v * 0.5f);
                v = v > 1.0f ? 2.0f - v : v;
                out[i] = static_cast<std::uint8_t>(v * 255.0f + 0.5f);
            }
        }
        for (int i = std::max(first, visibleEnd); i < end; ++i) {
            cells[i] = 0;
        }
        // A row whose touched cells were all spare has nothing visible and is skipped.
        if (first >= visibleEnd) {
            continue;
        }
        *y = y0_ + r;
        *x = x0_ + first;
        *count = visibleEnd - first;
        *coverage = row_.data() + first;
        // row_ is overwritten by the next call, so the bytes are valid only until then.
        return true;
    }
    return false;
}

// Uses the old width_ and spans, so it must run before they are replaced.
void CoverageUnion::Begin(int x0, int y0, int x1, int y1) {
    // Rows never read back still hold bytes of the last use.
    for (int r = nextRow_; r < height_; ++r) {
        const auto ri = static_cast<std::size_t>(r);
        if (rowFirst_[ri] < rowEnd_[ri]) {
            std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(r) * width_ + rowFirst_[ri],
                      bytes_.begin() + static_cast<std::ptrdiff_t>(r) * width_ + rowEnd_[ri], 0);
        }
    }
    x0_ = x0;
    y0_ = y0;
    width_ = std::max(0, x1 - x0);
    height_ = std::max(0, y1 - y0);
    const std::size_t size = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (bytes_.size() < size) {
        // A grown buffer starts zeroed; a reused one depends on the clearing above and in NextRow.
        bytes_.assign(size, 0);
    }
    // width_ and 0 mark each row as untouched.
    rowFirst_.assign(static_cast<std::size_t>(height_), width_);
    rowEnd_.assign(static_cast<std::size_t>(height_), 0);
    nextRow_ = 0;
}

void CoverageUnion::Add(int y, int x, int count, const std::uint8_t* coverage) {
    const int r = y - y0_;
    const int first = x - x0_;
    // A row outside the box, or an empty one, is ignored rather than clipped.
    if (r < 0 || r >= height_ || first < 0 || first + count > width_ || count <= 0) {
        return;
    }
    std::uint8_t* row = bytes_.data() + static_cast<std::ptrdiff_t>(r) * width_ + first;
    for (int i = 0; i < count; ++i) {
        // Maximum, not sum: two paths covering 128 each of one pixel give 128, even when they
        // cover different halves.
        row[i] = std::max(row[i], coverage[i]);
    }
    const auto ri = static_cast<std::size_t>(r);
    rowFirst_[ri] = std::min(rowFirst_[ri], first);
    rowEnd_[ri] = std::max(rowEnd_[ri], first + count);
}

bool CoverageUnion::NextRow(int* y, int* x, int* count, const std::uint8_t** coverage) {
    // The bytes handed out are cleared when the next row is asked for.
    if (nextRow_ > 0) {
        const auto ri = static_cast<std::size_t>(nextRow_ - 1);
        if (rowFirst_[ri] < rowEnd_[ri]) {
            std::fill_n(
                bytes_.begin() + static_cast<std::ptrdiff_t>(nextRow_ - 1) * width_ + rowFirst_[ri],
                rowEnd_[ri] - rowFirst_[ri], 0);
            // rowEnd_ at zero marks the row clean, so a later Begin skips it.
            rowEnd_[ri] = 0;
        }
    }
    while (nextRow_ < height_) {
        const int r = nextRow_++;
        const auto ri = static_cast<std::size_t>(r);
        if (rowFirst_[ri] >= rowEnd_[ri]) {
            continue;
        }
        *y = y0_ + r;
        *x = x0_ + rowFirst_[ri];
        *count = rowEnd_[ri] - rowFirst_[ri];
        *coverage = bytes_.data() + static_cast<std::ptrdiff_t>(r) * width_ + rowFirst_[ri];
        return true;
    }
    return false;
}

}  // namespace marlin::swf
