#pragma once
// Strokes turned into outlines for the coverage rasterizer. Each subpath
// becomes closed contours (its left side forwards and its right side
// backwards, with joins and caps) whose nonzero winding covers exactly the
// stroke: the pen's body lies on the same side of every contour edge, so
// where a stroke crosses itself the windings add up and never cancel.
#include <vector>

#include "swf/render/coverage_rasterizer.h"
#include "swf/render/path_flattener.h"
#include "swf/shape.h"

namespace marlin::swf {

struct StrokeStyle {
    double halfWidth = 0.5;  // device pixels
    JoinStyle join = JoinStyle::Round;
    CapStyle startCap = CapStyle::Round;
    CapStyle endCap = CapStyle::Round;
    double miterLimit = 3.0;  // longest miter, in half widths
    double tolerance = 0.25;  // round joins and caps: largest chord error, pixels
    // When set, the stroke is made in another frame (half width and
    // tolerance in its units) and every outline point is mapped to device
    // pixels by this matrix's linear part: a pen that the shape's own
    // uneven scale squeezes along with the shape.
    const Matrix* outlineToDevice = nullptr;
};

class Stroker {
  public:
    void Stroke(const Polyline& line, const StrokeStyle& style, CoverageRasterizer& out);

  private:
    struct Contour;
    void Side(const std::vector<DevicePoint>& points, bool closed, CapStyle farCap, Contour& c);
    void Join(DevicePoint p, DevicePoint da, DevicePoint db, double lengthA, double lengthB,
              Contour& c) const;
    void Cap(DevicePoint p, DevicePoint d, CapStyle cap, Contour& c) const;
    void Arc(DevicePoint centre, DevicePoint fromNormal, double sweep, Contour& c) const;
    void Dot(DevicePoint p, CapStyle cap, Contour& c) const;

    StrokeStyle style_;
    std::vector<DevicePoint> points_, reversed_;
    std::vector<DevicePoint> directions_;
    std::vector<double> lengths_;
};

}  // namespace marlin::swf
