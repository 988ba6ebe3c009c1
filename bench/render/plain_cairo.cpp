/*
 * Draws a scene with Cairo in one pass: the stage is fitted into the target and painted white,
 * then each shape object's edge records become a path. That path is either filled and stroked with
 * a fresh pattern or made into a clip. A mask's clip stays saved until an object beyond its clip
 * depth comes, and characters that are not shapes are skipped.
 */
#include "bench/render/plain_cairo.h"

#include <algorithm>
#include <vector>

namespace marlin::bench {

using namespace swf;

namespace {

// Replaces the current transform, taking a, b, c, d, tx, ty as Cairo's xx, yx, xy, yy, x0, y0.
void SetMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

// The scene's shapes are single closed outlines: one path serves the fill
// and the stroke.
void BuildPath(cairo_t* cr, const ShapeDefinition& s) {
    // Edges are relative, so x and y carry the pen from record to record.
    double x = 0, y = 0;
    cairo_new_path(cr);
    for (const ShapeRecord& r : s.records) {
        switch (r.kind) {
            case ShapeRecord::Kind::StyleChange:
                if (r.hasMove) {
                    x = r.moveX;
                    y = r.moveY;
                    cairo_move_to(cr, x, y);
                }
                break;
            case ShapeRecord::Kind::StraightEdge:
                x += r.dx;
                y += r.dy;
                cairo_line_to(cr, x, y);
                break;
            case ShapeRecord::Kind::CurvedEdge: {
                // The quadratic becomes a cubic whose controls lie two thirds of the way from each
                // end toward its control: (0, 0) via (30, 0) to (30, 30) gives (20, 0) and (30,
                // 10).
                const double cx = x + r.dx, cy = y + r.dy;
                const double ex = cx + r.anchorDx, ey = cy + r.anchorDy;
                cairo_curve_to(cr, x + 2.0 / 3 * (cx - x), y + 2.0 / 3 * (cy - y),
                               ex + 2.0 / 3 * (cx - ex), ey + 2.0 / 3 * (cy - ey), ex, ey);
                x = ex;
                y = ey;
                break;
            }
        }
    }
    cairo_close_path(cr);
}

cairo_pattern_t* MakePattern(const FillStyle& f) {
    if (f.type == FillType::Solid) {
        return cairo_pattern_create_rgba(f.color.r / 255.0, f.color.g / 255.0, f.color.b / 255.0,
                                         f.color.a / 255.0);
    }
    // The gradient matrix maps the 32768-unit gradient square, -16384 to 16384, into shape space.
    const Matrix& g = f.gradient.matrix;
    cairo_pattern_t* p = nullptr;
    if (f.type == FillType::LinearGradient) {
        // The gradient's axis mapped into shape space.
        p = cairo_pattern_create_linear(g.tx - 16384 * g.a, g.ty - 16384 * g.b, g.tx + 16384 * g.a,
                                        g.ty + 16384 * g.b);
    } else {
        // A unit radial pattern; Cairo's pattern matrix maps user space to pattern space, hence
        // the inverse.
        p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        cairo_matrix_t m;
        cairo_matrix_init(&m, g.a * 16384, g.b * 16384, g.c * 16384, g.d * 16384, g.tx, g.ty);
        cairo_matrix_invert(&m);
        cairo_pattern_set_matrix(p, &m);
    }
    for (const GradientStop& s : f.gradient.stops) {
        cairo_pattern_add_color_stop_rgba(p, s.ratio / 255.0, s.color.r / 255.0, s.color.g / 255.0,
                                          s.color.b / 255.0, s.color.a / 255.0);
    }
    return p;
}

}  // namespace

void DrawPlainCairo(const AnimatedScene& scene, cairo_surface_t* target) {
    const int width = cairo_image_surface_get_width(target);
    const int height = cairo_image_surface_get_height(target);
    const double stageW = scene.movie.frameSize.xMax / 20.0;
    const double stageH = scene.movie.frameSize.yMax / 20.0;
    // Twips to pixels, letterboxed: a 640 x 480 stage on a 1280 x 720 surface gets scale 1.5 and
    // an x offset of 160.
    const double scale = std::min(width / stageW, height / stageH);
    const Matrix root{
        scale / 20, 0, 0, scale / 20, (width - stageW * scale) / 2, (height - stageH * scale) / 2};

    cairo_t* cr = cairo_create(target);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    int clipUntil = -1;
    for (const auto& [depth, obj] : scene.stage) {
        // Assumes objects come in rising depth order; the mask's saved state is dropped once
        // depths pass its clip depth.
        if (clipUntil >= 0 && depth > clipUntil) {
            cairo_restore(cr);
            clipUntil = -1;
        }
        const auto* shape = std::get_if<ShapeDefinition>(scene.movie.Find(obj.characterId));
        if (shape == nullptr) {
            continue;
        }
        SetMatrix(cr, Multiply(root, obj.matrix));
        BuildPath(cr, *shape);
        if (obj.clipDepth > 0) {
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_clip(cr);
            clipUntil = obj.clipDepth;
            continue;
        }
        // Needs at least one fill and one line style; the pattern can be destroyed once set,
        // because Cairo holds its own reference.
        cairo_pattern_t* p = MakePattern(shape->fills.front());
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        const LineStyle& line = shape->lines.front();
        cairo_set_source_rgba(cr, line.color.r / 255.0, line.color.g / 255.0, line.color.b / 255.0,
                              line.color.a / 255.0);
        cairo_set_line_width(cr, line.width);  // twips, scaled by the matrix
        cairo_stroke(cr);
    }
    if (clipUntil >= 0) {
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target);
}

}  // namespace marlin::bench
