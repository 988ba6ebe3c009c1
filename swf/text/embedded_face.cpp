/*
 * Presents a font defined in the movie as a FontFace: the constructor maps character codes to
 * glyph indices, metrics come from the font's layout data when it has any, and Outline replays a
 * glyph's shape records into an OutlineSink. A glyph index is a position in the font's glyph list.
 */
#include "swf/text/embedded_face.h"

#include <algorithm>

namespace marlin::swf {

EmbeddedFace::EmbeddedFace(const FontDefinition& font) : font_(font) {
    // Codes are paired with glyphs only up to the shorter of the two lists; for a duplicate code,
    // emplace keeps the first glyph.
    for (std::size_t i = 0; i < font.codes.size() && i < font.glyphs.size(); ++i) {
        glyphOf_.emplace(font.codes[i], static_cast<int>(i));
    }
}

double EmbeddedFace::Ascent() const {
    // Without layout data, the EM square is split 80% above the baseline and 20% below.
    return font_.hasLayout ? font_.ascent : font_.emSquare * 0.8;
}

double EmbeddedFace::Descent() const {
    return font_.hasLayout ? font_.descent : font_.emSquare * 0.2;
}

int EmbeddedFace::Glyph(char32_t c) const {
    // Codes are 16-bit, so characters above 0xFFFF have no glyph.
    const auto it = c > 0xFFFF ? glyphOf_.end() : glyphOf_.find(static_cast<std::uint16_t>(c));
    return it == glyphOf_.end() ? -1 : it->second;
}

double EmbeddedFace::Advance(int glyph) const {
    if (glyph < 0) {
        return 0;
    }
    const auto i = static_cast<std::size_t>(glyph);
    // The advance comes from the advance table first, then from the glyph's bounds, and only then
    // from scanning its outline.
    if (i < font_.advances.size()) {
        return font_.advances[i];
    }
    if (i < font_.glyphBounds.size()) {
        return font_.glyphBounds[i].xMax;
    }
    // No layout: the right-most point of the outline, or a space's width.
    std::int32_t x = 0, right = 0;
    bool any = false;
    if (i < font_.glyphs.size()) {
        for (const ShapeRecord& r : font_.glyphs[i]) {
            if (r.kind == ShapeRecord::Kind::StyleChange) {
                if (r.hasMove) {
                    x = r.moveX;
                }
            } else {
                // Each edge's end point is dx plus anchorDx from the pen; for example, a move to
                // 100 and then an edge with deltas of 50 puts the pen at 150, which becomes the
                // right-most point.
                x += r.dx + r.anchorDx;
            }
            right = any ? std::max(right, x) : x;
            any = true;
        }
    }
    // With an EM square of 1024, a glyph with no outline or none to the right of 0 gets 256.
    return any && right > 0 ? right : font_.emSquare / 4;
}

void EmbeddedFace::Outline(int glyph, OutlineSink& sink) const {
    if (glyph < 0 || static_cast<std::size_t>(glyph) >= font_.glyphs.size()) {
        return;
    }
    // Glyphs use one fill style; every edge bounds it, so the contours
    // filled even-odd are the glyph whichever side the style is named on.
    double x = 0, y = 0;
    bool open = false;
    for (const ShapeRecord& r : font_.glyphs[static_cast<std::size_t>(glyph)]) {
        switch (r.kind) {
            case ShapeRecord::Kind::StyleChange:
                if (r.hasMove) {
                    if (open) {
                        sink.Close();
                    }
                    // Moves are absolute; the edges after them are relative to the pen.
                    x = r.moveX;
                    y = r.moveY;
                    sink.MoveTo(x, y);
                    open = true;
                }
                break;
            case ShapeRecord::Kind::StraightEdge:
                // An edge before any move starts at the current pen, the origin if nothing has
                // moved it yet.
                if (!open) {
                    sink.MoveTo(x, y);
                    open = true;
                }
                x += r.dx;
                y += r.dy;
                sink.LineTo(x, y);
                break;
            case ShapeRecord::Kind::CurvedEdge: {
                if (!open) {
                    sink.MoveTo(x, y);
                    open = true;
                }
                // The control point is relative to the edge's start and the anchor is relative to
                // the control point.
                const double cx = x + r.dx, cy = y + r.dy;
                x = cx + r.anchorDx;
                y = cy + r.anchorDy;
                sink.QuadTo(cx, cy, x, y);
                break;
            }
        }
    }
    if (open) {
        sink.Close();
    }
}

}  // namespace marlin::swf
