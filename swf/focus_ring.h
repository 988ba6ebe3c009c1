#pragma once
// The yellow rectangle the player draws along the box of the clip that has
// the keyboard focus, as a shape in stage twips drawn over everything.
#include <memory>

#include "swf/shape.h"

namespace marlin::swf {

class FocusRing {
  public:
    // The ring along the inside of the box; the same object while the box
    // stays.
    std::shared_ptr<const ShapeDefinition> Around(double x0, double y0, double x1, double y1);

  private:
    double x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
    std::shared_ptr<const ShapeDefinition> shape_;
};

}  // namespace marlin::swf
