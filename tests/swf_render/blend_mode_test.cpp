// Blend modes: each mode's picture over a known background, against the
// modes' textbook definitions on straight colours; and layers, whose
// colour transform and alpha act on the group as a whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/swf_render/scene_builder.h"

namespace marlin::swf::test {
namespace {

const Rgba kBackground{100, 150, 200, 255};

// `colour` over the background with blend mode `mode`, probed in the middle.
Probe Blended(std::uint8_t mode, Rgba colour) {
    Scene scene(20, 20);
    scene.Add(RectShape(1, 0, 0, 400, 400, SolidFill(colour)));
    scene.Place(1, 1).blendMode = mode;
    cairo_surface_t* s = Render(scene, 20, 20, kBackground);
    const Probe p = PixelAt(s, 10, 10);
    cairo_surface_destroy(s);
    return p;
}

TEST(BlendMode, EachModeOverAnOpaqueBackground) {
    using Mix = std::function<double(double, double)>;  // B(source, backdrop), 0..1
    const struct {
        std::uint8_t mode;
        const char* name;
        Mix b;
        bool premultipliedArithmetic;  // add and subtract act on premultiplied colour
    } modes[] = {
        {1, "normal", [](double s, double) { return s; }, false},
        {2, "layer", [](double s, double) { return s; }, false},
        {3, "multiply", [](double s, double d) { return s * d; }, false},
        {4, "screen", [](double s, double d) { return s + d - s * d; }, false},
        {5, "lighten", [](double s, double d) { return std::max(s, d); }, false},
        {6, "darken", [](double s, double d) { return std::min(s, d); }, false},
        {7, "difference", [](double s, double d) { return std::fabs(s - d); }, false},
        {8, "add", [](double s, double d) { return std::min(1.0, s + d); }, true},
        {9, "subtract", [](double s, double d) { return std::max(0.0, d - s); }, true},
        {10, "invert", [](double, double d) { return 1 - d; }, false},
        {13, "overlay",
         [](double s, double d) { return d <= 0.5 ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d); },
         false},
        {14, "hardlight",
         [](double s, double d) { return s <= 0.5 ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d); },
         false},
        {200, "unknown: normal", [](double s, double) { return s; }, false},
    };
    for (const std::uint8_t alpha : {255, 128}) {
        const Rgba source{230, 60, 140, alpha};
        const double sa = alpha / 255.0;
        for (const auto& m : modes) {
            const Probe got = Blended(m.mode, source);
            const int channels[3][2] = {
                {source.r, kBackground.r}, {source.g, kBackground.g}, {source.b, kBackground.b}};
            const int values[3] = {got.r, got.g, got.b};
            for (int k = 0; k < 3; ++k) {
                const double s = channels[k][0] / 255.0, d = channels[k][1] / 255.0;
                const double want =
                    m.premultipliedArithmetic ? m.b(s * sa, d) : (1 - sa) * d + sa * m.b(s, d);
                EXPECT_NEAR(values[k], want * 255, 2)
                    << m.name << " alpha " << int{alpha} << " channel " << k;
            }
        }
    }
}

TEST(BlendMode, LayerTintsTheGroupAndAlphaAndEraseActOnIt) {
    // Two overlapping opaque squares in a sprite at half alpha: as a layer
    // the overlap is as see-through as the rest; without, it is denser.
    Scene scene(40, 40);
    scene.Add(RectShape(1, 0, 0, 300, 300, SolidFill(Rgba{255, 0, 0, 255})));
    scene.Add(RectShape(2, 100, 0, 300, 300, SolidFill(Rgba{255, 0, 0, 255})));
    scene.Add(RectShape(3, 0, 0, 300, 300, SolidFill(Rgba{0, 0, 0, 64})));
    scene.AddSprite(10);
    for (const std::uint16_t depth : {1, 2}) {
        DisplayObject& group = scene.Place(depth, 10, Translate(depth == 1 ? 0 : 400, 0));
        group.colorTransform.aMult = 128;
        group.blendMode = depth == 1 ? 2 : 1;
        scene.PlaceIn(group, 1, 1);
        scene.PlaceIn(group, 2, 2);
    }
    // A third group: a layer whose second child erases part of the first.
    DisplayObject& erased = scene.Place(3, 10, Translate(0, 300));
    erased.blendMode = 2;
    scene.PlaceIn(erased, 1, 2);
    scene.PlaceIn(erased, 2, 3).blendMode = 12;  // erase by a quarter
    cairo_surface_t* s = Render(scene, 40, 40, Rgba{255, 255, 255, 255});
    const Probe layerOverlap = PixelAt(s, 10, 7), layerAlone = PixelAt(s, 2, 7);
    const Probe plainOverlap = PixelAt(s, 30, 7), plainAlone = PixelAt(s, 22, 7);
    EXPECT_NEAR(layerOverlap.g, 127, 2);
    EXPECT_NEAR(layerAlone.g, 127, 2);
    EXPECT_NEAR(plainAlone.g, 127, 2);
    EXPECT_NEAR(plainOverlap.g, 64, 2);
    // Erase takes a quarter of the layer's alpha where it lies (x 0..15),
    // none where it does not (x 15..20).
    EXPECT_NEAR(PixelAt(s, 7, 22).g, 64, 2);
    EXPECT_NEAR(PixelAt(s, 7, 22).r, 255, 2);
    EXPECT_NEAR(PixelAt(s, 17, 22).g, 0, 2);
    // Nothing of the layer shows where only the eraser lies.
    EXPECT_NEAR(PixelAt(s, 2, 22).g, 255, 2);
    cairo_surface_destroy(s);
}

}  // namespace
}  // namespace marlin::swf::test
