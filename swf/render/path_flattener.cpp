/*
 * Turns a Cairo path into device-space polylines: each point goes through the matrix, and each
 * cubic is split into chords close enough for the tolerance. Polyline storage persists across
 * calls. Flatten resets the count of used slots and returns a span over them, which stays valid
 * until the next call.
 */
#include "swf/render/path_flattener.h"

#include <algorithm>
#include <cmath>

namespace marlin::swf {

namespace {

// More chords than this for one curve only come from absurd coordinates.
constexpr int kMaxChords = 1000;

DevicePoint Map(const Matrix& m, const cairo_path_data_t& p) {
    return DevicePoint{m.a * p.point.x + m.c * p.point.y + m.tx,
                       m.b * p.point.x + m.d * p.point.y + m.ty};
}

// A cubic's chords: its second differences bound how far a chord strays
// (at most 3/4 of the larger one over the square of the count).
void AddCubic(std::vector<DevicePoint>& out, DevicePoint p0, DevicePoint p1, DevicePoint p2,
              DevicePoint p3, double tolerance) {
    // These are the second differences of the control points, and the larger of their lengths
    // bounds how far the curve strays from its chords.
    const double ax = p0.x - 2 * p1.x + p2.x, ay = p0.y - 2 * p1.y + p2.y;
    const double bx = p1.x - 2 * p2.x + p3.x, by = p1.y - 2 * p2.y + p3.y;
    const double bend = std::sqrt(std::max(ax * ax + ay * ay, bx * bx + by * by));
    // For example, bend 100 with tolerance 0.25 gives sqrt(300) ≈ 17.3, so 18 chords. A zero
    // tolerance gives a non-finite count and falls back to one chord.
    const double wanted = std::ceil(std::sqrt(0.75 * bend / tolerance));
    const int chords = std::isfinite(wanted)
                           ? std::clamp(static_cast<int>(std::min(wanted, 1e9)), 1, kMaxChords)
                           : 1;
    // p0 is already in the polyline, so points start at i = 1, and the end point is pushed as
    // exactly p3.
    for (int i = 1; i < chords; ++i) {
        const double t = static_cast<double>(i) / chords;
        const double s = 1 - t;
        const double w0 = s * s * s, w1 = 3 * s * s * t, w2 = 3 * s * t * t, w3 = t * t * t;
        out.push_back(DevicePoint{w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x,
                                  w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y});
    }
    out.push_back(p3);
}

}  // namespace

Polyline& PathFlattener::NewPolyline(DevicePoint start) {
    // Slots are reused, and clearing a slot keeps its vector's capacity.
    if (used_ == polylines_.size()) {
        polylines_.emplace_back();
    }
    Polyline& line = polylines_[used_++];
    line.points.clear();
    line.points.push_back(start);
    line.closed = false;
    return line;
}

std::span<const Polyline> PathFlattener::Flatten(const PathData& path, const Matrix& m,
                                                 double tolerance) {
    used_ = 0;
    const std::vector<cairo_path_data_t>& data = path.Data();
    Polyline* current = nullptr;
    DevicePoint start;  // of the current subpath: where a close returns to
    // Each group begins with a header whose length counts the header and its points. A length
    // below 1, or a group that runs past the end, stops the walk.
    for (std::size_t i = 0; i < data.size(); i += static_cast<std::size_t>(data[i].header.length)) {
        const cairo_path_data_t& h = data[i];
        if (h.header.length < 1 || i + static_cast<std::size_t>(h.header.length) > data.size()) {
            break;
        }
        switch (h.header.type) {
            case CAIRO_PATH_MOVE_TO:
                start = Map(m, data[i + 1]);
                current = &NewPolyline(start);
                break;
            case CAIRO_PATH_LINE_TO:
                if (current == nullptr) {
                    current = &NewPolyline(start);  // drawing on after a close
                }
                current->points.push_back(Map(m, data[i + 1]));
                break;
            case CAIRO_PATH_CURVE_TO:
                if (current == nullptr) {
                    current = &NewPolyline(start);
                }
                AddCubic(current->points, current->points.back(), Map(m, data[i + 1]),
                         Map(m, data[i + 2]), Map(m, data[i + 3]), tolerance);
                break;
            case CAIRO_PATH_CLOSE_PATH:
                // Close marks the polyline as closed. A later line or curve then starts a new
                // polyline at the subpath's start.
                if (current != nullptr) {
                    current->closed = true;
                    current = nullptr;
                }
                break;
        }
    }
    return {polylines_.data(), used_};
}

}  // namespace marlin::swf
