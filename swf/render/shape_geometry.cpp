/*
 * Turns a shape's edge records into fill and stroke paths and keeps boxes for culling.
 * BuildShapeGeometry reads the records once with a running pen position. It sends each edge to the
 * fill styles on either side and to the current line style, inside a StyleGroup that each new
 * style list starts. EmitGroup then joins every fill style's edges into closed contours with
 * JoinContours and finishes the stroke paths. Coordinates stay 64-bit integers until they reach a
 * PathData, so joining compares points exactly.
 */
#include "swf/render/shape_geometry.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace marlin::swf {

// The default box has xMin 1 > xMax 0, so the first point replaces those values outright instead
// of being min/maxed against them.
void Box::Add(double x, double y) {
    if (Empty()) {
        xMin = xMax = x;
        yMin = yMax = y;
        return;
    }
    xMin = std::min(xMin, x);
    xMax = std::max(xMax, x);
    yMin = std::min(yMin, y);
    yMax = std::max(yMax, y);
}

// The two corners bound the other box, so adding them is enough; an empty other would pull in its
// inverted sides, hence the early return.
void Box::Add(const Box& other) {
    if (other.Empty()) {
        return;
    }
    Add(other.xMin, other.yMin);
    Add(other.xMax, other.yMax);
}

// Boxes that only touch count as intersecting (<=); an empty box intersects nothing.
bool Box::Intersects(const Box& other) const {
    return !Empty() && !other.Empty() && xMin <= other.xMax && other.xMin <= xMax &&
           yMin <= other.yMax && other.yMin <= yMax;
}

void Box::Grow(double by) {
    if (Empty()) {
        return;
    }
    xMin -= by;
    yMin -= by;
    xMax += by;
    yMax += by;
}

// All four corners are mapped because under rotation or skew any of them can be the extreme; the
// result can be larger than the mapped shape.
Box TransformBox(const Matrix& m, const Box& box) {
    Box out;
    if (box.Empty()) {
        return out;
    }
    for (double x : {box.xMin, box.xMax}) {
        for (double y : {box.yMin, box.yMax}) {
            out.Add(m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty);
        }
    }
    return out;
}

// Every point widens bounds_, curve controls included, so the bounds can reach past the drawn
// curve.
void PathData::Point(double x, double y) {
    cairo_path_data_t p;
    p.point.x = x;
    p.point.y = y;
    data_.push_back(p);
    bounds_.Add(x, y);
}

// `length` counts the header plus its points, as Cairo reads it: 2 for a move or line, 4 for a
// curve, 1 for a close.
void PathData::Header(cairo_path_data_type_t type, int length) {
    cairo_path_data_t h;
    h.header.type = type;
    h.header.length = length;
    data_.push_back(h);
}

void PathData::MoveTo(double x, double y) {
    Header(CAIRO_PATH_MOVE_TO, 2);
    Point(x, y);
}

void PathData::LineTo(double x, double y) {
    Header(CAIRO_PATH_LINE_TO, 2);
    Point(x, y);
}

void PathData::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    Header(CAIRO_PATH_CURVE_TO, 4);
    Point(x1, y1);
    Point(x2, y2);
    Point(x3, y3);
}

void PathData::Close() {
    Header(CAIRO_PATH_CLOSE_PATH, 1);
}

// Wraps data_ in a cairo_path_t so Cairo reads the elements as they are stored; the const_cast is
// needed only because cairo_path_t's data pointer is not const.
void PathData::AppendTo(cairo_t* cr) const {
    if (data_.empty()) {
        return;
    }
    cairo_path_t path;
    path.status = CAIRO_STATUS_SUCCESS;
    path.data = const_cast<cairo_path_data_t*>(data_.data());
    path.num_data = static_cast<int>(data_.size());
    cairo_append_path(cr, &path);
}

namespace {

struct Point {
    std::int64_t x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// x is multiplied by a constant and XORed with y, so two points can share a key; lookups must also
// compare the points.
std::uint64_t Key(const Point& p) {
    return (static_cast<std::uint64_t>(p.x) * 0x9E3779B97F4A7C15ull) ^
           static_cast<std::uint64_t>(p.y);
}

struct Edge {
    Point from, control, to;
    bool curved = false;
    // The same curve walked the other way: ends swap, the control stays.
    Edge Reversed() const { return Edge{to, control, from, curved}; }
};

// Records edges per style of one style group, then turns them into layers.
struct StyleGroup {
    const std::vector<FillStyle>* fills = nullptr;
    const std::vector<LineStyle>* lines = nullptr;
    std::vector<std::vector<Edge>> fillEdges;  // per fill style, region on the right
    std::vector<PathData> strokes;             // per line style
    std::vector<Point> strokeStart;            // where each open stroke path began
    std::vector<Point> strokeEnd;              // and where it last ended
    // Whether that line style's path has a subpath in progress that a following edge may extend.
    std::vector<bool> strokeOpen;

