// Composite scenes compared with committed golden pictures. Goldens change
// only on purpose: run with MARLIN_UPDATE_GOLDEN=1 and review the pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "tests/support/image_compare.h"
#include "tests/swf_render/scene_builder.h"

namespace marlin::swf::test {
namespace {

// Falls back to the working directory when MARLIN_SOURCE_DIR is unset; the name "cartoon" gives
// <root>/tests/swf_render/golden/cartoon.png.
std::string GoldenPath(const std::string& name) {
    const char* root = std::getenv("MARLIN_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/tests/swf_render/golden/" + name + ".png";
}

// A circle of eight quadratic curves, drawn clockwise on screen.
void AddCircle(std::vector<ShapeRecord>& records, int cx, int cy, int r, std::uint32_t fill0,
               std::uint32_t fill1, std::uint32_t line) {
    // The path starts at the circle's rightmost point. Angles grow with y pointing down, so the
    // curves go clockwise on screen.
    records.push_back(MoveStyles(cx + r, cy, fill0, fill1, line));
    const double step = std::numbers::pi / 4;
    // Each curve spans 45 degrees. Its control point lies on the middle angle at r / cos(22.5°),
    // where the tangents at the two ends meet, so for r = 500 it sits about 541 units out.
    const double reach = r / std::cos(step / 2);
    // Tracks the previous rounded end point, so each delta starts where the last curve really
    // ended and rounding never drifts.
    double px = cx + r, py = cy;
    for (int k = 0; k < 8; ++k) {
        const double mid = (k + 0.5) * step, end = (k + 1) * step;
        const int ctrlX = static_cast<int>(std::lround(cx + reach * std::cos(mid)));
        const int ctrlY = static_cast<int>(std::lround(cy + reach * std::sin(mid)));
        // The last curve ends exactly on the start point, so the circle closes even after
        // rounding.
        const int endX = k == 7 ? cx + r : static_cast<int>(std::lround(cx + r * std::cos(end)));
        const int endY = k == 7 ? cy : static_cast<int>(std::lround(cy + r * std::sin(end)));
        records.push_back(Curve(ctrlX - static_cast<int>(px), ctrlY - static_cast<int>(py),
                                endX - ctrlX, endY - ctrlY));
        px = endX;
        py = endY;
    }
}

Scene CartoonScene() {
    Scene scene(160, 120);
    // Sky: a vertical linear gradient (the gradient square turned 90 degrees).
    Matrix sky = ScaleRotate(2400.0 / 32768, 2400.0 / 32768, 90, 1600, 1200);
    scene.Add(RectShape(1, 0, 0, 3200, 2400,
                        GradientFill(FillType::LinearGradient, sky,
                                     {{0, Rgba{40, 90, 200, 255}},
                                      {200, Rgba{180, 220, 255, 255}},
                                      {255, Rgba{240, 240, 200, 255}}})));
    // Sun: a focal radial circle with an orange outline.
    ShapeDefinition sun;
    sun.id = 2;
    sun.bounds = Rect{-500, 500, -500, 500};
    FillStyle sunFill =
        GradientFill(FillType::FocalRadialGradient, GradientBox(-500, -500, 1000, 1000),
                     {{0, Rgba{255, 255, 220, 255}}, {255, Rgba{255, 160, 0, 255}}});
    sunFill.gradient.focalPoint = -0.6;
    sun.fills.push_back(sunFill);
    sun.lines.push_back(SolidLine(40, Rgba{200, 80, 0, 255}));
    AddCircle(sun.records, 0, 0, 500, 0, 1, 1);
    scene.Add(sun);
    // House: walls with a miter-joined outline, a roof, and a window hole.
    ShapeDefinition house;
    house.id = 3;
    house.version = 4;
    house.bounds = Rect{0, 1200, -600, 1000};
    house.fills = {SolidFill(Rgba{230, 200, 150, 255}), SolidFill(Rgba{170, 40, 30, 255})};
    LineStyle outline = SolidLine(60, Rgba{30, 20, 10, 255});
    outline.join = JoinStyle::Miter;
    outline.miterLimit = 3;
    house.lines.push_back(outline);
    AddRectEdges(house.records, 0, 0, 1200, 1000, 0, 1, 1);
    // Drawn the same way round with the fills swapped, so the window's inside gets fill 0 and
    // shows through.
    AddRectEdges(house.records, 300, 300, 300, 300, 1, 0, 1);  // window: a hole
    // The roof runs from (-100, 0) up to (600, -600) and back down to (1300, 0), clockwise on
    // screen with fill1 = 2, the red fill, so it overhangs each wall by 100.
    house.records.push_back(MoveStyles(-100, 0, 0, 2, 1));
    house.records.push_back(Edge(700, -600));
    house.records.push_back(Edge(700, 600));
    house.records.push_back(Edge(-1400, 0));
    scene.Add(house);
    // A sprite turning a reflect-gradient square, tinted by its colour transform.
    ShapeDefinition kite =
        RectShape(4, -300, -300, 600, 600,
                  GradientFill(FillType::LinearGradient, GradientBox(-300, -300, 300, 600),
                               {{0, Rgba{0, 120, 0, 255}}, {255, Rgba{250, 250, 0, 200}}},
                               SpreadMode::Reflect));
    kite.lines.push_back(SolidLine(0, Rgba{0, 0, 0, 255}));  // hairline outline
    AddRectEdges(kite.records, -300, -300, 600, 600, 0, 0, 1);
    scene.Add(kite);
    // The sprite definition is empty; its only content is the kite that PlaceIn adds to the placed
    // instance.
    scene.AddSprite(10);
    // Stripes seen through a round window made of two circles (a mask).
    scene.Add(RectShape(5, 0, 0, 1200, 1200,
                        GradientFill(FillType::LinearGradient, GradientBox(0, 0, 200, 200),
                                     {{0, Rgba{255, 255, 255, 255}},
                                      {127, Rgba{255, 0, 120, 255}},
                                      {255, Rgba{255, 255, 255, 255}}},
                                     SpreadMode::Repeat)));
    ShapeDefinition porthole;
    porthole.id = 6;
    porthole.bounds = Rect{0, 1200, 0, 1200};
    porthole.fills = {SolidFill(Rgba{0, 0, 0, 255}), SolidFill(Rgba{0, 0, 0, 255})};
    // The two circles of radius 350, centred 400 apart, overlap between x = 450 and x = 750.
    AddCircle(porthole.records, 400, 600, 350, 0, 1, 0);
    AddCircle(porthole.records, 800, 600, 350, 0, 2, 0);
    scene.Add(porthole);

    scene.Place(1, 1);
    scene.Place(2, 2, Translate(2600, 500));
    scene.Place(3, 3, Translate(300, 1300));
    DisplayObject& sprite = scene.Place(4, 10, ScaleRotate(1.2, 0.8, 20, 2300, 1700));
    sprite.colorTransform.rMult = 300;
    sprite.colorTransform.bAdd = 60;
    // The kite's 30-degree turn is applied inside the sprite, whose own scale, 20-degree turn and
    // colour transform apply on top.
    scene.PlaceIn(sprite, 1, 4, ScaleRotate(1, 1, 30, 0, 0));
    // The porthole at depth 5 clips objects up to depth 6, so only the stripes placed just above
    // it, with the same offset, show through it.
    scene.Place(5, 6, Translate(1800, 200)).clipDepth = 6;
    scene.Place(6, 5, Translate(1800, 200));
    return scene;
}

Scene StrokeScene() {
    Scene scene(160, 120);
    ShapeDefinition s;
    s.id = 1;
    s.version = 4;
    s.bounds = Rect{0, 3200, 0, 2400};
    // Caps: none, square, round on thick horizontal strokes.
    for (CapStyle cap : {CapStyle::None, CapStyle::Square, CapStyle::Round}) {
        LineStyle l = SolidLine(200, Rgba{20, 60, 160, 255});
        l.startCap = l.endCap = cap;
        s.lines.push_back(l);
    }
    // Line styles 1 to 3 follow the cap order above, one stroke each at y = 300, 700 and 1100.
    for (int i = 0; i < 3; ++i) {
        s.records.push_back(
            MoveStyles(400, 300 + i * 400, 0, 0, static_cast<std::uint32_t>(i + 1)));
        s.records.push_back(Edge(1000, 0));
    }
    // A second style group: joins on zigzags, over a linear-RGB bar.
    ShapeRecord group;
    // A new-styles record starts fresh fill and line lists, so indices 1 to 3 below mean the join
    // styles, not the caps.
    group.hasNewStyles = true;
    group.newFills.push_back(GradientFill(FillType::LinearGradient, GradientBox(1800, 0, 1200, 600),
                                          {{0, Rgba{255, 0, 0, 255}}, {255, Rgba{0, 255, 0, 255}}},
                                          SpreadMode::Pad, InterpolationMode::Linear));
    for (JoinStyle join : {JoinStyle::Bevel, JoinStyle::Miter, JoinStyle::Round}) {
        LineStyle l = SolidLine(160, Rgba{0, 0, 0, 200});
        l.join = join;
        l.miterLimit = 4;
        group.newLines.push_back(l);
    }
    s.records.push_back(group);
    AddRectEdges(s.records, 1800, 200, 1200, 300, 0, 1, 0);
    // Four edges of ±250 make a zigzag with three joins per stroke, each line drawn with its own
    // join style.
    for (int i = 0; i < 3; ++i) {
        s.records.push_back(
            MoveStyles(1800, 1100 + i * 400, 0, 0, static_cast<std::uint32_t>(i + 1)));
        s.records.push_back(Edge(300, -250));
        s.records.push_back(Edge(300, 250));
        s.records.push_back(Edge(300, -250));
        s.records.push_back(Edge(300, 250));
    }
    // A stroke filled with a radial gradient (a line style with a fill).
    ShapeRecord third;
    third.hasNewStyles = true;
    LineStyle ring = SolidLine(240, Rgba{0, 0, 0, 255});
    ring.hasFill = true;
    ring.fill = GradientFill(FillType::RadialGradient, GradientBox(300, 1500, 1000, 800),
                             {{0, Rgba{255, 255, 0, 255}}, {255, Rgba{120, 0, 160, 255}}});
    third.newLines.push_back(ring);
    s.records.push_back(third);
    // Fills 0 and 0 leave the circle unfilled; only the gradient-filled ring line is drawn.
    AddCircle(s.records, 800, 1900, 350, 0, 0, 1);
    scene.Add(s);
    scene.Place(1, 1);
    return scene;
}

TEST(RenderSnapshot, CompositeScenesMatchTheirGoldens) {
    struct Case {
        const char* name;
        Scene (*build)();
        int width, height;
    };
    // The wide size shows the stage letterboxed and scaled up.
    for (const Case& c :
         {Case{"cartoon", CartoonScene, 160, 120}, Case{"cartoon_wide", CartoonScene, 320, 180},
          Case{"strokes", StrokeScene, 160, 120}}) {
        SCOPED_TRACE(c.name);
        const Scene scene = c.build();
        // The dark grey background shows wherever nothing covers it, including the bars left by
        // letterboxing at the wide size.
        cairo_surface_t* picture = Render(scene, c.width, c.height, Rgba{60, 60, 60, 255});
        const auto result = marlin::test::CompareWithGolden(picture, GoldenPath(c.name),
                                                            marlin::test::ImageTolerance{3, 8});
        EXPECT_TRUE(result.match) << result.message;
        // Destroyed only after the comparison, because the result is computed from the surface.
        cairo_surface_destroy(picture);
    }
}

}  // namespace
}  // namespace marlin::swf::test
