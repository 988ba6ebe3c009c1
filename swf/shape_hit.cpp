/*
 * Tests a point against a shape's fills by walking its records, tracking the current point and the
 * two active fill indices, and feeding every edge, curves as 16 chords, to Crossings. Crossings
 * flips a parity bit per fill each time a rightward ray from the point crosses one of that fill's
 * edges. Each fill index is paired with a style group counter, since new style arrays reuse the
 * same indices for other fills. The point counts as inside when any fill's parity ends odd.
 */
#include "swf/shape_hit.h"

#include <map>
#include <utility>

namespace marlin::swf {

namespace {

// Counts the crossings of a ray going right from the point with each fill's
// edges; a fill holds the point when its count is odd.
class Crossings {
  public:
    Crossings(double x, double y) : x_(x), y_(y) {}

    void Segment(double x0, double y0, double x1, double y1, int group, std::uint32_t fill0,
                 std::uint32_t fill1) {
        // An edge counts only when its ends lie on opposite sides of y >= y_, so a vertex on the
        // ray is counted once and a horizontal edge never.
        if ((y0 >= y_) == (y1 >= y_)) {
            return;
        }
        // Where the edge meets the ray's line; only crossings strictly right of the point count.
        const double at = x0 + (y_ - y0) * (x1 - x0) / (y1 - y0);
        if (x_ >= at) {
            return;
        }
        // An edge with the same fill on both sides flips that fill twice, which cancels.
        if (fill0 != 0) {
            parity_[{group, fill0}] ^= true;
        }
        if (fill1 != 0) {
            parity_[{group, fill1}] ^= true;
        }
    }

    bool Inside() const {
        for (const auto& [fill, odd] : parity_) {
            if (odd) {
                return true;
            }
        }
        return false;
    }

  private:
    double x_, y_;
    std::map<std::pair<int, std::uint32_t>, bool> parity_;
};

}  // namespace

bool ShapeContains(const ShapeDefinition& shape, double x, double y) {
    Crossings crossings(x, y);
    double px = 0, py = 0;
    int group = 0;
    std::uint32_t fill0 = 0, fill1 = 0;
    for (const ShapeRecord& r : shape.records) {
        switch (r.kind) {
            case ShapeRecord::Kind::StyleChange:
                if (r.hasNewStyles) {
                    // Indices from here on refer to the new arrays, so the fills in use drop to
                    // none.
                    ++group;
                    fill0 = fill1 = 0;
                }
                if (r.hasMove) {
                    px = r.moveX;
                    py = r.moveY;
                }
                if (r.hasFill0) {
                    fill0 = r.fill0;
                }
                if (r.hasFill1) {
                    fill1 = r.fill1;
                }
                break;
            case ShapeRecord::Kind::StraightEdge:
                crossings.Segment(px, py, px + r.dx, py + r.dy, group, fill0, fill1);
                px += r.dx;
                py += r.dy;
                break;
            case ShapeRecord::Kind::CurvedEdge: {
                // A few chords are close enough for a hit test.
                const double cx = px + r.dx, cy = py + r.dy;
                const double ax = cx + r.anchorDx, ay = cy + r.anchorDy;
                double lx = px, ly = py;
                constexpr int kSteps = 16;
                // Example: t = 0.5 weights start, control and anchor by 0.25, 0.5 and 0.25.
                for (int i = 1; i <= kSteps; ++i) {
                    const double t = static_cast<double>(i) / kSteps;
                    const double u = 1 - t;
                    const double nx = u * u * px + 2 * u * t * cx + t * t * ax;
                    const double ny = u * u * py + 2 * u * t * cy + t * t * ay;
                    crossings.Segment(lx, ly, nx, ny, group, fill0, fill1);
                    lx = nx;
                    ly = ny;
                }
                px = ax;
                py = ay;
                break;
            }
        }
    }
    return crossings.Inside();
}

}  // namespace marlin::swf