    // Each vector is sized by its style list, so style number n (1-based) is index n - 1.
    StyleGroup(const std::vector<FillStyle>& f, const std::vector<LineStyle>& l)
        : fills(&f),
          lines(&l),
          fillEdges(f.size()),
          strokes(l.size()),
          strokeStart(l.size()),
          strokeEnd(l.size()),
          strokeOpen(l.size(), false) {}
};

// Appends only the segment ending at e.to; the path's current point must already be e.from.
void AddEdgeToPath(PathData& path, const Edge& e) {
    if (!e.curved) {
        path.LineTo(static_cast<double>(e.to.x), static_cast<double>(e.to.y));
        return;
    }
    // A quadratic curve as Cairo's cubic: controls two thirds of the way.
    const double x0 = static_cast<double>(e.from.x), y0 = static_cast<double>(e.from.y);
    const double cx = static_cast<double>(e.control.x), cy = static_cast<double>(e.control.y);
    const double x1 = static_cast<double>(e.to.x), y1 = static_cast<double>(e.to.y);
    // Example: from (0,0), control (30,0), to (30,30) gives controls (20,0) and (30,10).
    path.CurveTo(x0 + 2.0 / 3.0 * (cx - x0), y0 + 2.0 / 3.0 * (cy - y0), x1 + 2.0 / 3.0 * (cx - x1),
                 y1 + 2.0 / 3.0 * (cy - y1), x1, y1);
}

// Joins directed edges end to start into closed contours. Edges arrive in
// any order and direction-consistent, so following the chain from each
// unused edge walks one boundary of the region.
PathData JoinContours(const std::vector<Edge>& edges) {
    PathData path;
    // Unused edges indexed by their start point's key; a taken entry is erased, so each edge is
    // followed at most once.
    std::unordered_multimap<std::uint64_t, std::size_t> byStart;
    byStart.reserve(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        byStart.emplace(Key(edges[i].from), i);
    }
    std::vector<bool> used(edges.size(), false);
    // Returns an unused edge starting exactly at p, or -1; where contours touch, several match and
    // the first in the bucket wins. The used check is needed because an edge that begins a contour
    // is marked used but not erased.
    auto takeFrom = [&](const Point& p) -> std::ptrdiff_t {
        auto [lo, hi] = byStart.equal_range(Key(p));
        for (auto it = lo; it != hi; ++it) {
            if (!used[it->second] && edges[it->second].from == p) {
                const std::size_t index = it->second;
                byStart.erase(it);
                return static_cast<std::ptrdiff_t>(index);
            }
        }
        return -1;
    };
    for (std::size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) {
            continue;
        }
        const Point start = edges[first].from;
        path.MoveTo(static_cast<double>(start.x), static_cast<double>(start.y));
        auto current = static_cast<std::ptrdiff_t>(first);
        // The walk ends on returning to start or when no unused edge leaves the current end;
        // either way Close adds the line back to start.
        while (current >= 0) {
            const Edge& e = edges[static_cast<std::size_t>(current)];
            used[static_cast<std::size_t>(current)] = true;
            AddEdgeToPath(path, e);
            if (e.to == start) {
                break;
            }
            current = takeFrom(e.to);
        }
        path.Close();
    }
    return path;
}

// A stroke path that came back to its start is closed, so its first
// corner is joined rather than capped (unless the style asks not to close).
void FinishStroke(StyleGroup& group, std::size_t i) {
    // Only a subpath in progress is considered, and strokeOpen is cleared afterwards, so a second
    // call closes nothing.
    if (group.strokeOpen[i] && group.strokeEnd[i] == group.strokeStart[i] &&
        !(*group.lines)[i].noClose) {
        group.strokes[i].Close();
    }
    group.strokeOpen[i] = false;
}

// Fill layers come before stroke layers, each in style order; a fill style with no edges or a line
// style that drew nothing makes no layer.
void EmitGroup(StyleGroup& group, bool windingRule, ShapeGeometry& out) {
    for (std::size_t i = 0; i < group.fillEdges.size(); ++i) {
        if (group.fillEdges[i].empty()) {
            continue;
        }
        ShapeLayer layer;
        layer.kind = ShapeLayer::Kind::Fill;
        layer.fill = &(*group.fills)[i];
        layer.fillRule = windingRule ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
        layer.path = JoinContours(group.fillEdges[i]);
        // Only fills widen fillBounds; strokes widen just `bounds`.
        out.fillBounds.Add(layer.path.Bounds());
        out.bounds.Add(layer.path.Bounds());
        out.layers.push_back(std::move(layer));
    }
    for (std::size_t i = 0; i < group.strokes.size(); ++i) {
        // A subpath still in progress is finished before its path is moved out.
        FinishStroke(group, i);
        if (group.strokes[i].Empty()) {
            continue;
        }
        ShapeLayer layer;
        layer.kind = ShapeLayer::Kind::Stroke;
        layer.line = &(*group.lines)[i];
        layer.fill = layer.line->hasFill ? &layer.line->fill : nullptr;
        layer.path = std::move(group.strokes[i]);
        out.bounds.Add(layer.path.Bounds());
        // Kept so callers can grow `bounds` by half a line when culling, since stroke widths are
        // not in the boxes.
        out.widestLine = std::max(out.widestLine, static_cast<double>(layer.line->width));
        out.layers.push_back(std::move(layer));
    }
}

}  // namespace

