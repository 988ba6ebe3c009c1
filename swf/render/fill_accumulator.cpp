/*
 * Implements FillAccumulator. Begin sets the box and marks every row empty without clearing the
 * buffers. Add clears a row's cells as its touched span widens and sums each fill's
 * coverage-weighted colours into them; Composite lays the sums over the picture and marks the rows
 * empty again. colour_ and cover_ are parallel per-pixel arrays, and only cells inside a row's
 * [rowFirst_, rowEnd_) span hold live values.
 */
#include "swf/render/fill_accumulator.h"

#include <algorithm>
#include <cstring>

#include "swf/render/pixel_ops.h"

namespace marlin::swf {

namespace {

// Channel by channel, saturating: sums of coverage-scaled colours stay
// within their summed alpha, so this only guards against rounding.
inline std::uint32_t AddPixels(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t c = ((a >> shift) & 0xFFu) + ((b >> shift) & 0xFFu);
        out |= std::min(c, 255u) << shift;
    }
    return out;
}

}  // namespace

void FillAccumulator::Begin(int x0, int y0, int x1, int y1) {
    x0_ = x0;
    y0_ = y0;
    width_ = std::max(0, x1 - x0);
    height_ = std::max(0, y1 - y0);
    const std::size_t cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    // Grown buffers are not zeroed: Add clears cells as the rows' spans grow.
    if (colour_.size() < cells) {
        colour_.resize(cells);
        cover_.resize(cells);
    }
    // width_ and 0 mark each row empty.
    rowFirst_.assign(static_cast<std::size_t>(height_), width_);
    rowEnd_.assign(static_cast<std::size_t>(height_), 0);
}

void FillAccumulator::Add(int y, int x, int count, const std::uint8_t* coverage,
                          const std::uint32_t* colours) {
    const int row = y - y0_;
    const int first = x - x0_;
    // A row not wholly inside the box is dropped, not clipped.
    if (row < 0 || row >= height_ || first < 0 || first + count > width_) {
        return;
    }
    const std::size_t base = static_cast<std::size_t>(row) * static_cast<std::size_t>(width_);
    int& rowFirst = rowFirst_[static_cast<std::size_t>(row)];
    int& rowEnd = rowEnd_[static_cast<std::size_t>(row)];
    // Cells outside what the row touched so far hold stale sums: clear the
    // new stretch before adding to it.
    const int newFirst = std::min(rowFirst, first);
    const int newEnd = std::max(rowEnd, first + count);
    // An empty row has no live cells, so the whole new stretch is cleared; otherwise only the
    // parts outside the old span are.
    if (rowFirst >= rowEnd) {
        std::memset(&cover_[base + newFirst], 0, static_cast<std::size_t>(newEnd - newFirst));
        std::fill(&colour_[base + newFirst], &colour_[base + newEnd], 0u);
    } else {
        if (newFirst < rowFirst) {
            std::memset(&cover_[base + newFirst], 0, static_cast<std::size_t>(rowFirst - newFirst));
            std::fill(&colour_[base + newFirst], &colour_[base + rowFirst], 0u);
        }
        if (newEnd > rowEnd) {
            std::memset(&cover_[base + rowEnd], 0, static_cast<std::size_t>(newEnd - rowEnd));
            std::fill(&colour_[base + rowEnd], &colour_[base + newEnd], 0u);
        }
    }
    rowFirst = newFirst;
    rowEnd = newEnd;
    std::uint32_t* sum = &colour_[base + first];
    std::uint8_t* cover = &cover_[base + first];
    for (int i = 0; i < count; ++i) {
        const std::uint32_t c = coverage[i];
        if (c == 0) {
            continue;
        }
        const std::uint32_t had = cover[i];
        const std::uint32_t src = c == 255 ? colours[i] : Scale(colours[i], c);
        // Example: had 100 and c 120 total 220, within one pixel, so the two weighted colours are
        // simply added.
        if (had + c <= 255) {
            sum[i] = had == 0 ? src : AddPixels(sum[i], src);
            cover[i] = static_cast<std::uint8_t>(had + c);
            continue;
        }
        // Overlap: the new fill hides as much of the earlier ones as it
        // cannot share the pixel with.
        const std::uint32_t keep = 255 - c;
        // Example: had 200, c 100: keep is 155 and the factor (155 × 255 + 100) / 200 is 198, so
        // the earlier fills keep about 155/200 of their share and the pixel ends fully covered.
        // had is at least 1 here, since c is at most 255.
        sum[i] = AddPixels(Scale(sum[i], (keep * 255 + had / 2) / had), src);
        cover[i] = 255;
    }
}

void FillAccumulator::Composite(std::uint8_t* pixels, int stride, bool opaqueTarget) {
    const std::uint32_t opaque = opaqueTarget ? 0xff000000u : 0;
    for (int row = 0; row < height_; ++row) {
        const int first = rowFirst_[static_cast<std::size_t>(row)];
        const int end = rowEnd_[static_cast<std::size_t>(row)];
        if (first >= end) {
            continue;
        }
        const std::size_t base = static_cast<std::size_t>(row) * static_cast<std::size_t>(width_);
        // x0_ and y0_ index the picture directly, so the box is taken to lie inside it.
        auto* out = reinterpret_cast<std::uint32_t*>(
                        pixels + static_cast<std::ptrdiff_t>(row + y0_) * stride) +
                    x0_;
        for (int i = first; i < end; ++i) {
            // Cells in the span that no fill reached were zeroed when the span grew and are
            // skipped.
            if (cover_[base + i] == 0) {
                continue;
            }
            out[i] = Over(colour_[base + i], out[i], opaque);
        }
        // Resetting the span is all the cleaning needed, since Add clears stale cells before
        // reusing them.
        rowFirst_[static_cast<std::size_t>(row)] = width_;
        rowEnd_[static_cast<std::size_t>(row)] = 0;
    }
}

}  // namespace marlin::swf
