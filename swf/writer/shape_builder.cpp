/*
 * Builds shape definitions from pen commands, plus helpers that make solid, gradient and line
 * styles. MoveTo, LineTo and CurveTo turn absolute twip coordinates into records whose deltas are
 * relative to the pen position (x_, y_). Consecutive style changes fold into one record while
 * lastIsStyle_ holds, and each edge clears it. AddFill and AddLine write into the newest NewStyles
 * record once one exists, otherwise into the shape's initial arrays. Every point passes through
 * Track, and Build turns the tracked extremes into both bounds rectangles.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "swf/writer/swf_writer.h"

namespace marlin::swf::writer {

namespace {

// Longest delta an edge record can hold (17-bit signed fields).
constexpr std::int32_t kMaxEdgeDelta = 65535;

}  // namespace

// The gradient square spans 32768 twips, so scaling by w / 32768 and h / 32768 fits it to the box,
// and the translation moves its centre to the box centre; a 3276.8 twip wide box gives a scale of
// 0.1.
Matrix GradientBox(double x, double y, double w, double h, double rotation) {
    return ScaleRotateTranslate(w / 32768.0, h / 32768.0, rotation, x + w / 2, y + h / 2);
}

namespace {

FillStyle GradientFill(FillType type, const std::vector<GradientStop>& stops, const Matrix& m) {
    FillStyle f;
    f.type = type;
    f.gradient.matrix = m;
    f.gradient.stops = stops;
    return f;
}

}  // namespace

FillStyle SolidFill(Rgba color) {
    FillStyle f;
    f.type = FillType::Solid;
    f.color = color;
    return f;
}

FillStyle LinearGradientFill(const std::vector<GradientStop>& stops, double x, double y, double w,
                             double h, double rotation) {
    return GradientFill(FillType::LinearGradient, stops, GradientBox(x, y, w, h, rotation));
}

FillStyle RadialGradientFill(const std::vector<GradientStop>& stops, double x, double y, double w,
                             double h) {
    return GradientFill(FillType::RadialGradient, stops, GradientBox(x, y, w, h));
}

FillStyle FocalGradientFill(const std::vector<GradientStop>& stops, double x, double y, double w,
                            double h, double focalPoint) {
    FillStyle f = GradientFill(FillType::FocalRadialGradient, stops, GradientBox(x, y, w, h));
    f.gradient.focalPoint = focalPoint;
    return f;
}

LineStyle SolidLine(std::uint16_t widthTwips, Rgba color) {
    LineStyle s;
    s.width = widthTwips;
    s.color = color;
    return s;
}

std::uint32_t ShapeBuilder::AddFill(const FillStyle& fill) {
    // Once NewStyles has run, styles go into that record's arrays and indices restart from 1 for
    // the styles that follow it.
    auto& fills = newStylesRecord_ >= 0 ? shape_.records[newStylesRecord_].newFills : shape_.fills;
    fills.push_back(fill);
    // The count after the push, so indices are 1-based: the first fill added returns 1.
    return static_cast<std::uint32_t>(fills.size());
}

std::uint32_t ShapeBuilder::AddLine(const LineStyle& line) {
    auto& lines = newStylesRecord_ >= 0 ? shape_.records[newStylesRecord_].newLines : shape_.lines;
    lines.push_back(line);
    widestLine_ = std::max(widestLine_, line.width);
    return static_cast<std::uint32_t>(lines.size());
}

ShapeRecord& ShapeBuilder::StyleRecord() {
    // Consecutive style changes share one record, so SetStyles after MoveTo (or the reverse) edits
    // the same record instead of adding another.
    if (!lastIsStyle_) {
        ShapeRecord r;
        r.kind = ShapeRecord::Kind::StyleChange;
        shape_.records.push_back(r);
        lastIsStyle_ = true;
    }
    return shape_.records.back();
}

ShapeBuilder& ShapeBuilder::SetStyles(std::uint32_t fill0, std::uint32_t fill1,
                                      std::uint32_t line) {
    ShapeRecord& r = StyleRecord();
    r.hasFill0 = r.hasFill1 = r.hasLine = true;
    r.fill0 = fill0;
    r.fill1 = fill1;
    r.line = line;
    return *this;
}

ShapeBuilder& ShapeBuilder::NewStyles() {
    // New arrays must come in a record of their own, before the styles that
    // index them are selected.
    lastIsStyle_ = false;
    ShapeRecord& r = StyleRecord();
    r.hasNewStyles = true;
    // Remembered so that later AddFill and AddLine calls target this record.
    newStylesRecord_ = static_cast<int>(shape_.records.size()) - 1;
    lastIsStyle_ = false;  // styles picked next index the new arrays
    return *this;
}

void ShapeBuilder::Track(std::int32_t x, std::int32_t y) {
    if (!anyPoint_) {
        // The first point seeds all four extremes, so later min and max comparisons never include
        // an arbitrary starting value.
        minX_ = maxX_ = x;
        minY_ = maxY_ = y;
        anyPoint_ = true;
        return;
    }
    minX_ = std::min(minX_, x);
    maxX_ = std::max(maxX_, x);
    minY_ = std::min(minY_, y);
    maxY_ = std::max(maxY_, y);
}

ShapeBuilder& ShapeBuilder::MoveTo(std::int32_t x, std::int32_t y) {
    ShapeRecord& r = StyleRecord();
    r.hasMove = true;
    r.moveX = x;
    r.moveY = y;
    x_ = x;
    y_ = y;
    Track(x, y);
    return *this;
}

ShapeBuilder& ShapeBuilder::LineTo(std::int32_t x, std::int32_t y) {
    // Split edges too long for one record.
    while (x != x_ || y != y_) {
        const std::int32_t dx = std::clamp(x - x_, -kMaxEdgeDelta, kMaxEdgeDelta);
        const std::int32_t dy = std::clamp(y - y_, -kMaxEdgeDelta, kMaxEdgeDelta);
        ShapeRecord r;
        r.kind = ShapeRecord::Kind::StraightEdge;
        r.dx = dx;
        r.dy = dy;
        shape_.records.push_back(r);
        x_ += dx;
        y_ += dy;
    }
    lastIsStyle_ = false;
    // Only the end point is tracked, since every split piece lies on the segment between the start
    // and the end.
    Track(x, y);
    return *this;
}

ShapeBuilder& ShapeBuilder::CurveTo(std::int32_t controlX, std::int32_t controlY,
                                    std::int32_t anchorX, std::int32_t anchorY) {
    ShapeRecord r;
    r.kind = ShapeRecord::Kind::CurvedEdge;
    // The control delta is relative to the pen, and the anchor delta is relative to the control
    // point, not to the pen.
    r.dx = controlX - x_;
    r.dy = controlY - y_;
    r.anchorDx = anchorX - controlX;
    r.anchorDy = anchorY - controlY;
    shape_.records.push_back(r);
    lastIsStyle_ = false;
    x_ = anchorX;
    y_ = anchorY;
    // The control point is tracked too, which can make the bounds wider than the curve itself.
    Track(controlX, controlY);
    Track(anchorX, anchorY);
    return *this;
}

ShapeBuilder& ShapeBuilder::Rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    MoveTo(x, y);
    LineTo(x + w, y);
    LineTo(x + w, y + h);
    LineTo(x, y + h);
    LineTo(x, y);
    return *this;
}

ShapeBuilder& ShapeBuilder::Ellipse(std::int32_t cx, std::int32_t cy, std::int32_t rx,
                                    std::int32_t ry) {
    // Eight quadratic arcs stay within a fraction of a twip of the ellipse
    // at any size a test uses.
    constexpr double kPi = 3.14159265358979323846;
    // Placing each control point at radius / cos(pi / 8) on the bisecting angle puts it where the
    // tangents at the arc's two anchors meet on a circle.
    const double k = 1.0 / std::cos(kPi / 8);
    auto at = [&](double angle, double scale, std::int32_t& x, std::int32_t& y) {
        x = cx + static_cast<std::int32_t>(std::lround(rx * scale * std::cos(angle)));
        y = cy + static_cast<std::int32_t>(std::lround(ry * scale * std::sin(angle)));
    };
    std::int32_t x = 0;
    std::int32_t y = 0;
    at(0, 1, x, y);
    MoveTo(x, y);
    for (int i = 0; i < 8; ++i) {
        std::int32_t qx, qy, ax, ay;
        at((i + 0.5) * kPi / 4, k, qx, qy);
        at((i + 1) * kPi / 4, 1, ax, ay);
        // The last anchor reuses angle 0 exactly, so rounding of cos and sin at 2 pi cannot leave
        // the outline a twip open.
        if (i == 7) {
            at(0, 1, ax, ay);
        }
        CurveTo(qx, qy, ax, ay);
    }
    return *this;
}

ShapeBuilder& ShapeBuilder::SetWindingRule(bool nonZero) {
    shape_.usesFillWindingRule = nonZero;
    return *this;
}

ShapeDefinition ShapeBuilder::Build() const {
    ShapeDefinition s = shape_;
    s.version = version_;
    // Half the widest line width, rounded up: a 5-twip line pads each side by 3.
    const std::int32_t pad = (widestLine_ + 1) / 2;
    swf::Rect r;
    if (anyPoint_) {
        r.xMin = minX_ - pad;
        r.xMax = maxX_ + pad;
        r.yMin = minY_ - pad;
        r.yMax = maxY_ + pad;
    }
    s.bounds = r;
    // The edge bounds leave out stroke padding.
    s.edgeBounds = swf::Rect{minX_, maxX_, minY_, maxY_};
    // Only lines in the initial array set this flag; lines added through NewStyles do not.
    s.usesScalingStrokes = !s.lines.empty();
    return s;
}

}  // namespace marlin::swf::writer
