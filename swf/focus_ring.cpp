#include "swf/focus_ring.h"

#include <algorithm>
#include <cmath>

#include "swf/drawing.h"

namespace marlin::swf {

namespace {

constexpr double kWidth = 60;  // three pixels at the stage's own size
constexpr Rgba kYellow{255, 255, 0, 255};

void Box(Drawing& d, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    d.MoveTo(x0, y0);
    d.LineTo(x1, y0);
    d.LineTo(x1, y1);
    d.LineTo(x0, y1);
    d.LineTo(x0, y0);
}

}  // namespace

std::shared_ptr<const ShapeDefinition> FocusRing::Around(double x0, double y0, double x1,
                                                         double y1) {
    if (shape_ && x0 == x0_ && y0 == y0_ && x1 == x1_ && y1 == y1_) {
        return shape_;
    }
    // Boxes beyond the twips a shape can hold are not worth marking.
    constexpr double kLimit = 1 << 26;
    if (!(x1 > x0 && y1 > y0) || std::fabs(x0) > kLimit || std::fabs(y0) > kLimit ||
        std::fabs(x1) > kLimit || std::fabs(y1) > kLimit) {
        shape_.reset();
        return nullptr;
    }
    const auto at = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
    Drawing d;
    FillStyle fill;
    fill.color = kYellow;
    d.BeginFill(fill);
    Box(d, at(x0), at(y0), at(x1), at(y1));
    // A box thinner than the ring is filled whole.
    if (x1 - x0 > 2 * kWidth && y1 - y0 > 2 * kWidth) {
        Box(d, at(x0 + kWidth), at(y0 + kWidth), at(x1 - kWidth), at(y1 - kWidth));
    }
    d.EndFill();
    x0_ = x0;
    y0_ = y0;
    x1_ = x1;
    y1_ = y1;
    shape_ = d.Shape();
    return shape_;
}

}  // namespace marlin::swf