// The first group uses the shape's own style lists; selections start at 0, meaning no style.
ShapeGeometry BuildShapeGeometry(const ShapeDefinition& shape) {
    ShapeGeometry out;
    const bool winding = shape.usesFillWindingRule;
    std::vector<StyleGroup> groups;
    groups.emplace_back(shape.fills, shape.lines);
    std::uint32_t fill0 = 0, fill1 = 0, line = 0;
    Point pos;
    for (const ShapeRecord& r : shape.records) {
        // Re-read each record because emplace_back can reallocate `groups` and leave an older
        // pointer dangling.
        StyleGroup* group = &groups.back();
        if (r.kind == ShapeRecord::Kind::StyleChange) {
            // New lists start a new group and reset every selection to 0; an earlier group's open
            // strokes are finished later in EmitGroup.
            if (r.hasNewStyles) {
                groups.emplace_back(r.newFills, r.newLines);
                group = &groups.back();
                fill0 = fill1 = line = 0;
            }
            if (r.hasMove) {
                // Moves are absolute; edge deltas below are relative to the pen.
                pos = Point{r.moveX, r.moveY};
            }
            if (r.hasFill0) {
                fill0 = r.fill0;
            }
            if (r.hasFill1) {
                fill1 = r.fill1;
            }
            if (r.hasLine) {
                line = r.line;
            }
            continue;
        }
        Edge e;
        e.from = pos;
        if (r.kind == ShapeRecord::Kind::StraightEdge) {
            e.to = Point{pos.x + r.dx, pos.y + r.dy};
        } else {
            e.curved = true;
            // The control is relative to the pen and the anchor relative to the control: pen
            // (0,0), delta (30,0), anchor delta (0,30) give control (30,0) and end (30,30).
            e.control = Point{pos.x + r.dx, pos.y + r.dy};
            e.to = Point{e.control.x + r.anchorDx, e.control.y + r.anchorDy};
        }
        pos = e.to;
        // fill1 lies to the right of the edge's direction, fill0 to its left:
        // reversing fill0's edges gives every region one orientation.
        if (fill1 > 0 && fill1 <= group->fillEdges.size()) {
            group->fillEdges[fill1 - 1].push_back(e);
        }
        if (fill0 > 0 && fill0 <= group->fillEdges.size()) {
            group->fillEdges[fill0 - 1].push_back(e.Reversed());
        }
        if (line > 0 && line <= group->strokes.size()) {
            const std::size_t i = line - 1;
            PathData& path = group->strokes[i];
            // A new subpath starts when none is open or this edge does not continue from the last
            // end; finishing the old one first lets a return to its start close it.
            if (!group->strokeOpen[i] || !(group->strokeEnd[i] == e.from)) {
                FinishStroke(*group, i);
                path.MoveTo(static_cast<double>(e.from.x), static_cast<double>(e.from.y));
                group->strokeOpen[i] = true;
                group->strokeStart[i] = e.from;
            }
            AddEdgeToPath(path, e);
            group->strokeEnd[i] = e.to;
        }
    }
    for (StyleGroup& group : groups) {
        EmitGroup(group, winding, out);
    }
    return out;
}

}  // namespace marlin::swf
