/*
 * Produces an ordinary shape from a morph shape at ratio t by interpolating pairwise: bounds, fill
 * and line styles index by index, and edges in record order. Each edge becomes a quadratic in
 * absolute coordinates, so straight and curved edges can be mixed. The blended positions are
 * rounded and written back as deltas from the rounded output pen. Style changes in the end records
 * are walked in step with the start records so that the end shape's pen moves are picked up.
 */
#include "swf/render/morph_blend.h"

#include <algorithm>
#include <cmath>

namespace marlin::swf {

namespace {

double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

std::uint8_t LerpByte(std::uint8_t a, std::uint8_t b, double t) {
    // Rounds and clamps to 0..255, so the result cannot wrap around a byte.
    return static_cast<std::uint8_t>(std::clamp(std::lround(Lerp(a, b, t)), 0L, 255L));
}

Rgba LerpColor(const Rgba& a, const Rgba& b, double t) {
    return Rgba{LerpByte(a.r, b.r, t), LerpByte(a.g, b.g, t), LerpByte(a.b, b.b, t),
                LerpByte(a.a, b.a, t)};
}

Matrix LerpMatrix(const Matrix& a, const Matrix& b, double t) {
    return Matrix{Lerp(a.a, b.a, t), Lerp(a.b, b.b, t),   Lerp(a.c, b.c, t),
                  Lerp(a.d, b.d, t), Lerp(a.tx, b.tx, t), Lerp(a.ty, b.ty, t)};
}

FillStyle LerpFill(const FillStyle& a, const FillStyle& b, double t) {
    // The type, bitmap and other fields come from the start fill. Gradient stops pair by index,
    // and the list is cut to the shorter of the two.
    FillStyle out = a;
    out.color = LerpColor(a.color, b.color, t);
    out.gradient.matrix = LerpMatrix(a.gradient.matrix, b.gradient.matrix, t);
    out.gradient.focalPoint = Lerp(a.gradient.focalPoint, b.gradient.focalPoint, t);
    const std::size_t stops = std::min(a.gradient.stops.size(), b.gradient.stops.size());
    out.gradient.stops.resize(stops);
    for (std::size_t i = 0; i < stops; ++i) {
        out.gradient.stops[i].ratio =
            LerpByte(a.gradient.stops[i].ratio, b.gradient.stops[i].ratio, t);
        out.gradient.stops[i].color =
            LerpColor(a.gradient.stops[i].color, b.gradient.stops[i].color, t);
    }
    out.bitmapMatrix = LerpMatrix(a.bitmapMatrix, b.bitmapMatrix, t);
    return out;
}

LineStyle LerpLine(const LineStyle& a, const LineStyle& b, double t) {
    LineStyle out = a;
    out.width = static_cast<std::uint16_t>(std::lround(Lerp(a.width, b.width, t)));
    out.color = LerpColor(a.color, b.color, t);
    // A line's fill is blended only when the start line has one.
    if (a.hasFill) {
        out.fill = LerpFill(a.fill, b.fill, t);
    }
    return out;
}

struct Pen {
    double x = 0, y = 0;
};

// An edge as a quadratic curve in absolute twips; a straight edge gets its
// control point halfway, so it blends with a curve.
struct Quad {
    Pen control, anchor;
    bool straight = true;
};

Quad EdgeFrom(const Pen& at, const ShapeRecord& r) {
    Quad q;
    // For a straight edge with the pen at (0, 0) and dx 100, the anchor is (100, 0) and the
    // control point is (50, 0).
    if (r.kind == ShapeRecord::Kind::StraightEdge) {
        q.anchor = Pen{at.x + r.dx, at.y + r.dy};
        q.control = Pen{(at.x + q.anchor.x) / 2, (at.y + q.anchor.y) / 2};
        return q;
    }
    q.straight = false;
    // For a curve, dx/dy lead from the pen to the control point, and anchorDx/anchorDy lead from
    // the control point to the anchor.
    q.control = Pen{at.x + r.dx, at.y + r.dy};
    q.anchor = Pen{q.control.x + r.anchorDx, q.control.y + r.anchorDy};
    return q;
}

std::int32_t Round(double v) {
    // Clamps to ±1e9 before rounding, which keeps the result inside int32 range.
    return static_cast<std::int32_t>(std::lround(std::clamp(v, -1e9, 1e9)));
}

}  // namespace

ShapeDefinition BlendMorph(const MorphShapeDefinition& morph, double t) {
    t = std::clamp(t, 0.0, 1.0);
    ShapeDefinition out;
    out.id = morph.id;
    out.version = morph.version >= 2 ? 4 : 3;
    out.bounds = Rect{Round(Lerp(morph.startBounds.xMin, morph.endBounds.xMin, t)),
                      Round(Lerp(morph.startBounds.xMax, morph.endBounds.xMax, t)),
                      Round(Lerp(morph.startBounds.yMin, morph.endBounds.yMin, t)),
                      Round(Lerp(morph.startBounds.yMax, morph.endBounds.yMax, t))};
    // Styles pair by index, and the extras in the longer list are dropped.
    const std::size_t fills = std::min(morph.startFills.size(), morph.endFills.size());
    for (std::size_t i = 0; i < fills; ++i) {
        out.fills.push_back(LerpFill(morph.startFills[i], morph.endFills[i], t));
    }
    const std::size_t lines = std::min(morph.startLines.size(), morph.endLines.size());
    for (std::size_t i = 0; i < lines; ++i) {
        out.lines.push_back(LerpLine(morph.startLines[i], morph.endLines[i], t));
    }
    // Positions are blended absolutely and rounded once, so rounding never
    // accumulates along a long outline.
    Pen start, end;
    // Tracks the rounded pen of the output, so each written delta is relative to what has actually
    // been emitted.
    std::int32_t outX = 0, outY = 0;
    const std::vector<ShapeRecord>& endRecords = morph.endRecords;
    std::size_t j = 0;
    for (const ShapeRecord& r : morph.startRecords) {
        if (r.kind == ShapeRecord::Kind::StyleChange) {
            ShapeRecord blended = r;
            // A start style change consumes the end's style change only if one comes next, and
            // takes that record's move as the end pen.
            if (j < endRecords.size() && endRecords[j].kind == ShapeRecord::Kind::StyleChange) {
                if (endRecords[j].hasMove) {
                    end = Pen{static_cast<double>(endRecords[j].moveX),
                              static_cast<double>(endRecords[j].moveY)};
                }
                ++j;
            }
            if (r.hasMove) {
                start = Pen{static_cast<double>(r.moveX), static_cast<double>(r.moveY)};
                // The move blends against the end pen, which keeps its last position if the end
                // shape did not move here.
                blended.moveX = Round(Lerp(start.x, end.x, t));
                blended.moveY = Round(Lerp(start.y, end.y, t));
                outX = blended.moveX;
                outY = blended.moveY;
            }
            blended.hasNewStyles = false;  // morph shapes have one set of styles
            blended.newFills.clear();
            blended.newLines.clear();
            out.records.push_back(std::move(blended));
            continue;
        }
        // The end shape may move its pen where the start shape does not.
        while (j < endRecords.size() && endRecords[j].kind == ShapeRecord::Kind::StyleChange) {
            if (endRecords[j].hasMove) {
                end = Pen{static_cast<double>(endRecords[j].moveX),
                          static_cast<double>(endRecords[j].moveY)};
            }
            ++j;
        }
        if (j >= endRecords.size()) {
            break;  // the end shape has fewer edges: the rest cannot blend
        }
        const Quad a = EdgeFrom(start, r);
        // Both pens advance to their unrounded anchors, which keeps the two outlines in step.
        const Quad b = EdgeFrom(end, endRecords[j++]);
        start = a.anchor;
        end = b.anchor;
        ShapeRecord e;
        const std::int32_t ax = Round(Lerp(a.anchor.x, b.anchor.x, t));
        const std::int32_t ay = Round(Lerp(a.anchor.y, b.anchor.y, t));
        // A curve on either side yields a curve. For example, with t = 0.5, anchors (100, 0) and
        // (200, 0) and the output pen at 0, ax = 150 and dx = 150.
        if (a.straight && b.straight) {
            e.kind = ShapeRecord::Kind::StraightEdge;
            e.dx = ax - outX;
            e.dy = ay - outY;
        } else {
            e.kind = ShapeRecord::Kind::CurvedEdge;
            const std::int32_t cx = Round(Lerp(a.control.x, b.control.x, t));
            const std::int32_t cy = Round(Lerp(a.control.y, b.control.y, t));
            e.dx = cx - outX;
            e.dy = cy - outY;
            e.anchorDx = ax - cx;
            e.anchorDy = ay - cy;
        }
        outX = ax;
        outY = ay;
        out.records.push_back(e);
    }
    // Any edges left in the end records after the start records run out are not emitted.
    return out;
}

}  // namespace marlin::swf
