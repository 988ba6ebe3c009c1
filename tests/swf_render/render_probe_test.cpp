// Pixel probes whose values follow from the scene by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "tests/support/image_compare.h"
#include "tests/swf_render/scene_builder.h"

namespace marlin::swf::test {
namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// RAII for the rendered surface.
struct Picture {
    explicit Picture(cairo_surface_t* s) : surface(s) {}
    ~Picture() { cairo_surface_destroy(surface); }
    Probe At(int x, int y) const { return PixelAt(surface, x, y); }
    cairo_surface_t* surface;
};

::testing::AssertionResult Near(const Probe& p, int r, int g, int b, int tolerance) {
    if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
        std::abs(p.b - b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << p.r << "," << p.g << "," << p.b << ") expected (" << r << "," << g << ","
           << b << ") within " << tolerance;
}

::testing::AssertionResult Is(const Probe& p, Rgba c) {
    return Near(p, c.r, c.g, c.b, 0);
}

TEST(RenderProbe, SolidRectangleInsideOutsideAndHalfCoveredEdge) {
    Scene scene(100, 100);
    // x from 10.5 px to 50 px, y from 20 px to 70 px.
    scene.Add(RectShape(1, 210, 400, 790, 1000, SolidFill(kRed)));
    scene.Place(1, 1);
    Picture pic(Render(scene, 100, 100));
    EXPECT_TRUE(Is(pic.At(30, 40), kRed));
    EXPECT_TRUE(Is(pic.At(80, 40), kWhite));
    EXPECT_TRUE(Is(pic.At(30, 75), kWhite));
    // Column 10 is half covered: red over white at 50 %.
    EXPECT_TRUE(Near(pic.At(10, 40), 255, 128, 128, 4));
    EXPECT_TRUE(Is(pic.At(9, 40), kWhite));
}

TEST(RenderProbe, LinearGradientMidpointAndEnds) {
    struct Case {
        InterpolationMode mode;
        int mid;  // the colour halfway, both channels equal
    };
    // Halfway between black and white is 127.5 in sRGB, and 0.5 in linear
    // light, which is 187.5 in sRGB.
    for (const Case c :
         {Case{InterpolationMode::Normal, 128}, Case{InterpolationMode::Linear, 188}}) {
        Scene scene(100, 100);
        scene.Add(RectShape(1, 0, 0, 2000, 2000,
                            GradientFill(FillType::LinearGradient, GradientBox(0, 0, 2000, 2000),
                                         {{0, kBlack}, {255, kWhite}}, SpreadMode::Pad, c.mode)));
        scene.Place(1, 1);
        Picture pic(Render(scene, 100, 100));
        const Probe left = pic.At(49, 50), right = pic.At(50, 50);
        const Probe mid{(left.r + right.r) / 2, (left.g + right.g) / 2, (left.b + right.b) / 2,
                        255};
        EXPECT_TRUE(Near(mid, c.mid, c.mid, c.mid, 3)) << static_cast<int>(c.mode);
        EXPECT_TRUE(Near(pic.At(0, 50), 1, 1, 1, 3));
        EXPECT_TRUE(Near(pic.At(99, 50), 254, 254, 254, 3));
    }
}

TEST(RenderProbe, GradientSpreadBeyondTheSquare) {
    // Pixel 62 lies at t = 1.25 of a gradient spanning the left half, and
    // at t = 0.25 of its sixth period when the gradient is 10 px wide.
    struct Case {
        SpreadMode spread;
        int widthTwips;
        int value;
    };
    for (const Case c : {Case{SpreadMode::Pad, 1000, 255}, Case{SpreadMode::Repeat, 1000, 64},
                         Case{SpreadMode::Reflect, 1000, 191}, Case{SpreadMode::Repeat, 200, 64}}) {
        Scene scene(100, 100);
        scene.Add(
            RectShape(1, 0, 0, 2000, 2000,
                      GradientFill(FillType::LinearGradient, GradientBox(0, 0, c.widthTwips, 2000),
                                   {{0, kBlack}, {255, kWhite}}, c.spread)));
        scene.Place(1, 1);
        Picture pic(Render(scene, 100, 100));
        EXPECT_TRUE(Near(pic.At(62, 50), c.value, c.value, c.value, 4))
            << "spread " << static_cast<int>(c.spread) << " width " << c.widthTwips;
    }
}

TEST(RenderProbe, GradientStopsThatDoNotRiseOrAreMissing) {
    // A stop whose ratio does not rise above the ones before it is never
    // reached; past the highest ratio the ramp shows the last stop; a
    // gradient without stops is black.
    struct Case {
        const char* name;
        std::vector<GradientStop> stops;
        Rgba left, right;  // pixels 25 and 75 of a gradient across the stage
    };
    const Case cases[] = {
        {"falling ratio", {{127, kRed}, {0, kGreen}}, kRed, kGreen},
        {"pushed past the end", {{254, kRed}, {0, kBlue}, {0, kGreen}}, kRed, kRed},
        {"no stops", {}, kBlack, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(100, 100);
        scene.Add(RectShape(
            1, 0, 0, 2000, 2000,
            GradientFill(FillType::LinearGradient, GradientBox(0, 0, 2000, 2000), c.stops)));
        scene.Place(1, 1);
        Picture pic(Render(scene, 100, 100));
        EXPECT_TRUE(Is(pic.At(25, 50), c.left));
        EXPECT_TRUE(Is(pic.At(75, 50), c.right));
    }
}

TEST(RenderProbe, RadialGradientCentreRimAndPad) {
    // Centre (50, 50) px, radius 40 px, red at the centre to blue at the rim.
    Scene scene(100, 100);
    scene.Add(RectShape(1, 0, 0, 2000, 2000,
                        GradientFill(FillType::RadialGradient, GradientBox(200, 200, 1600, 1600),
                                     {{0, kRed}, {255, kBlue}})));
    scene.Place(1, 1);
    Picture pic(Render(scene, 100, 100));
    EXPECT_TRUE(Near(pic.At(50, 50), 255, 0, 0, 6));
    EXPECT_TRUE(Near(pic.At(70, 50), 127, 0, 128, 4));  // 20 px out: halfway
    EXPECT_TRUE(Near(pic.At(50, 89), 3, 0, 252, 6));    // just inside the rim
    EXPECT_TRUE(Is(pic.At(95, 50), kBlue));             // beyond it: padded
    EXPECT_TRUE(Is(pic.At(2, 2), kBlue));
}

TEST(RenderProbe, FocalRadialGradientPeaksAtItsFocus) {
    Scene scene(100, 100);
    FillStyle fill = GradientFill(FillType::FocalRadialGradient, GradientBox(200, 200, 1600, 1600),
                                  {{0, kRed}, {255, kBlue}});
    fill.gradient.focalPoint = 0.5;  // 20 px right of the centre
    scene.Add(RectShape(1, 0, 0, 2000, 2000, fill));
    scene.Place(1, 1);
    Picture pic(Render(scene, 100, 100));
    EXPECT_TRUE(Near(pic.At(70, 50), 255, 0, 0, 8));
    // Halfway from the focus to the left rim (x = 10 px) is x = 40 px.
    EXPECT_TRUE(Near(pic.At(40, 50), 127, 0, 128, 6));
}

// A ring: outer square 10..90 px, inner square 40..60 px. The inner edges
// have the fill on the other side, so the middle must stay empty.
ShapeDefinition Ring(bool winding, bool innerCounterClockwise, bool shuffled) {
    ShapeDefinition s;
    s.id = 1;
    s.version = 4;
    s.usesFillWindingRule = winding;
    s.bounds = Rect{200, 1800, 200, 1800};
    s.fills.push_back(SolidFill(kRed));
    std::vector<ShapeRecord> inner;
    if (innerCounterClockwise) {
        inner.push_back(MoveStyles(800, 800, 0, 1, 0));
        inner.push_back(Edge(0, 400));
        inner.push_back(Edge(400, 0));
        inner.push_back(Edge(0, -400));
        inner.push_back(Edge(-400, 0));
    } else {
        AddRectEdges(inner, 800, 800, 400, 400, 1, 0, 0);
    }
    std::vector<ShapeRecord> outer;
    AddRectEdges(outer, 200, 200, 1600, 1600, 0, 1, 0);
    if (shuffled) {
        // Edges in no useful order: each needs a move to its start.
        const std::uint32_t f0 = innerCounterClockwise ? 0 : 1, f1 = 1 - f0;
        s.records = {MoveStyles(1800, 200, 0, 1, 0),
                     Edge(0, 1600),
                     inner[0],
                     inner[1],
                     inner[2],
                     MoveStyles(200, 1800, 0, 1, 0),
                     Edge(0, -1600),
                     MoveStyles(1200, 1200, f0, f1, 0),
                     inner[3],
                     inner[4],
                     MoveStyles(200, 200, 0, 1, 0),
                     Edge(1600, 0),
                     MoveTo(1800, 1800),
                     Edge(-1600, 0)};
    } else {
        s.records = outer;
        s.records.insert(s.records.end(), inner.begin(), inner.end());
    }
    return s;
}

TEST(RenderProbe, HoleStaysEmpty) {
    struct Case {
        bool winding, ccw, shuffled;
    };
    for (const Case c :
         {Case{false, false, false}, Case{true, false, false}, Case{true, true, false},
          Case{false, false, true}, Case{true, true, true}}) {
        Scene scene(100, 100);
        scene.Add(Ring(c.winding, c.ccw, c.shuffled));
        scene.Place(1, 1);
        Picture pic(Render(scene, 100, 100));
        SCOPED_TRACE(::testing::Message()
                     << "winding " << c.winding << " ccw " << c.ccw << " shuffled " << c.shuffled);
        EXPECT_TRUE(Is(pic.At(50, 50), kWhite));
        EXPECT_TRUE(Is(pic.At(20, 50), kRed));
        EXPECT_TRUE(Is(pic.At(50, 80), kRed));
        EXPECT_TRUE(Is(pic.At(95, 50), kWhite));
    }
}

TEST(RenderProbe, SharedEdgeSeparatesTwoFills) {
    // A red square with a half-transparent blue square inside: the inner
    // edges have red outside (fill0) and blue inside (fill1). The blue must
    // lie over the background, not over red.
    ShapeDefinition s;
    s.id = 1;
    s.bounds = Rect{200, 1800, 200, 1800};
    s.fills = {SolidFill(kRed), SolidFill(Rgba{0, 0, 255, 128})};
    AddRectEdges(s.records, 200, 200, 1600, 1600, 0, 1, 0);
    AddRectEdges(s.records, 800, 800, 400, 400, 1, 2, 0);
    Scene scene(100, 100);
    scene.Add(s);
    scene.Place(1, 1);
    Picture pic(Render(scene, 100, 100));
    EXPECT_TRUE(Near(pic.At(50, 50), 127, 127, 255, 2));
    EXPECT_TRUE(Is(pic.At(20, 50), kRed));
}

TEST(RenderProbe, MaskShowsOnlyTheMaskedArea) {
    struct Case {
        const char* name;
        bool twoFillMask;  // mask with two separate fills: their union
        bool nested;       // a second mask inside a masked sprite
    };
    for (const Case c : {Case{"one path", false, false}, Case{"two fills", true, false},
                         Case{"nested in a sprite", false, true}}) {
        SCOPED_TRACE(c.name);
        Scene scene(100, 100);
        ShapeDefinition mask;
        mask.id = 1;
        mask.bounds = Rect{0, 2000, 0, 2000};
        if (c.twoFillMask) {
            mask.fills = {SolidFill(kBlack), SolidFill(kBlack)};
            AddRectEdges(mask.records, 0, 0, 600, 2000, 0, 1, 0);     // x 0..30 px
            AddRectEdges(mask.records, 1400, 0, 600, 2000, 0, 2, 0);  // x 70..100 px
        } else {
            mask.fills = {SolidFill(kBlack)};
            AddRectEdges(mask.records, 0, 0, 1000, 2000, 0, 1, 0);  // left half
        }
        scene.Add(mask);
        scene.Add(RectShape(2, 0, 0, 2000, 2000, SolidFill(kGreen)));
        scene.Add(RectShape(3, 1200, 0, 600, 400, SolidFill(kBlue)));  // x 60..90, y 0..20
        scene.Add(RectShape(4, 0, 0, 2000, 1000, SolidFill(kBlack)));  // top half
        scene.Place(1, 1).clipDepth = 2;
        if (c.nested) {
            scene.AddSprite(10);
            DisplayObject& sprite = scene.Place(2, 10);
            scene.PlaceIn(sprite, 1, 4).clipDepth = 5;
            scene.PlaceIn(sprite, 2, 2);
        } else {
            scene.Place(2, 2);
        }
        scene.Place(3, 3);  // above the mask's depths: drawn whole
        Picture pic(Render(scene, 100, 100));
        EXPECT_TRUE(Is(pic.At(75, 10), kBlue));
        if (c.twoFillMask) {
            EXPECT_TRUE(Is(pic.At(15, 50), kGreen));
            EXPECT_TRUE(Is(pic.At(50, 50), kWhite));
            EXPECT_TRUE(Is(pic.At(85, 50), kGreen));
        } else if (c.nested) {
            EXPECT_TRUE(Is(pic.At(25, 25), kGreen));
            EXPECT_TRUE(Is(pic.At(25, 75), kWhite));
            EXPECT_TRUE(Is(pic.At(75, 30), kWhite));
        } else {
            EXPECT_TRUE(Is(pic.At(25, 50), kGreen));
            EXPECT_TRUE(Is(pic.At(75, 50), kWhite));
        }
    }
}

TEST(RenderProbe, MaskInsideAnotherMasksRangeStaysClippedByIt) {
    // Mask A (x 0..50 px) covers depth 2; mask B at depth 2 (x 25..75 px)
    // covers up to depth 4. B is clipped by A, and so is what B masks,
    // even at depth 4, beyond A's own range.
    Scene scene(100, 100);
    scene.Add(RectShape(1, 0, 0, 1000, 2000, SolidFill(kBlack)));
    scene.Add(RectShape(2, 500, 0, 1000, 2000, SolidFill(kBlack)));
    scene.Add(RectShape(3, 0, 0, 2000, 2000, SolidFill(kBlue)));
    scene.Place(1, 1).clipDepth = 2;
    scene.Place(2, 2).clipDepth = 4;
    scene.Place(4, 3);
    Picture pic(Render(scene, 100, 100));
    EXPECT_TRUE(Is(pic.At(15, 50), kWhite));
    EXPECT_TRUE(Is(pic.At(40, 50), kBlue));
    EXPECT_TRUE(Is(pic.At(60, 50), kWhite));
}

TEST(RenderProbe, ColourTransformsMultiplyAddAndNest) {
    Scene scene(100, 100);
    scene.Add(RectShape(1, 0, 0, 600, 2000, SolidFill(Rgba{200, 100, 50, 255})));
    scene.AddSprite(10);
    // x 0..30 px: one transform.
    ColorTransform& single = scene.Place(1, 1).colorTransform;
    single.rMult = 128;
    single.bMult = 0;
    single.rAdd = 10;
    single.gAdd = -20;
    single.bAdd = 30;
    // x 35..65 px: the sprite halves red, the shape inside adds 20 first.
    DisplayObject& sprite = scene.Place(2, 10, Translate(700, 0));
    sprite.colorTransform.rMult = 128;
    scene.PlaceIn(sprite, 1, 1).colorTransform.rAdd = 20;
    // x 70..100 px: alpha halved over white.
    scene.Place(3, 1, Translate(1400, 0)).colorTransform.aMult = 128;
    Picture pic(Render(scene, 100, 100));
    EXPECT_TRUE(Is(pic.At(15, 50), Rgba{110, 80, 30, 255}));
    EXPECT_TRUE(Is(pic.At(50, 50), Rgba{110, 100, 50, 255}));
    EXPECT_TRUE(Near(pic.At(85, 50), 227, 177, 152, 2));
}

TEST(RenderProbe, ColourTransformTintsGradientStopsPerInstance) {
    // One gradient shape placed twice: plain, and with red turned to
    // green. Each instance shows its own colours, in either order.
    Scene scene(100, 100);
    scene.Add(RectShape(1, 0, 0, 800, 2000,
                        GradientFill(FillType::LinearGradient, GradientBox(0, 0, 800, 2000),
                                     {{0, kRed}, {255, Rgba{255, 0, 0, 255}}})));
    scene.Place(1, 1);
    ColorTransform& tint = scene.Place(2, 1, Translate(1000, 0)).colorTransform;
    tint.rMult = 0;
    tint.gAdd = 255;
    scene.Place(3, 1, Translate(500, 0));
    CairoRenderer renderer;
    for (int pass = 0; pass < 2; ++pass) {
        Picture pic(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100));
        renderer.RenderFrame(scene.movie, scene.stage, kWhite, pic.surface);
        EXPECT_TRUE(Is(pic.At(10, 50), kRed));
        EXPECT_TRUE(Is(pic.At(85, 50), kGreen));
        EXPECT_TRUE(Is(pic.At(40, 50), kRed));
    }
}

TEST(RenderProbe, NestedSpriteMatricesCompose) {
    Scene scene(100, 100);
    scene.Add(RectShape(1, 0, 0, 200, 200, SolidFill(kRed)));  // 10 x 10 px
    scene.AddSprite(10);
    // Sprite scaled twice and moved right 20 px; the shape inside moves
    // down 15 px of sprite space: the square lands at x 20..40, y 30..50.
    DisplayObject& sprite = scene.Place(1, 10, ScaleRotate(2, 2, 0, 400, 0));
    scene.PlaceIn(sprite, 1, 1, Translate(0, 300));
    Picture pic(Render(scene, 100, 100));
    EXPECT_TRUE(Is(pic.At(30, 40), kRed));
    EXPECT_TRUE(Is(pic.At(38, 48), kRed));
    EXPECT_TRUE(Is(pic.At(15, 40), kWhite));
    EXPECT_TRUE(Is(pic.At(30, 25), kWhite));
    EXPECT_TRUE(Is(pic.At(45, 40), kWhite));
}

TEST(RenderProbe, StrokeWidthFollowsScaleUnlessNoScale) {
    struct Case {
        const char* name;
        std::uint16_t width;  // twips
        double scale;
        bool noScale;
        int inside, outside;  // rows, probed at x = 50
    };
    // A horizontal line through y = 50.5 px of the stage; row r mirrors
    // row 100 - r.
    for (const Case c : {Case{"hairline scaled 4x", 0, 4, false, 50, 48},
                         Case{"10 px scaled 2x", 200, 2, false, 42, 38},
                         Case{"10 px no-scale", 200, 2, true, 48, 43}}) {
        SCOPED_TRACE(c.name);
        ShapeDefinition s;
        s.id = 1;
        s.bounds = Rect{0, 800, 0, 0};
        LineStyle line = SolidLine(c.width, kBlack);
        line.noHScale = line.noVScale = c.noScale;
        s.lines.push_back(line);
        s.records = {MoveStyles(0, 0, 0, 0, 1), Edge(800, 0)};
        Scene scene(100, 100);
        scene.Add(s);
        scene.Place(1, 1, ScaleRotate(c.scale, c.scale, 0, 200, 1010));
        Picture pic(Render(scene, 100, 100));
        EXPECT_TRUE(Is(pic.At(50, c.inside), kBlack));
        EXPECT_TRUE(Is(pic.At(50, 100 - c.inside), kBlack));
        EXPECT_TRUE(Is(pic.At(50, c.outside), kWhite));
        EXPECT_TRUE(Is(pic.At(50, 100 - c.outside), kWhite));
    }
}

TEST(RenderProbe, ShowAllLetterboxesOnTheBackground) {
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> background, stage;
    };
    // A 4:3 stage (400 x 300) in a 16:9 target: 240 x 180 centred, bars of
    // 40 px left and right. In a tall target the bars are above and below.
    const Case cases[] = {
        {320,
         180,
         {{20, 90}, {300, 90}, {39, 0}, {280, 179}},
         {{41, 90}, {278, 90}, {160, 0}, {160, 179}}},
        {100, 200, {{50, 30}, {50, 170}}, {{50, 64}, {50, 136}, {0, 100}, {99, 100}}},
    };
    const Rgba background{10, 20, 30, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        Scene scene(400, 300);
        scene.Add(RectShape(1, 0, 0, 8000, 6000, SolidFill(kRed)));
        scene.Place(1, 1);
        Picture pic(Render(scene, c.width, c.height, background));
        for (auto [x, y] : c.background) {
            EXPECT_TRUE(Is(pic.At(x, y), background)) << x << "," << y;
        }
        for (auto [x, y] : c.stage) {
            EXPECT_TRUE(Is(pic.At(x, y), kRed)) << x << "," << y;
        }
    }
}

TEST(RenderProbe, RendererDoesNotReuseAnotherMoviesShapes) {
    // Two movies with a character of the same id: the cached paths and
    // styles of the first must not be drawn for the second.
    Scene first(100, 100), second(100, 100);
    first.Add(RectShape(1, 0, 0, 1000, 1000, SolidFill(kRed)));
    first.Place(1, 1);
    second.Add(RectShape(1, 1000, 1000, 1000, 1000, SolidFill(kBlue)));
    second.Place(1, 1);
    CairoRenderer renderer;
    Picture a(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100));
    Picture b(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100));
    renderer.RenderFrame(first.movie, first.stage, kWhite, a.surface);
    renderer.RenderFrame(second.movie, second.stage, kWhite, b.surface);
    EXPECT_TRUE(Is(a.At(25, 25), kRed));
    EXPECT_TRUE(Is(b.At(25, 25), kWhite));
    EXPECT_TRUE(Is(b.At(75, 75), kBlue));
}

}  // namespace
}  // namespace marlin::swf::test

