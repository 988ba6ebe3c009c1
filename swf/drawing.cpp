/*
 * Turns drawing calls into shape records in def_. Beginning or ending a fill makes the next edge
 * open a new style group, whose style record carries at most the current fill and line. Line
 * changes inside a group append to that record and select the new style by index. Each edge widens
 * a floating-point box of what shows, grown by the line width when stroked. An open fill is closed
 * back to where its outline began on the next MoveTo, BeginFill or EndFill, and each change drops
 * the cached shape so Shape rebuilds it.
 */
#include "swf/drawing.h"

#include <algorithm>
#include <cmath>

namespace marlin::swf {

namespace {

// Edges are stored as offsets from the pen, so callers pass the difference between the end point
// and the pen.
ShapeRecord Straight(std::int32_t dx, std::int32_t dy) {
    ShapeRecord r;
    r.kind = ShapeRecord::Kind::StraightEdge;
    r.dx = dx;
    r.dy = dy;
    return r;
}

// A style change that only selects line style `line`: 0 for none, otherwise a 1-based index into
// the current group's line styles.
ShapeRecord LineChange(std::uint32_t line) {
    ShapeRecord r;
    r.hasLine = true;
    r.line = line;
    return r;
}

// Where a quadratic curve's coordinate turns, when it does between its ends.
std::optional<double> Extreme(double p0, double p1, double p2) {
    // The derivative is zero at t = (p0 - p1) / (p0 - 2 p1 + p2); a zero denominator means the
    // coordinate moves linearly and never turns. Example: 0, 10, 0 gives t = 0.5 and an extreme of
    // 5.
    const double den = p0 - 2 * p1 + p2;
    if (den == 0) {
        return std::nullopt;
    }
    const double t = (p0 - p1) / den;
    // A turn at or beyond the ends adds nothing, because the ends are already in the box.
    if (!(t > 0 && t < 1)) {
        return std::nullopt;
    }
    return (1 - t) * (1 - t) * p0 + 2 * t * (1 - t) * p1 + t * t * p2;
}

}  // namespace

void Drawing::StartGroup() {
    ShapeRecord r;
    r.hasNewStyles = true;
    if (fillOpen_ && fill_) {
        r.newFills.push_back(*fill_);
    }
    if (line_) {
        r.newLines.push_back(*line_);
    }
    r.hasFill0 = r.hasFill1 = r.hasLine = true;
    // Style indices are 1-based, so the one fill or line this record brings is 1, and 0 selects
    // none.
    r.fill1 = r.newFills.empty() ? 0 : 1;
    r.line = r.newLines.empty() ? 0 : 1;
    r.hasMove = true;
    r.moveX = penX_;
    r.moveY = penY_;
    // Later SetLine calls add their styles to this record, so its index is kept.
    groupAt_ = def_.records.size();
    def_.records.push_back(std::move(r));
    needGroup_ = false;
}

void Drawing::Include(double x, double y, double grow) {
    // The first point sets the box to itself, so the zero start values never count.
    if (!any_) {
        x0_ = x1_ = x;
        y0_ = y1_ = y;
        any_ = true;
    }
    x0_ = std::min(x0_, x - grow);
    y0_ = std::min(y0_, y - grow);
    x1_ = std::max(x1_, x + grow);
    y1_ = std::max(y1_, y + grow);
}

void Drawing::AddEdge(const ShapeRecord& edge, std::int32_t x, std::int32_t y, std::int32_t cx,
                      std::int32_t cy) {
    if (needGroup_) {
        StartGroup();
    }
    const bool stroked = line_.has_value();
    // Edges that neither fill nor stroke leave the box alone.
    if ((fillOpen_ && fill_) || stroked) {
        // The player's bounds of a drawn line reach a whole line width out.
        const double grow = stroked ? line_->width : 0.0;
        Include(penX_, penY_, grow);
        Include(x, y, grow);
        if (edge.kind == ShapeRecord::Kind::CurvedEdge) {
            if (auto ex = Extreme(penX_, cx, x)) {
                Include(*ex, y, grow);
                Include(*ex, penY_, grow);
            }
            if (auto ey = Extreme(penY_, cy, y)) {
                Include(x, *ey, grow);
            }
        }
    }
    def_.records.push_back(edge);
    penX_ = x;
    penY_ = y;
    Changed();
}

void Drawing::CloseFill() {
    // Nothing to close when no edge was drawn since the fill began, or when the outline already
    // ends at its start.
    if (needGroup_ || (penX_ == startX_ && penY_ == startY_)) {
        return;
    }
    // The outline closes for the fill only; no stroke is drawn along it.
    const std::uint32_t line = def_.records[groupAt_].newLines.size();
    if (line_) {
        def_.records.push_back(LineChange(0));
    }
    const std::optional<LineStyle> keep = line_;
    // With the line cleared, AddEdge grows the box for the fill only.
    line_.reset();
    AddEdge(Straight(startX_ - penX_, startY_ - penY_), startX_, startY_, 0, 0);
    line_ = keep;
    if (line_) {
        def_.records.push_back(LineChange(line));
    }
}

void Drawing::BeginFill(const FillStyle& fill) {
    if (fillOpen_) {
        CloseFill();
    }
    fill_ = fill;
    fillOpen_ = true;
    // The new fill's outline starts at the pen, and needGroup_ makes the next edge open a group
    // that carries it.
    startX_ = penX_;
    startY_ = penY_;
    needGroup_ = true;
    Changed();
}

void Drawing::EndFill() {
    if (fillOpen_) {
        CloseFill();
        // Strokes drawn afterwards go into a new group without the fill.
        needGroup_ = true;
    }
    fillOpen_ = false;
    fill_.reset();
    Changed();
}

void Drawing::SetLine(const std::optional<LineStyle>& line) {
    line_ = line;
    // Without a group the line is only kept, and StartGroup puts it into the next group's record.
    if (needGroup_) {
        return;
    }
    ShapeRecord& group = def_.records[groupAt_];
    if (line) {
        group.newLines.push_back(*line);
        def_.records.push_back(LineChange(static_cast<std::uint32_t>(group.newLines.size())));
    } else {
        def_.records.push_back(LineChange(0));
    }
    Changed();
}

void Drawing::MoveTo(std::int32_t x, std::int32_t y) {
    if (fillOpen_) {
        CloseFill();
    }
    penX_ = startX_ = x;
    penY_ = startY_ = y;
    // Before a group exists, StartGroup's own move places the first edge, so no record is needed.
    if (!needGroup_) {
        ShapeRecord r;
        r.hasMove = true;
        r.moveX = x;
        r.moveY = y;
        def_.records.push_back(r);
    }
}

void Drawing::LineTo(std::int32_t x, std::int32_t y) {
    AddEdge(Straight(x - penX_, y - penY_), x, y, 0, 0);
}

void Drawing::CurveTo(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y) {
    ShapeRecord r;
    r.kind = ShapeRecord::Kind::CurvedEdge;
    r.dx = cx - penX_;
    r.dy = cy - penY_;
    r.anchorDx = x - cx;
    r.anchorDy = y - cy;
    AddEdge(r, x, y, cx, cy);
}

void Drawing::Clear() {
    *this = Drawing{};
}

std::shared_ptr<const ShapeDefinition> Drawing::Shape() {
    if (!any_) {
        return nullptr;
    }
    // Built once per change and then handed out until Changed drops it.
    if (!shape_) {
        auto shape = std::make_shared<ShapeDefinition>(def_);
        shape->version = 4;
        // A fill still open shows closed.
        if (fillOpen_ && !needGroup_ && (penX_ != startX_ || penY_ != startY_)) {
            // The closing edge goes only into the copy, so def_ stays open for more drawing.
            if (line_) {
                shape->records.push_back(LineChange(0));
            }
            shape->records.push_back(Straight(startX_ - penX_, startY_ - penY_));
        }
        // Rect takes x min, x max, y min, y max, and the box is rounded outward: x from -1.5 to
        // 10.2 becomes -2 to 11.
        shape->bounds = Rect{
            static_cast<std::int32_t>(std::floor(x0_)), static_cast<std::int32_t>(std::ceil(x1_)),
            static_cast<std::int32_t>(std::floor(y0_)), static_cast<std::int32_t>(std::ceil(y1_))};
        shape_ = std::move(shape);
    }
    return shape_;
}

bool Drawing::Bounds(double& x0, double& y0, double& x1, double& y1) const {
    if (!any_) {
        return false;
    }
    x0 = x0_;
    y0 = y0_;
    x1 = x1_;
    y1 = y1_;
    return true;
}

}  // namespace marlin::swf
