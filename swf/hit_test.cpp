/*
 * Answers whether a point lies on a shape, a display object, a display list or a button's hit
 * area. ShapeContainsPoint replays the shape records to track the pen position and the current
 * fill styles. It feeds each straight edge, and each curve cut into kCurveSteps straight pieces,
 * to Crossings, which keeps an even-odd parity per style group and fill style. ObjectContainsPoint
 * maps the point into the object's space with Invert, recurses into sprites and buttons through
 * ListContainsPoint and ButtonHitAreaContains, and falls back to bounding boxes for morph shapes
 * and text.
 */
#include "swf/hit_test.h"

#include <map>
#include <utility>

namespace marlin::swf {

namespace {

// Segments a curve is cut into for the crossing count; far finer than a
// pointer needs on any button.
constexpr int kCurveSteps = 8;

// A ray-casting counter: a horizontal ray runs from (px, py) towards larger x, and each edge it
// crosses flips the parity of the fills on either side of that edge.
struct Crossings {
    double px, py;
    // Parity per (style group, fill style): new style arrays start a group.
    std::map<std::pair<int, std::uint32_t>, bool> odd;

    void Edge(double x0, double y0, double x1, double y1, int group, std::uint32_t fill0,
              std::uint32_t fill1) {
        if (fill0 == fill1) {
            return;  // the same fill on both sides changes nothing
        }
        // Half-open in y so a vertex shared by two edges counts once.
        if ((y0 <= py) == (y1 <= py)) {
            return;
        }
        // y0 and y1 differ here, since exactly one of them is at or below py; t is where the edge
        // meets the ray's height.
        const double t = (py - y0) / (y1 - y0);
        // A crossing left of the point is not on the ray and is ignored; a crossing exactly at px
        // counts.
        if (x0 + t * (x1 - x0) < px) {
            return;
        }
        // Fill index 0 is no fill, so it has no parity to track.
        if (fill0 != 0) {
            odd[{group, fill0}] = !odd[{group, fill0}];
        }
        if (fill1 != 0) {
            odd[{group, fill1}] = !odd[{group, fill1}];
        }
    }
    // The point is inside when any fill of any group has an odd crossing count; an empty map means
    // no filled edge was crossed.
    bool Inside() const {
        for (const auto& [key, isOdd] : odd) {
            if (isOdd) {
                return true;
            }
        }
        return false;
    }
};

bool InBox(const Rect& r, double x, double y) {
    // Inclusive on every side, unlike the half-open edge test.
    return x >= r.xMin && x <= r.xMax && y >= r.yMin && y <= r.yMax;
}

}  // namespace

Matrix Invert(const Matrix& m) {
    const double det = m.a * m.d - m.b * m.c;
    // A matrix with a zero determinant (a zero scale, say) has no inverse; the identity returned
    // then tests the untransformed point.
    if (det == 0) {
        return Matrix{};
    }
    Matrix r;
    r.a = m.d / det;
    r.b = -m.b / det;
    r.c = -m.c / det;
    r.d = m.a / det;
    // The translation is the original offset, mapped through the inverted linear part and negated,
    // so applying m and then the result returns each point to itself.
    r.tx = -(r.a * m.tx + r.c * m.ty);
    r.ty = -(r.b * m.tx + r.d * m.ty);
    return r;
}

bool ShapeContainsPoint(const ShapeDefinition& shape, double x, double y) {
    // A cheap rejection by the bounds before every record is walked.
    if (!InBox(shape.bounds, x, y)) {
        return false;
    }
    Crossings c{x, y, {}};
    double cx = 0, cy = 0;
    std::uint32_t fill0 = 0, fill1 = 0;
    int group = 0;
    for (const ShapeRecord& r : shape.records) {
        switch (r.kind) {
            case ShapeRecord::Kind::StyleChange:
                if (r.hasNewStyles) {
                    // A new style array renumbers fills from 1. A fresh group keeps their parities
                    // apart from the same numbers in the earlier array, and both current fills
                    // reset to none.
                    ++group;
                    fill0 = fill1 = 0;
                }
                if (r.hasMove) {
                    cx = r.moveX;
                    cy = r.moveY;
                }
                if (r.hasFill0) {
                    fill0 = r.fill0;
                }
                if (r.hasFill1) {
                    fill1 = r.fill1;
                }
                break;
            case ShapeRecord::Kind::StraightEdge:
                c.Edge(cx, cy, cx + r.dx, cy + r.dy, group, fill0, fill1);
                cx += r.dx;
                cy += r.dy;
                break;
            case ShapeRecord::Kind::CurvedEdge: {
                // The control point is relative to the start, and the anchor is relative to the
                // control point.
                const double qx = cx + r.dx, qy = cy + r.dy;
                const double ex = qx + r.anchorDx, ey = qy + r.anchorDy;
                double lx = cx, ly = cy;
                for (int i = 1; i <= kCurveSteps; ++i) {
                    const double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
                    // The quadratic Bezier point at t; at t = 1 it equals (ex, ey), so the last
                    // piece ends exactly on the anchor.
                    const double nx = u * u * cx + 2 * u * t * qx + t * t * ex;
                    const double ny = u * u * cy + 2 * u * t * qy + t * t * ey;
                    c.Edge(lx, ly, nx, ny, group, fill0, fill1);
                    lx = nx;
                    ly = ny;
                }
                cx = ex;
                cy = ey;
                break;
            }
        }
    }
    return c.Inside();
}

bool ObjectContainsPoint(const Movie& movie, const DisplayObject& object, double x, double y) {
    // Hidden objects and mask layers (a nonzero clipDepth) never take the pointer.
    if (!object.visible || object.clipDepth != 0) {
        return false;
    }
    const Matrix inverse = Invert(object.matrix);
    // The point is mapped into the object's local space in the same form as x' = a*x + c*y + tx.
    const double lx = inverse.a * x + inverse.c * y + inverse.tx;
    const double ly = inverse.b * x + inverse.d * y + inverse.ty;
    if (object.sprite) {
        if (object.sprite->button) {
            return ButtonHitAreaContains(movie, *object.sprite->button, lx, ly);
        }
        return ListContainsPoint(movie, object.sprite->displayList, lx, ly);
    }
    const Character* c = movie.Find(object.characterId);
    if (c == nullptr) {
        return false;
    }
    if (const auto* shape = std::get_if<ShapeDefinition>(c)) {
        return ShapeContainsPoint(*shape, lx, ly);
    }
    if (const auto* morph = std::get_if<MorphShapeDefinition>(c)) {
        // A morph shape is tested by a box only: the start box while ratio is below 32768, the end
        // box from there on.
        return InBox(object.ratio < 32768 ? morph->startBounds : morph->endBounds, lx, ly);
    }
    if (const auto* text = std::get_if<StaticTextDefinition>(c)) {
        return InBox(text->bounds, lx, ly);
    }
    if (const auto* field = std::get_if<EditTextDefinition>(c)) {
        return InBox(field->bounds, lx, ly);
    }
    return false;
}

bool ListContainsPoint(const Movie& movie, const DisplayList& list, double x, double y) {
    // The first object that covers the point answers, so the loop stops there.
    for (const auto& [depth, object] : list) {
        if (ObjectContainsPoint(movie, object, x, y)) {
            return true;
        }
    }
    return false;
}

bool ButtonHitAreaContains(const Movie& movie, const ButtonDefinition& button, double x, double y) {
    for (const ButtonRecord& r : button.records) {
        if (!r.hitTest) {
            continue;
        }
        // A temporary DisplayObject carries the record's character and matrix, so
        // ObjectContainsPoint can test it like a placed object.
        DisplayObject probe;
        probe.characterId = r.characterId;
        probe.matrix = r.matrix;
        const Character* c = movie.Find(r.characterId);
        // A hit area made of a sprite or a button counts by its characters,
        // placed as its first frame places them.
        if (c != nullptr && std::get_if<SpriteDefinition>(c) == nullptr &&
            std::get_if<ButtonDefinition>(c) == nullptr &&
            ObjectContainsPoint(movie, probe, x, y)) {
            return true;
        }
        // A sprite in the hit area is not instantiated. The record's matrix is undone first, and
        // then each character placed by the tags of the sprite's first frame is tested in the
        // sprite's space.
        if (const auto* sprite = c ? std::get_if<SpriteDefinition>(c) : nullptr) {
            const Matrix inverse = Invert(r.matrix);
            const double lx = inverse.a * x + inverse.c * y + inverse.tx;
            const double ly = inverse.b * x + inverse.d * y + inverse.ty;
            if (!sprite->timeline.frames.empty()) {
                for (const ControlTag& tag : sprite->timeline.frames.front().tags) {
                    const auto* place = std::get_if<PlaceObject>(&tag);
                    if (place && place->hasCharacter) {
                        DisplayObject inner;
                        inner.characterId = place->characterId;
                        // A placement without a matrix stands at the sprite's origin.
                        inner.matrix = place->hasMatrix ? place->matrix : Matrix{};
                        if (ObjectContainsPoint(movie, inner, lx, ly)) {
                            return true;
                        }
                    }
                }
            }
        }
    }
    return false;
}

}  // namespace marlin::swf