namespace marlin::swf::test {
namespace {

TEST(RenderFrames, KeptBackgroundGivesTheSamePictureAsDrawingAfresh) {
    // A still background under a moving square; in frame 3 the background
    // itself changes colour, in frame 4 a new object joins it underneath.
    // Each frame from one renderer must equal the frame drawn from nothing.
    Scene scene(100, 100);
    scene.Add(RectShape(1, 0, 0, 2000, 2000,
                        GradientFill(FillType::LinearGradient, GradientBox(0, 0, 2000, 2000),
                                     {{0, kBlue}, {255, kWhite}})));
    scene.Add(RectShape(2, 0, 0, 300, 300, SolidFill(kRed)));
    scene.Add(RectShape(3, 1500, 1500, 400, 400, SolidFill(kGreen)));
    scene.Place(1, 1);
    DisplayObject& square = scene.Place(5, 2);
    CairoRenderer renderer;
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        square.matrix = Translate(200.0 * frame, 100.0 * frame);
        if (frame == 3) {
            scene.stage[1].colorTransform.gMult = 0;
        }
        if (frame == 4) {
            scene.Place(2, 3);
        }
        cairo_surface_t* kept = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
        renderer.RenderFrame(scene.movie, scene.stage, Rgba{255, 255, 255, 255}, kept);
        cairo_surface_t* fresh = Render(scene, 100, 100);
        const auto result =
            marlin::test::CompareImages(fresh, kept, marlin::test::ImageTolerance{0, 0});
        EXPECT_TRUE(result.match) << result.message;
        cairo_surface_destroy(kept);
        cairo_surface_destroy(fresh);
    }
}

}  // namespace
}  // namespace marlin::swf::test

