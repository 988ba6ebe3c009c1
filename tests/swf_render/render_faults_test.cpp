// Faults seen on movies of other test suites, each on a small fixture:
// seams between the fills of one shape, strokes under an uneven scale, and
// gradients whose records repeat a ratio or go backwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "swf/render/fill_paint.h"
#include "swf/render/gradient_span.h"
#include "tests/swf_render/scene_builder.h"

namespace marlin::swf::test {
namespace {

// A 100 x 100 pixel square at (10, 10) cut along its diagonal into two
// fills, on a blue stage.
Scene DiagonalSquare(Rgba first, Rgba second, const Matrix& m) {
    Scene scene(120, 120);
    ShapeDefinition s;
    s.id = 1;
    s.bounds = Rect{200, 2200, 200, 2200};
    s.fills = {SolidFill(first), SolidFill(second)};
    // Outline, clockwise: fill 1 inside the top and right sides, fill 2
    // inside the bottom and left ones...
    s.records.push_back(MoveStyles(200, 200, 0, 1, 0));
    s.records.push_back(Edge(2000, 0));
    s.records.push_back(Edge(0, 2000));
    s.records.push_back(Styles(0, 2, 0));
    s.records.push_back(Edge(-2000, 0));
    s.records.push_back(Edge(0, -2000));
    // ...and the shared diagonal, fill 1 on one side, fill 2 on the other.
    s.records.push_back(MoveStyles(200, 200, 1, 2, 0));
    s.records.push_back(Edge(2000, 2000));
    scene.Add(s);
    scene.Place(1, 1, m);
    return scene;
}

TEST(FillSeams, FillsSharingAnEdgeLeaveNoBackgroundBetweenThem) {
    const Rgba red{255, 0, 0, 255}, green{0, 200, 0, 255}, blue{0, 0, 255, 255};
    for (const Matrix& m : {Matrix{}, ScaleRotate(0.7, 0.9, 13, 300, 100)}) {
        // One colour on both sides: the diagonal must vanish.
        cairo_surface_t* same = Render(DiagonalSquare(red, red, m), 120, 120, blue);
        // Two colours: edge pixels mix them, never the background's blue.
        cairo_surface_t* two = Render(DiagonalSquare(red, green, m), 120, 120, blue);
        int worstSame = 0, worstBlue = 0;
        for (int i = 14; i < 94; ++i) {
            // Along the (transformed) diagonal and a pixel either side.
            const double t = (i - 10 + 0.5) / 100.0;
            const double sx = 10 + 100 * t, sy = 10 + 100 * t;
            const int x = static_cast<int>(m.a * sx + m.c * sy + m.tx / 20);
            const int y = static_cast<int>(m.b * sx + m.d * sy + m.ty / 20);
            for (int dx = -1; dx <= 1; ++dx) {
                const Probe p = PixelAt(same, x + dx, y);
                worstSame = std::max({worstSame, 255 - p.r, p.g, p.b});
                worstBlue = std::max(worstBlue, PixelAt(two, x + dx, y).b);
            }
        }
        EXPECT_LE(worstSame, 3);
        EXPECT_LE(worstBlue, 3);
        cairo_surface_destroy(same);
        cairo_surface_destroy(two);
    }
}

// A 50 x 50 pixel square outline, `width` twips wide, with or without
// scaling its strokes.
Scene Outline(const Matrix& m, std::uint16_t width, bool noScale = false) {
    Scene scene(200, 120);
    ShapeDefinition s;
    s.id = 1;
    s.version = 4;
    s.bounds = Rect{0, 1000, 0, 1000};
    LineStyle line = SolidLine(width, Rgba{0, 0, 0, 255});
    line.noHScale = line.noVScale = noScale;
    s.lines = {line};
    AddRectEdges(s.records, 0, 0, 1000, 1000, 0, 0, 1);
    scene.Add(s);
    scene.Place(1, 1, m);
    return scene;
}

// Ink across the picture along a row or a column: how many pixels of
// black the line lays down there.
double InkAlongRow(cairo_surface_t* s, int y, int x0, int x1) {
    double ink = 0;
    for (int x = x0; x < x1; ++x) {
        ink += (255 - PixelAt(s, x, y).r) / 255.0;
    }
    return ink;
}
double InkAlongColumn(cairo_surface_t* s, int x, int y0, int y1) {
    double ink = 0;
    for (int y = y0; y < y1; ++y) {
        ink += (255 - PixelAt(s, x, y).r) / 255.0;
    }
    return ink;
}

TEST(UnevenScaleStroke, PenIsSqueezedWithTheShapeAndNeverThinnerThanAPixel) {
    // Two pixels wide, the shape stretched 3 times across and halved
    // upright (the outline spans 150 x 25 pixels from (20, 20)).
    cairo_surface_t* stretched = Render(Outline(ScaleRotate(3, 0.5, 0, 400, 400), 40), 200, 120);
    EXPECT_NEAR(InkAlongRow(stretched, 32, 0, 60), 6.0, 0.3);      // left side: 2 px x 3
    EXPECT_NEAR(InkAlongColumn(stretched, 90, 0, 30), 1.0, 0.15);  // top side: 2 px x 0.5
    // Squeezed to a fifth upright (20 x 10 pixels): the top side would be
    // 0.4 pixels; it stays one pixel of ink, the left side is 4 across.
    cairo_surface_t* flat = Render(Outline(ScaleRotate(2, 0.2, 0, 400, 400), 40), 200, 120);
    EXPECT_NEAR(InkAlongColumn(flat, 60, 0, 25), 1.0, 0.15);
    EXPECT_NEAR(InkAlongRow(flat, 25, 0, 40), 4.0, 0.3);
    // A pen that does not scale keeps its width either way.
    cairo_surface_t* fixed = Render(Outline(ScaleRotate(3, 0.5, 0, 400, 400), 40, true), 200, 120);
    EXPECT_NEAR(InkAlongRow(fixed, 32, 0, 60), 2.0, 0.3);
    EXPECT_NEAR(InkAlongColumn(fixed, 90, 0, 30), 2.0, 0.3);
    for (cairo_surface_t* s : {stretched, flat, fixed}) {
        cairo_surface_destroy(s);
    }
}

// The colour a gradient's table holds at a ratio (0..255).
Rgba RampAt(const std::vector<GradientStop>& records, int ratio) {
    FillStyle fill = GradientFill(FillType::LinearGradient, Matrix{}, records);
    GradientTable table;
    EXPECT_TRUE(BuildGradientTable(fill, ColorTransform{}, table));
    const std::uint32_t c = table.colours[static_cast<std::size_t>(ratio) * 8];
    return Rgba{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 24)};
}

TEST(GradientRecords, RepeatedAndBackwardRatiosAreDrawnRecordAfterRecord) {
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
        cyan{0, 255, 255, 255}, yellow{255, 255, 0, 255};
    auto mix = [](Rgba a, Rgba b, double t) {
        auto m = [t](int x, int y) {
            return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
        };
        return Rgba{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
    };
    const struct {
        const char* what;
        std::vector<GradientStop> records;
        int ratio;
        Rgba expected;
    } cases[] = {
        {"rising", {{0, red}, {128, green}, {255, blue}}, 64, mix(red, green, 0.5)},
        // A repeated ratio is a step: the first record up to it, the second
        // one past it, then on towards the next.
        {"repeated, at it", {{0, red}, {128, green}, {128, blue}, {255, yellow}}, 128, green},
        {"repeated, past it", {{0, red}, {128, green}, {128, blue}, {255, yellow}}, 129, blue},
        {"repeated, beyond",
         {{0, red}, {128, green}, {128, blue}, {255, yellow}},
         192,
         mix(blue, yellow, 64.0 / 127)},
        // A record going backwards shows one step, then the ramp runs from
        // it towards the next record.
        {"backwards, at it", {{0, red}, {128, green}, {50, cyan}, {255, blue}}, 129, cyan},
        {"backwards, after it",
         {{0, red}, {128, green}, {50, cyan}, {255, blue}},
         130,
         mix(cyan, blue, 80.0 / 205)},
        // Past the highest ratio: the record after the one that reached it.
        {"falling at the end, before", {{254, red}, {0, blue}, {0, green}}, 254, red},
        {"falling at the end, past", {{254, red}, {0, blue}, {0, green}}, 255, blue},
        {"falling", {{127, red}, {0, green}}, 200, green},
    };
    for (const auto& c : cases) {
        const Rgba got = RampAt(c.records, c.ratio);
        EXPECT_NEAR(got.r, c.expected.r, 1) << c.what;
        EXPECT_NEAR(got.g, c.expected.g, 1) << c.what;
        EXPECT_NEAR(got.b, c.expected.b, 1) << c.what;
    }
}

}  // namespace
}  // namespace marlin::swf::test
