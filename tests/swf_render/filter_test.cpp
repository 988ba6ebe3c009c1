// Filters of PlaceObject3, written by the movie writer and run through the
// parser, the timeline and the renderer: a square with each filter, probed
// where the filter's effect is plain, and all of them as one golden picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "tests/support/image_compare.h"
#include "tests/swf_render/scene_builder.h"

namespace marlin::swf::test {
namespace {

using writer::MovieWriter;

std::string GoldenPath(const std::string& name) {
    const char* root = std::getenv("MARLIN_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/tests/swf_render/golden/" + name + ".png";
}

// A 20-pixel red square at (20, 20) + `at` with `filters`, on white.
void PlaceFiltered(MovieWriter& movie, std::uint16_t depth, int atX, int atY,
                   const FilterList& filters) {
    writer::ShapeBuilder b;
    b.SetStyles(0, b.AddFill(SolidFill(Rgba{255, 0, 0, 255})), 0).Rect(400, 400, 400, 400);
    PlaceObject p;
    p.version = 3;
    p.depth = depth;
    p.hasCharacter = true;
    p.characterId = movie.DefineShape(b.Build());
    p.hasMatrix = true;
    p.matrix = Translate(atX * 20.0, atY * 20.0);
    p.hasFilters = true;
    p.filterBytes = writer::EncodeFilterList(filters);
    movie.Add(p);
}

cairo_surface_t* RenderFiltered(const FilterList& filters) {
    MovieWriter movie(60, 60);
    movie.Background(Rgba{255, 255, 255, 255});
    PlaceFiltered(movie, 1, 0, 0, filters);
    movie.ShowFrame();
    return RenderWritten(movie, 60, 60);
}

Filter Shadow(bool inner, bool knockout) {
    Filter f;
    f.kind = Filter::Kind::DropShadow;
    f.color = Rgba{0, 0, 0, 128};
    f.angle = std::numbers::pi / 4;
    f.distance = 10;  // 7 pixels right and down
    f.inner = inner;
    f.knockout = knockout;
    return f;
}

TEST(Filters, DropShadowOuterInnerAndKnockedOut) {
    cairo_surface_t* outer = RenderFiltered({Shadow(false, false)});
    EXPECT_EQ(PixelAt(outer, 30, 30).g, 0);         // the square on top
    EXPECT_NEAR(PixelAt(outer, 44, 44).g, 127, 2);  // its shadow beyond it
    EXPECT_EQ(PixelAt(outer, 10, 30).g, 255);       // nothing else
    cairo_surface_t* knocked = RenderFiltered({Shadow(false, true)});
    EXPECT_EQ(PixelAt(knocked, 30, 30).g, 255);  // the square is gone
    EXPECT_NEAR(PixelAt(knocked, 44, 44).g, 127, 2);
    cairo_surface_t* inner = RenderFiltered({Shadow(true, false)});
    EXPECT_NEAR(PixelAt(inner, 22, 22).r, 128, 2);  // darkened inside the top left
    EXPECT_EQ(PixelAt(inner, 35, 35).r, 255);       // untouched further in
    EXPECT_EQ(PixelAt(inner, 44, 44).g, 255);       // nothing outside
    for (cairo_surface_t* s : {outer, knocked, inner}) {
        cairo_surface_destroy(s);
    }
}

TEST(Filters, BlurSpreadsWithoutLosingInk) {
    Filter blur;
    blur.kind = Filter::Kind::Blur;
    blur.blurX = blur.blurY = 6;
    blur.passes = 2;
    cairo_surface_t* s = RenderFiltered({blur});
    double ink = 0;
    for (int x = 0; x < 60; ++x) {
        ink += (255 - PixelAt(s, x, 30).g) / 255.0;
    }
    EXPECT_NEAR(ink, 20.0, 0.3);           // as wide as the square, in all
    EXPECT_GT(PixelAt(s, 20, 30).g, 60);   // the edge softened
    EXPECT_LT(PixelAt(s, 18, 30).g, 250);  // ink beyond the edge
    EXPECT_EQ(PixelAt(s, 30, 30).g, 0);    // the middle as it was
    cairo_surface_destroy(s);
}

TEST(Filters, GlowColourMatrixAndConvolution) {
    Filter glow;
    glow.kind = Filter::Kind::Glow;
    glow.color = Rgba{0, 255, 0, 255};
    glow.blurX = glow.blurY = 4;
    glow.strength = 2;
    cairo_surface_t* glowing = RenderFiltered({glow});
    const Probe near = PixelAt(glowing, 40, 30);
    EXPECT_GT(near.g, 200);
    EXPECT_LT(near.r, 100);                      // green just outside
    EXPECT_EQ(PixelAt(glowing, 55, 30).r, 255);  // white far away
    EXPECT_EQ(PixelAt(glowing, 30, 30).g, 0);    // the square itself
    // Red and blue swapped.
    Filter swap;
    swap.kind = Filter::Kind::ColorMatrix;
    swap.colorMatrix = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    cairo_surface_t* swapped = RenderFiltered({swap});
    const Probe blue = PixelAt(swapped, 30, 30);
    EXPECT_EQ(blue.r, 0);
    EXPECT_EQ(blue.b, 255);
    // A kernel that takes each pixel's right neighbour moves the picture
    // a pixel to the left.
    Filter shift;
    shift.kind = Filter::Kind::Convolution;
    shift.matrixX = shift.matrixY = 3;
    shift.matrix = {0, 0, 0, 0, 0, 1, 0, 0, 0};
    cairo_surface_t* shifted = RenderFiltered({shift});
    EXPECT_EQ(PixelAt(shifted, 19, 30).g, 0);
    EXPECT_EQ(PixelAt(shifted, 39, 30).g, 255);
    for (cairo_surface_t* s : {glowing, swapped, shifted}) {
        cairo_surface_destroy(s);
    }
}

TEST(Filters, EveryKindTogetherMatchesItsGolden) {
    MovieWriter movie(180, 60);
    movie.Background(Rgba{200, 200, 200, 255});
    Filter bevel;
    bevel.kind = Filter::Kind::Bevel;
    bevel.color = Rgba{0, 0, 0, 255};
    bevel.highlight = Rgba{255, 255, 255, 255};
    bevel.blurX = bevel.blurY = 4;
    bevel.angle = std::numbers::pi / 4;
    bevel.distance = 3;
    bevel.inner = true;
    Filter gradientGlow;
    gradientGlow.kind = Filter::Kind::GradientGlow;
    gradientGlow.gradient = {
        {0, Rgba{255, 255, 0, 0}}, {128, Rgba{255, 200, 0, 255}}, {255, Rgba{0, 0, 255, 255}}};
    gradientGlow.blurX = gradientGlow.blurY = 8;
    gradientGlow.strength = 1.5;
    Filter blur;
    blur.kind = Filter::Kind::Blur;
    blur.blurX = 8;
    blur.blurY = 2;
    blur.passes = 3;
    PlaceFiltered(movie, 1, -10, 0, {Shadow(false, false)});
    PlaceFiltered(movie, 2, 30, 0, {bevel});
    PlaceFiltered(movie, 3, 80, 0, {gradientGlow});
    PlaceFiltered(movie, 4, 130, 0, {blur, Shadow(false, false)});
    movie.ShowFrame();
    cairo_surface_t* picture = RenderWritten(movie, 180, 60);
    const auto result = marlin::test::CompareWithGolden(picture, GoldenPath("filters"),
                                                        marlin::test::ImageTolerance{3, 8});
    EXPECT_TRUE(result.match) << result.message;
    cairo_surface_destroy(picture);
}

}  // namespace
}  // namespace marlin::swf::test
