#pragma once
// Paths mapped into device space with their curves cut into chords, for the
// coverage rasterizer and the stroker.
#include <span>
#include <vector>

#include "swf/geometry.h"
#include "swf/render/shape_geometry.h"

namespace marlin::swf {

struct DevicePoint {
    double x = 0, y = 0;
};

struct Polyline {
    std::vector<DevicePoint> points;
    bool closed = false;  // ends with a close: joined at its start, not capped
};

class PathFlattener {
  public:
    // The subpaths of `path` under `m`, every chord within `tolerance`
    // pixels of its curve. Valid until the next call; the storage is reused,
    // so steady drawing allocates nothing.
    std::span<const Polyline> Flatten(const PathData& path, const Matrix& m, double tolerance);

  private:
    Polyline& NewPolyline(DevicePoint start);
    std::vector<Polyline> polylines_;
    std::size_t used_ = 0;
};

}  // namespace marlin::swf