namespace marlin::swf::test {
namespace {

TEST(RenderHostile, BadGeometryDrawsNothingAndSpoilsNothingAfterIt) {
    // Objects a damaged or hostile file can produce. None may stop the
    // ordinary square placed above them from being drawn.
    Scene scene(100, 100);
    constexpr std::int32_t kFar = 1 << 29;
    scene.Add(RectShape(1, -kFar, -kFar, kFar, kFar, SolidFill(kBlue)));
    FillStyle flat = GradientFill(FillType::RadialGradient, Matrix{0, 0, 0, 0, 0, 0},
                                  {{0, kBlue}, {255, kBlue}});
    scene.Add(RectShape(2, 0, 0, 2000, 2000, flat));
    ShapeDefinition wide = RectShape(3, 0, 0, 2000, 2000, SolidFill(kBlue));
    wide.lines.push_back(SolidLine(65535, kBlue));
    wide.records.push_back(Styles(0, 0, 1));
    wide.records.push_back(Edge(kFar, kFar));
    wide.records.push_back(Styles(7, 9, 4));  // styles that do not exist
    wide.records.push_back(Edge(-kFar, 0));
    scene.Add(wide);
    scene.Add(RectShape(4, 800, 800, 400, 400, SolidFill(kRed)));
    scene.Add(RectShape(5, -kFar, -kFar, kFar, kFar,
                        GradientFill(FillType::LinearGradient, GradientBox(0, 0, 2000, 2000),
                                     {{0, kGreen}, {255, kBlue}})));
    scene.AddSprite(10);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    scene.Place(1, 1, ScaleRotate(1e6, 1e6, 33, 0, 0));
    scene.Place(2, 1, Matrix{0, 0, 0, 0, 0, 0});
    scene.Place(3, 1, Matrix{nan, 0, 0, 1, 0, 0});
    scene.Place(4, 1, Matrix{1, 0, 0, 1, inf, 0});
    scene.Place(5, 2);
    scene.Place(6, 3, Translate(0, 0)).clipDepth = 6;
    scene.Place(7, 1, Matrix{nan, nan, nan, nan, nan, nan}).clipDepth = 7;
    // Sprites nested far deeper than any movie nests them.
    DisplayObject* sprite = &scene.Place(8, 10, ScaleRotate(1e30, 1e30, 0, 0, 0));
    for (int level = 0; level < 200; ++level) {
        sprite = &scene.PlaceIn(*sprite, 1, 10);
    }
    scene.Place(9, 5, ScaleRotate(1e6, 1e6, 33, 0, 0));
    scene.Place(20, 4);

    Picture pic(Render(scene, 100, 100));
    EXPECT_TRUE(Is(pic.At(50, 50), kRed));
}

}  // namespace
}  // namespace marlin::swf::test
