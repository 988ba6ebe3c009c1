#pragma once
// Cairo sources for fill styles. Gradient patterns are built once per fill
// style and colour transform and reused while the transform stays the same,
// so a gradient's colour ramp is not rebuilt every frame.
#include <cairo.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "swf/render/gradient_span.h"
#include "swf/shape.h"

namespace marlin::swf {

// Colour stops of a gradient after the colour transform, as offsets 0..1.
// Linear-RGB interpolation is expressed as extra stops, since Cairo mixes
// colours in sRGB.
struct RampStop {
    double offset = 0;
    double r = 0, g = 0, b = 0, a = 1;  // 0..1, not premultiplied
};
// The stops as they are drawn: ratios made to rise, at least one stop.
std::vector<GradientStop> PlayableStops(const std::vector<GradientStop>& stops);
std::vector<RampStop> BuildRamp(const Gradient& gradient, const ColorTransform& cx);

class FillPaint {
  public:
    FillPaint() = default;
    ~FillPaint();
    FillPaint(const FillPaint&) = delete;
    FillPaint& operator=(const FillPaint&) = delete;

    // Sets the source of `cr` for `fill`; user space must be the shape's own
    // (twips). Returns false for fills that are not drawn (bitmaps for now).
    bool SetSource(cairo_t* cr, const FillStyle& fill, const ColorTransform& cx);
    // The colour table of a gradient fill, built on first use; null for
    // other fills and for gradients squeezed to nothing.
    const GradientTable* Table(const FillStyle& fill, const ColorTransform& cx);
    void Clear();

  private:
    struct Entry {
        ColorTransform cx;
        cairo_pattern_t* pattern = nullptr;
        std::shared_ptr<GradientTable> table;
        bool tableTried = false;
    };
    Entry* Find(const FillStyle& fill, const ColorTransform& cx);
    static constexpr std::size_t kTintsPerFill = 8;
    std::unordered_map<const FillStyle*, std::vector<Entry>> patterns_;
};

}  // namespace marlin::swf
