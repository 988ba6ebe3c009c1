#include "swf/render/stroker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marlin::swf {

namespace {

// Points closer than this (pixels, squared) are one point: no direction
// can be read from the step between them.
constexpr double kSamePoint = 1e-12;
// A round join or cap never needs more chords than this for a half turn.
constexpr int kMaxArcChords = 128;

DevicePoint operator+(DevicePoint a, DevicePoint b) {
    return {a.x + b.x, a.y + b.y};
}
DevicePoint operator-(DevicePoint a, DevicePoint b) {
    return {a.x - b.x, a.y - b.y};
}
DevicePoint operator*(double s, DevicePoint a) {
    return {s * a.x, s * a.y};
}
// The left of a direction: a quarter turn from it.
DevicePoint Normal(DevicePoint d) {
    return {-d.y, d.x};
}
double Distance2(DevicePoint a, DevicePoint b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

}  // namespace

// Points of one closed contour, handed to the rasterizer as edges.
struct Stroker::Contour {
    CoverageRasterizer& out;
    const Matrix* map = nullptr;
    DevicePoint first, last;
    bool open = false;
    void To(DevicePoint p) {
        if (map != nullptr) {
            p = DevicePoint{map->a * p.x + map->c * p.y, map->b * p.x + map->d * p.y};
        }
        if (open) {
            out.AddLine(last.x, last.y, p.x, p.y);
        } else {
            first = p;
            open = true;
        }
        last = p;
    }
    void Close() {
        if (open) {
            out.AddLine(last.x, last.y, first.x, first.y);
            open = false;
        }
    }
};

void Stroker::Stroke(const Polyline& line, const StrokeStyle& style, CoverageRasterizer& out) {
    style_ = style;
    points_.clear();
    for (const DevicePoint& p : line.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return;  // no outline can be made of it
        }
        if (points_.empty() || Distance2(p, points_.back()) > kSamePoint) {
            points_.push_back(p);
        }
    }
    bool closed = line.closed;
    if (closed && points_.size() > 1 && Distance2(points_.front(), points_.back()) <= kSamePoint) {
        points_.pop_back();
    }
    Contour contour{out, style_.outlineToDevice, {}, {}, false};
    if (points_.empty() || !(style_.halfWidth > 0)) {
        return;
    }
    if (points_.size() == 1) {
        // A stroke of no length shows its caps, as a dot.
        if (line.points.size() > 1) {
            Dot(points_.front(), style_.startCap, contour);
        }
        return;
    }
    reversed_.assign(points_.rbegin(), points_.rend());
    if (closed) {
        Side(points_, true, style_.endCap, contour);
        contour.Close();
        Side(reversed_, true, style_.startCap, contour);
        contour.Close();
        return;
    }
    // One contour: the left side with the end cap, then the right side
    // backwards with the start cap.
    Side(points_, false, style_.endCap, contour);
    Side(reversed_, false, style_.startCap, contour);
    contour.Close();
}

void Stroker::Side(const std::vector<DevicePoint>& points, bool closed, CapStyle farCap,
                   Contour& c) {
    const std::size_t n = points.size();
    const std::size_t segments = closed ? n : n - 1;
    directions_.resize(segments);
    lengths_.resize(segments);
    for (std::size_t i = 0; i < segments; ++i) {
        const DevicePoint step = points[(i + 1) % n] - points[i];
        const double length = std::hypot(step.x, step.y);
        lengths_[i] = length;
        directions_[i] = (1.0 / length) * step;
    }
    const double h = style_.halfWidth;
    if (closed) {
        for (std::size_t i = 0; i < segments; ++i) {
            const std::size_t next = (i + 1) % segments;
            Join(points[(i + 1) % n], directions_[i], directions_[next], lengths_[i],
                 lengths_[next], c);
        }
        return;
    }
    c.To(points[0] + h * Normal(directions_[0]));
    for (std::size_t i = 1; i + 1 < n; ++i) {
        Join(points[i], directions_[i - 1], directions_[i], lengths_[i - 1], lengths_[i], c);
    }
    c.To(points[n - 1] + h * Normal(directions_[segments - 1]));
    // The far end's cap, over to the other side.
    Cap(points[n - 1], directions_[segments - 1], farCap, c);
}

