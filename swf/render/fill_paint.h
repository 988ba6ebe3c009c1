#pragma once
// Colour ramps of gradient fills: the stops as they are drawn, and the
// tables painted from, built once per fill style and colour transform and
// reused while the transform stays the same, so a ramp is not rebuilt every
// frame.
#include <memory>
#include <unordered_map>
#include <vector>

#include "swf/render/gradient_span.h"
#include "swf/shape.h"

namespace marlin::swf {

// Colour stops of a gradient after the colour transform, as offsets 0..1.
// Linear-RGB interpolation is expressed as extra stops, so that mixing
// neighbouring stops in sRGB follows the curve.
struct RampStop {
    double offset = 0;
    double r = 0, g = 0, b = 0, a = 1;  // 0..1, not premultiplied
};
// The stops as they are drawn: ratios made to rise, at least one stop.
std::vector<GradientStop> PlayableStops(const std::vector<GradientStop>& stops);
std::vector<RampStop> BuildRamp(const Gradient& gradient, const ColorTransform& cx);

class GradientTables {
  public:
    // The colour table of a gradient fill, built on first use; null for
    // other fills and for gradients squeezed to nothing.
    const GradientTable* Table(const FillStyle& fill, const ColorTransform& cx);
    void Clear() { tables_.clear(); }
    // Drops the tables of one fill style, about to be freed.
    void Forget(const FillStyle* fill) { tables_.erase(fill); }

  private:
    struct Entry {
        ColorTransform cx;
        std::shared_ptr<GradientTable> table;  // null when it cannot be built
    };
    static constexpr std::size_t kTintsPerFill = 8;
    std::unordered_map<const FillStyle*, std::vector<Entry>> tables_;
};

}  // namespace marlin::swf
