// Gradient fills are painted from a colour table by the renderer's own scan
// converter instead of by Cairo's gradients. Both must give the same colours:
// the reference here draws the same paths with Cairo's gradient patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "swf/render/fill_paint.h"
#include "swf/render/shape_geometry.h"
#include "tests/support/image_compare.h"
#include "tests/swf_render/scene_builder.h"

namespace marlin::swf::test {
namespace {

constexpr int kSize = 100;  // stage and picture, pixels

struct Case {
    const char* name;
    FillType type;
    SpreadMode spread;
    std::vector<GradientStop> stops;
    double focal = 0;
    InterpolationMode interpolation = InterpolationMode::Normal;
    ColorTransform tint;
    int maskFills = 0;  // 0: no mask; 1: one path (a clip); 2: two (a group)
};

// Cairo's own gradient for a fill: the same stops (the ramp as the renderer
// builds it) placed by the fill's matrix. Cairo loses small gradients drawn
// in the file's large units, so the pattern's square is smaller and its
// matrix makes up the difference.
cairo_pattern_t* CairoGradient(const FillStyle& fill, const ColorTransform& cx) {
    constexpr double kGradientHalf = 16384.0, kPatternHalf = 256.0;
    const Gradient& g = fill.gradient;
    cairo_pattern_t* p = nullptr;
    if (fill.type == FillType::LinearGradient) {
        p = cairo_pattern_create_linear(-kPatternHalf, 0, kPatternHalf, 0);
    } else {
        double focal = fill.type == FillType::FocalRadialGradient ? g.focalPoint : 0.0;
        focal = std::fmax(-0.998, std::fmin(0.998, focal));  // as the renderer keeps it
        p = cairo_pattern_create_radial(focal * kPatternHalf, 0, 0, 0, 0, kPatternHalf);
    }
    for (const RampStop& s : BuildRamp(g, cx)) {
        cairo_pattern_add_color_stop_rgba(p, s.offset, s.r, s.g, s.b, s.a);
    }
    cairo_pattern_set_extend(p, g.spread == SpreadMode::Reflect  ? CAIRO_EXTEND_REFLECT
                                : g.spread == SpreadMode::Repeat ? CAIRO_EXTEND_REPEAT
                                                                 : CAIRO_EXTEND_PAD);
    const double k = kGradientHalf / kPatternHalf;
    cairo_matrix_t m;
    cairo_matrix_init(&m, g.matrix.a * k, g.matrix.b * k, g.matrix.c * k, g.matrix.d * k,
                      g.matrix.tx, g.matrix.ty);
    cairo_matrix_invert(&m);
    cairo_pattern_set_matrix(p, &m);
    return p;
}

void SetMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

// The same picture through Cairo's own gradient patterns and clips.
cairo_surface_t* Reference(const ShapeDefinition& shape, const Matrix& place,
                           const ColorTransform& tint, const ShapeDefinition* mask) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cr = cairo_create(s);
    cairo_set_tolerance(cr, 0.25);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const Matrix root{1 / 20.0, 0, 0, 1 / 20.0, 0, 0};
    if (mask != nullptr) {
        const ShapeGeometry geo = BuildShapeGeometry(*mask);
        SetMatrix(cr, root);
        for (const ShapeLayer& layer : geo.layers) {
            layer.path.AppendTo(cr);
        }
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
    }
    const ShapeGeometry geo = BuildShapeGeometry(shape);
    for (const ShapeLayer& layer : geo.layers) {
        SetMatrix(cr, Multiply(root, place));
        cairo_new_path(cr);
        layer.path.AppendTo(cr);
        cairo_set_fill_rule(cr, layer.fillRule);
        cairo_pattern_t* gradient = CairoGradient(*layer.fill, tint);
        cairo_set_source(cr, gradient);
        cairo_fill(cr);
        cairo_pattern_destroy(gradient);
    }
    cairo_destroy(cr);
    return s;
}

TEST(GradientSpan, MatchesCairosOwnGradients) {
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, clearGreen{0, 200, 0, 90};
    ColorTransform tint;
    tint.rMult = 128;
    tint.gAdd = 60;
    tint.aMult = 200;
    auto make = [](const char* name, FillType type, SpreadMode spread,
                   std::vector<GradientStop> stops) {
        Case c;
        c.name = name;
        c.type = type;
        c.spread = spread;
        c.stops = std::move(stops);
        return c;
    };
    std::vector<Case> cases = {
        make("linear pad", FillType::LinearGradient, SpreadMode::Pad, {{0, red}, {255, blue}}),
        make("linear reflect, inner stops", FillType::LinearGradient, SpreadMode::Reflect,
             {{60, red}, {128, clearGreen}, {200, blue}}),
        make("linear repeat, inner stops", FillType::LinearGradient, SpreadMode::Repeat,
             {{40, red}, {220, blue}}),
        make("linear pad, steep last step", FillType::LinearGradient, SpreadMode::Pad,
             {{0, red}, {254, red}, {255, blue}}),
        make("linear light", FillType::LinearGradient, SpreadMode::Pad, {{0, red}, {255, blue}}),
        make("radial pad, translucent", FillType::RadialGradient, SpreadMode::Pad,
             {{0, clearGreen}, {255, red}}),
        make("radial repeat", FillType::RadialGradient, SpreadMode::Repeat,
             {{0, red}, {255, blue}}),
        make("focal reflect", FillType::FocalRadialGradient, SpreadMode::Reflect,
             {{0, red}, {128, clearGreen}, {255, blue}}),
        make("focal on the rim", FillType::FocalRadialGradient, SpreadMode::Pad,
             {{0, red}, {255, blue}}),
        make("tinted", FillType::RadialGradient, SpreadMode::Pad, {{0, red}, {255, blue}}),
        make("under a one-path mask", FillType::LinearGradient, SpreadMode::Reflect,
             {{0, red}, {255, blue}}),
        make("under a two-fill mask", FillType::RadialGradient, SpreadMode::Pad,
             {{0, red}, {255, clearGreen}}),
    };
    cases[4].interpolation = InterpolationMode::Linear;
    cases[7].focal = -0.7;
    cases[8].focal = 1.0;
    cases[9].tint = tint;
    cases[10].maskFills = 1;
    cases[11].maskFills = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(kSize, kSize);
        // The square is smaller than the shape, so the spread mode shows, and
        // the shape covers the whole picture: only colours are compared, not
        // two scan converters' edges.
        FillStyle fill = GradientFill(c.type, ScaleRotate(700.0 / 32768, 500.0 / 32768, 30, 0, 0),
                                      c.stops, c.spread, c.interpolation);
        fill.gradient.focalPoint = static_cast<float>(c.focal);
        ShapeDefinition shape = RectShape(2, -4000, -4000, 8000, 8000, fill);
        scene.Add(shape);
        ShapeDefinition mask;
        mask.id = 1;
        mask.fills = {SolidFill(Rgba{0, 0, 0, 255}), SolidFill(Rgba{0, 0, 0, 255})};
        AddRectEdges(mask.records, 100, 100, 900, 1700, 0, 1, 0);
        if (c.maskFills == 2) {
            AddRectEdges(mask.records, 1300, 300, 500, 900, 0, 2, 0);
        }
        if (c.maskFills > 0) {
            scene.Add(mask);
            scene.Place(1, 1).clipDepth = 3;
        }
        const Matrix place = ScaleRotate(1.0, 1.0, 17, 1000, 1000);
        DisplayObject& obj = scene.Place(2, 2, place);
        obj.colorTransform = c.tint;

        cairo_surface_t* ours = Render(scene, kSize, kSize);
        cairo_surface_t* theirs =
            Reference(shape, place, c.tint, c.maskFills > 0 ? &mask : nullptr);
        // A mask's edge pixels differ as the two scan converters do (Cairo's
        // sampled coverage is up to 15 levels off the exact area): allowed
        // along the mask's outline, about 260 pixels, and nowhere else.
        const marlin::test::ImageTolerance tolerance{2, c.maskFills > 0 ? 300 : 0};
        const auto result = marlin::test::CompareImages(theirs, ours, tolerance);
        EXPECT_TRUE(result.match) << result.message;
        cairo_surface_destroy(ours);
        cairo_surface_destroy(theirs);
    }
}

}  // namespace
}  // namespace marlin::swf::test