void Stroker::Join(DevicePoint p, DevicePoint da, DevicePoint db, double lengthA, double lengthB,
                   Contour& c) const {
    const double h = style_.halfWidth;
    const DevicePoint na = Normal(da), nb = Normal(db);
    const double cross = da.x * db.y - da.y * db.x;
    const double dot = da.x * db.x + da.y * db.y;
    const double denominator = 1 + dot;  // twice the squared cosine of half the turn
    if (cross > 0 || (cross == 0 && dot >= 0)) {
        // The inner side of the turn: the two offset lines meet at one
        // point, unless that point lies too far back along a short segment;
        // then the side passes through the centre line (its loop lies inside
        // the stroke, where the winding only grows).
        if (denominator > 1e-9 && h * cross / denominator <= 0.5 * std::min(lengthA, lengthB)) {
            c.To(p + (h / denominator) * (na + nb));
        } else {
            c.To(p + h * na);
            c.To(p);
            c.To(p + h * nb);
        }
        return;
    }
    switch (style_.join) {
        case JoinStyle::Miter:
            if (denominator > 1e-12 && 2 / denominator <= style_.miterLimit * style_.miterLimit) {
                c.To(p + h * na);
                c.To(p + (h / denominator) * (na + nb));
                c.To(p + h * nb);
                return;
            }
            [[fallthrough]];  // too long a point: cut off
        case JoinStyle::Bevel:
            c.To(p + h * na);
            c.To(p + h * nb);
            return;
        case JoinStyle::Round:
            // Round the outside, turning with the path (a U-turn turns
            // forwards, past the corner).
            Arc(p, na, cross == 0 ? -std::numbers::pi : std::atan2(cross, dot), c);
            return;
    }
}

void Stroker::Cap(DevicePoint p, DevicePoint d, CapStyle cap, Contour& c) const {
    const double h = style_.halfWidth;
    const DevicePoint n = Normal(d);
    switch (cap) {
        case CapStyle::None:
            c.To(p - h * n);
            return;
        case CapStyle::Square:
            c.To(p + h * n + h * d);
            c.To(p - h * n + h * d);
            c.To(p - h * n);
            return;
        case CapStyle::Round:
            Arc(p, n, -std::numbers::pi, c);  // a half turn through `d`
            return;
    }
}

void Stroker::Arc(DevicePoint centre, DevicePoint fromNormal, double sweep, Contour& c) const {
    const double h = style_.halfWidth;
    // The widest step whose chord stays within the tolerance of the circle.
    const double maxStep =
        h > style_.tolerance ? 2 * std::acos(1 - style_.tolerance / h) : std::numbers::pi / 2;
    const int chords =
        std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / maxStep)), 1, kMaxArcChords * 2);
    const double start = std::atan2(fromNormal.y, fromNormal.x);
    for (int i = 0; i <= chords; ++i) {
        const double angle = start + sweep * i / chords;
        c.To(DevicePoint{centre.x + h * std::cos(angle), centre.y + h * std::sin(angle)});
    }
}

void Stroker::Dot(DevicePoint p, CapStyle cap, Contour& c) const {
    const double h = style_.halfWidth;
    if (cap == CapStyle::Round) {
        Arc(p, DevicePoint{1, 0}, -2 * std::numbers::pi, c);
    } else if (cap == CapStyle::Square) {
        c.To(DevicePoint{p.x - h, p.y - h});
        c.To(DevicePoint{p.x + h, p.y - h});
        c.To(DevicePoint{p.x + h, p.y + h});
        c.To(DevicePoint{p.x - h, p.y + h});
    }
    c.Close();
}

}  // namespace marlin::swf
