#pragma once
// What scripts draw into a clip (beginFill, lineStyle, lineTo, ...): kept
// as a shape of the file's own kind, so the renderer draws it like any
// other shape, below the clip's children.
#include <cstdint>
#include <memory>
#include <optional>

#include "swf/shape.h"

namespace marlin::swf {

class Drawing {
  public:
    // Coordinates are twips in the clip's own space.
    void BeginFill(const FillStyle& fill);
    void EndFill();
    // No line from here on when `line` is empty.
    void SetLine(const std::optional<LineStyle>& line);
    void MoveTo(std::int32_t x, std::int32_t y);
    void LineTo(std::int32_t x, std::int32_t y);
    void CurveTo(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y);
    void Clear();

    // The shape as drawn so far; null when nothing shows. The same object
    // is handed out until the drawing changes.
    std::shared_ptr<const ShapeDefinition> Shape();
    // Box of what shows, strokes' widths included; false when nothing.
    bool Bounds(double& x0, double& y0, double& x1, double& y1) const;

  private:
    void StartGroup();
    void CloseFill();
    void AddEdge(const ShapeRecord& edge, std::int32_t x, std::int32_t y, std::int32_t cx,
                 std::int32_t cy);
    void Include(double x, double y, double grow);
    void Changed() { shape_.reset(); }

    ShapeDefinition def_;
    std::optional<FillStyle> fill_;
    std::optional<LineStyle> line_;
    bool fillOpen_ = false;
    bool needGroup_ = true;    // the next edge starts a new style group
    std::size_t groupAt_ = 0;  // the current group's style record
    std::int32_t penX_ = 0, penY_ = 0;
    std::int32_t startX_ = 0, startY_ = 0;  // where the open fill's outline began
    bool any_ = false;
    double x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
    std::shared_ptr<const ShapeDefinition> shape_;
};

}  // namespace marlin::swf
