// Bitmaps, morph shapes and buttons drawn from movies the writer builds,
// run through the parser, the timeline and the renderer: pixel probes for
// what must hold exactly, golden pictures for the whole look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/image_compare.h"
#include "tests/swf_render/scene_builder.h"

namespace marlin::swf::test {
namespace {

using writer::MovieWriter;
using writer::RgbaPicture;
using writer::ShapeBuilder;

std::string GoldenPath(const std::string& name) {
    const char* root = std::getenv("MARLIN_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/tests/swf_render/golden/" + name + ".png";
}

void ExpectNear(Probe got, Rgba want, int tolerance, const char* where) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

// 4 x 4 pixels: a red-yellow-green-blue checker with a see-through corner.
RgbaPicture Checker() {
    return writer::MakePicture(4, 4, [](int x, int y) {
        if (x == 3 && y == 3) {
            return Rgba{0, 0, 0, 0};
        }
        const Rgba colours[] = {
            {220, 30, 30, 255}, {240, 220, 20, 255}, {30, 180, 60, 255}, {30, 60, 220, 255}};
        return colours[(x + y) % 4];
    });
}

// A rectangle (twips) filled with `fill`.
std::uint16_t FilledRect(MovieWriter& movie, const FillStyle& fill, int x, int y, int w, int h) {
    ShapeBuilder b;
    b.SetStyles(0, b.AddFill(fill), 0).Rect(x, y, w, h);
    return movie.DefineShape(b.Build());
}

// Picture pixels 10 stage pixels wide, placed with their top left at (x, y) pixels.
Matrix PictureAt(double x, double y, double scale = 10, double degrees = 0) {
    return ScaleRotate(scale * 20, scale * 20, degrees, x * 20, y * 20);
}

MovieWriter BitmapFillMovie() {
    MovieWriter movie(200, 100);
    movie.Background(Rgba{255, 255, 255, 255});
    const std::uint16_t checker = movie.DefineBitsLossless(Checker(), true);
    std::vector<std::uint8_t> broken = writer::EncodePng(Checker());
    broken.resize(broken.size() - 30);
    const std::uint16_t damaged = movie.DefineBitsJpeg2(broken);
    // Clipped and nearest: the picture at 10x, its edge pixels stretched
    // over the 60-pixel square around it.
    movie.Place(FilledRect(movie, writer::BitmapFill(checker, PictureAt(10, 10), false, false), 0,
                           0, 1200, 1200),
                1);
    // Clipped and smoothed.
    movie.Place(FilledRect(movie, writer::BitmapFill(checker, PictureAt(70, 10), false, true), 1200,
                           0, 1200, 1200),
                2);
    // Repeating, turned, through a colour transform that halves the blue.
    ColorTransform tint;
    tint.bMult = 128;
    movie.Place(
        FilledRect(movie, writer::BitmapFill(checker, PictureAt(130, 0, 5, 30), true, false), 2400,
                   0, 1200, 1200),
        3, {}, tint);
    // A damaged picture fills nothing; the grey bar under it still shows.
    movie.Place(FilledRect(movie, SolidFill(Rgba{120, 120, 120, 255}), 0, 1400, 4000, 200), 4);
    movie.Place(FilledRect(movie, writer::BitmapFill(damaged, PictureAt(0, 60), true, true), 0,
                           1300, 4000, 700),
                5);
    movie.ShowFrame();
    return movie;
}

TEST(BitmapFill, NearestClippedRepeatingAndDamaged) {
    cairo_surface_t* picture = RenderWritten(BitmapFillMovie(), 200, 100);
    const RgbaPicture checker = Checker();
    // Nearest: the centre of each picture pixel shows it exactly.
    for (int py = 0; py < 3; ++py) {
        for (int px = 0; px < 4; ++px) {
            ExpectNear(PixelAt(picture, 15 + px * 10, 15 + py * 10), checker.At(px, py), 0,
                       "nearest picture pixel");
        }
    }
    // Clipped: beyond the picture its edge pixels go on.
    ExpectNear(PixelAt(picture, 2, 15), checker.At(0, 0), 0, "left of the picture");
    ExpectNear(PixelAt(picture, 15, 55), checker.At(0, 3), 0, "below the picture");
    // The see-through corner pixel shows the background.
    ExpectNear(PixelAt(picture, 45, 45), Rgba{255, 255, 255, 255}, 0, "transparent pixel");
    // Smoothed: the pixel whose centre lies 0.55 of the way from the
    // centre of one picture pixel to the next mixes them so (in the top
    // row, whose upper neighbour is itself, the picture being clipped).
    const Rgba a = checker.At(0, 0), b = checker.At(1, 0);
    auto mix = [](int from, int to) {
        return static_cast<std::uint8_t>(from + 0.55 * (to - from));
    };
    ExpectNear(PixelAt(picture, 80, 14), Rgba{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 255}, 3,
               "bilinear between two pixels");
    // The damaged picture draws nothing, the bar below it does.
    ExpectNear(PixelAt(picture, 100, 75), Rgba{120, 120, 120, 255}, 0, "bar under damaged fill");
    ExpectNear(PixelAt(picture, 100, 95), Rgba{255, 255, 255, 255}, 0, "damaged fill");
    const auto result = marlin::test::CompareWithGolden(picture, GoldenPath("bitmap_fills"),
                                                        marlin::test::ImageTolerance{3, 8});
    EXPECT_TRUE(result.match) << result.message;
    cairo_surface_destroy(picture);
}

// A morph from a red square on the left to a blue, wider shape on the right
// whose top edge bulges, with a line that thickens.
MorphShapeDefinition SquareToBulge() {
    MorphShapeDefinition m;
    m.startBounds = Rect{200, 1000, 200, 1000};
    m.endBounds = Rect{1800, 3800, 100, 1000};
    m.startFills = {SolidFill(Rgba{255, 0, 0, 255})};
    m.endFills = {SolidFill(Rgba{0, 0, 255, 255})};
    m.startLines = {SolidLine(20, Rgba{0, 0, 0, 255})};
    m.endLines = {SolidLine(100, Rgba{0, 120, 0, 255})};
    m.startRecords = {MoveStyles(200, 200, 0, 1, 1), Edge(800, 0), Edge(0, 800), Edge(-800, 0),
                      Edge(0, -800)};
    m.endRecords = {MoveTo(1800, 200), Curve(1000, -200, 1000, 200), Edge(0, 800), Edge(-2000, 0),
                    Edge(0, -800)};
    return m;
}

cairo_surface_t* RenderMorph(const MorphShapeDefinition& morph, std::uint16_t ratio) {
    MovieWriter movie(200, 60);
    const std::uint16_t id = movie.DefineMorphShape(morph);
    PlaceObject p;
    p.version = 2;
    p.depth = 1;
    p.hasCharacter = true;
    p.characterId = id;
    p.hasRatio = true;
    p.ratio = ratio;
    movie.Add(p);
    movie.ShowFrame();
    return RenderWritten(movie, 200, 60);
}

// The same edges and styles as a plain shape.
cairo_surface_t* RenderShape(std::vector<ShapeRecord> records, FillStyle fill, LineStyle line) {
    MovieWriter movie(200, 60);
    ShapeDefinition shape;
    shape.version = 3;
    shape.bounds = Rect{0, 4000, 0, 1200};
    shape.fills = {fill};
    shape.lines = {line};
    shape.records = std::move(records);
    movie.Place(movie.DefineShape(shape), 1);
    movie.ShowFrame();
    return RenderWritten(movie, 200, 60);
}

TEST(MorphShape, EndsAreItsShapesAndTheMiddleBlends) {
    const MorphShapeDefinition morph = SquareToBulge();
    for (const int version : {1, 2}) {
        MorphShapeDefinition m = morph;
        m.version = version;
        cairo_surface_t* start = RenderMorph(m, 0);
        cairo_surface_t* startShape = RenderShape(m.startRecords, m.startFills[0], m.startLines[0]);
        std::vector<ShapeRecord> end = m.endRecords;
        end[0] = MoveStyles(1800, 200, 0, 1, 1);
        cairo_surface_t* finish = RenderMorph(m, 65535);
        cairo_surface_t* endShape = RenderShape(end, m.endFills[0], m.endLines[0]);
        EXPECT_TRUE(marlin::test::CompareImages(startShape, start, {1, 0}).match) << version;
        EXPECT_TRUE(marlin::test::CompareImages(endShape, finish, {1, 0}).match) << version;
        for (cairo_surface_t* s : {start, startShape, finish, endShape}) {
            cairo_surface_destroy(s);
        }
    }
    cairo_surface_t* middle = RenderMorph(morph, 32768);
    // Halfway: purple, between the two places.
    ExpectNear(PixelAt(middle, 70, 30), Rgba{128, 0, 127, 255}, 1, "blended fill");
    const auto result = marlin::test::CompareWithGolden(middle, GoldenPath("morph_half"),
                                                        marlin::test::ImageTolerance{3, 8});
    EXPECT_TRUE(result.match) << result.message;
    cairo_surface_destroy(middle);
}

TEST(MorphShape, GradientFillsBlendTheirStopsAndMatrices) {
    MorphShapeDefinition m;
    m.version = 2;
    m.startBounds = m.endBounds = Rect{0, 4000, 0, 1200};
    m.startFills = {writer::LinearGradientFill(
        {{0, Rgba{255, 0, 0, 255}}, {255, Rgba{255, 255, 0, 255}}}, 0, 0, 4000, 1200)};
    m.endFills = {writer::LinearGradientFill(
        {{0, Rgba{0, 0, 255, 255}}, {255, Rgba{0, 255, 255, 255}}}, 2000, 0, 2000, 1200)};
    m.startRecords = {MoveStyles(0, 0, 0, 1, 0), Edge(4000, 0), Edge(0, 1200), Edge(-4000, 0),
                      Edge(0, -1200)};
    m.endRecords = {MoveTo(0, 0), Edge(4000, 0), Edge(0, 1200), Edge(-4000, 0), Edge(0, -1200)};
    cairo_surface_t* half = RenderMorph(m, 32768);
    // Left of the blended gradient box the ramp's first colour, blended.
    ExpectNear(PixelAt(half, 5, 30), Rgba{128, 0, 127, 255}, 3, "gradient start");
    // Its right end: the last colours blended.
    ExpectNear(PixelAt(half, 199, 30), Rgba{128, 255, 127, 255}, 3, "gradient end");
    cairo_surface_destroy(half);
}

// Buttons: the up state's characters with their own transforms; other
// states are not drawn, a sprite in the button plays.
TEST(Button, UpStateDrawnWithRecordTransforms) {
    MovieWriter movie(120, 40);
    const std::uint16_t red = FilledRect(movie, SolidFill(Rgba{255, 0, 0, 255}), 0, 0, 400, 400);
    const std::uint16_t green = FilledRect(movie, SolidFill(Rgba{0, 255, 0, 255}), 0, 0, 400, 400);
    writer::TimelineWriter spin;
    spin.Place(FilledRect(movie, SolidFill(Rgba{255, 255, 0, 255}), 0, 0, 400, 400), 1);
    spin.ShowFrame();
    spin.Replace(1, FilledRect(movie, SolidFill(Rgba{255, 0, 255, 255}), 0, 0, 400, 400));
    spin.ShowFrame();
    const std::uint16_t sprite = movie.DefineSprite(spin);

    ButtonDefinition two;
    two.version = 2;
    ButtonRecord up{true, false, false, false, red, 1, Translate(0, 0), {}, 0, {}};
    up.colorTransform.bAdd = 255;  // red turns magenta
    ButtonRecord over{false, true, true, true, green, 2, Translate(0, 0), {}, 0, {}};
    ButtonRecord playing{true, false, false, false, sprite, 3, Translate(400, 0), {}, 0, {}};
    // A record's own blend mode and filters: a blue glow around the sprite.
    Filter glow;
    glow.kind = Filter::Kind::Glow;
    glow.color = Rgba{0, 0, 255, 255};
    glow.blurX = glow.blurY = 2;
    glow.strength = 4;
    playing.filters = std::make_shared<const FilterList>(FilterList{glow});
    playing.blendMode = 2;
    two.records = {up, over, playing};
    const std::uint16_t button2 = movie.DefineButton(two);

    ButtonDefinition one;
    one.version = 1;
    ButtonRecord tinted{true, true, true, true, green, 1, Translate(0, 0), {}, 0, {}};
    tinted.colorTransform.rAdd = 255;  // through DefineButtonCxform: green turns yellow
    one.records = {tinted};
    const std::uint16_t button1 = movie.DefineButton(one);

    movie.Place(button2, 1, Translate(0, 200));
    movie.Place(button1, 2, Translate(1600, 200));
    movie.ShowFrame();
    movie.ShowFrame();

    cairo_surface_t* first = RenderWritten(movie, 120, 40, 1);
    ExpectNear(PixelAt(first, 10, 20), Rgba{255, 0, 255, 255}, 0, "up record, own transform");
    ExpectNear(PixelAt(first, 30, 20), Rgba{255, 255, 0, 255}, 0, "sprite in button, frame 1");
    ExpectNear(PixelAt(first, 90, 20), Rgba{255, 255, 0, 255}, 0, "DefineButtonCxform");
    ExpectNear(PixelAt(first, 30, 9), Rgba{0, 0, 255, 255}, 0, "the record's glow");
    cairo_surface_t* second = RenderWritten(movie, 120, 40, 2);
    ExpectNear(PixelAt(second, 30, 20), Rgba{255, 0, 255, 255}, 0, "sprite in button, frame 2");
    ExpectNear(PixelAt(second, 10, 20), Rgba{255, 0, 255, 255}, 0, "over state never drawn");
    cairo_surface_destroy(first);
    cairo_surface_destroy(second);
}

}  // namespace
}  // namespace marlin::swf::test
