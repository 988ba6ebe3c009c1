#pragma once
// A shape's edge records turned into drawable layers, once per character:
// closed fill paths per fill style and stroke paths per line style, in the
// order they are painted (each style group's fills, then its strokes).
#include <cairo.h>

#include <vector>

#include "swf/shape.h"

namespace marlin::swf {

// Axis-aligned box in doubles; empty when xMin > xMax.
struct Box {
    double xMin = 1, yMin = 1, xMax = 0, yMax = 0;
    bool Empty() const { return xMin > xMax || yMin > yMax; }
    void Add(double x, double y);
    void Add(const Box& other);
    bool Intersects(const Box& other) const;
    // Moves every side out by `by` (an empty box stays empty).
    void Grow(double by);
};

// The corners of `box` mapped by `m`, boxed again.
Box TransformBox(const Matrix& m, const Box& box);

// A path in shape coordinates (twips) kept in Cairo's path layout: the
// renderer flattens it for its own scan converter, and handing it to Cairo
// whole (AppendTo) is one cairo_append_path under the current matrix.
class PathData {
  public:
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void Close();
    bool Empty() const { return data_.empty(); }
    const Box& Bounds() const { return bounds_; }
    void AppendTo(cairo_t* cr) const;
    const std::vector<cairo_path_data_t>& Data() const { return data_; }

  private:
    // An element's header: its type and its length with the points that follow.
    void Header(cairo_path_data_type_t type, int length);
    void Point(double x, double y);
    std::vector<cairo_path_data_t> data_;
    Box bounds_;
};

struct ShapeLayer {
    enum class Kind { Fill, Stroke };
    Kind kind = Kind::Fill;
    const FillStyle* fill = nullptr;  // Fill, or a Stroke whose line has a fill
    const LineStyle* line = nullptr;  // Stroke only
    cairo_fill_rule_t fillRule = CAIRO_FILL_RULE_EVEN_ODD;
    PathData path;
};

struct ShapeGeometry {
    std::vector<ShapeLayer> layers;
    Box fillBounds;         // of the fill layers only (what a mask covers)
    Box bounds;             // every layer, strokes' widths not included
    double widestLine = 0;  // twips, for growing `bounds` when culling
};

// Builds the layers. Style pointers point into `shape`, which must outlive
// the result. Edges naming styles that do not exist are drawn for no style.
ShapeGeometry BuildShapeGeometry(const ShapeDefinition& shape);

}  // namespace marlin::swf
