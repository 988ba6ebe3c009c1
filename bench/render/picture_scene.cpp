/*
 * Builds the cartoon scene over a painted-looking bitmap backdrop. A 640 x 480 lossless bitmap is
 * generated, and a shape that fills the stage with it takes the place of the stage's first object.
 * When filters are asked for, the first two movers also get a drop shadow and a glow.
 */
#include "bench/render/picture_scene.h"

#include <cmath>
#include <numbers>

#include "swf/writer/swf_writer.h"

namespace marlin::bench {

using namespace swf;

namespace {

// A 640 x 480 picture with some texture, as a painted background would be.
BitmapDefinition Background(std::uint16_t id) {
    BitmapDefinition b;
    b.id = id;
    // SWF tag 36 is DefineBitsLossless2, and format 5 is 32-bit pixels with alpha first.
    b.tagCode = 36;
    b.kind = BitmapDefinition::Kind::Lossless;
    b.format = 5;
    b.width = 640;
    b.height = 480;
    b.hasAlpha = true;
    std::vector<std::uint8_t> pixels;
    pixels.reserve(640u * 480u * 4u);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // The alpha byte comes first and is always 255, so the picture is opaque.
            pixels.push_back(255);
            pixels.push_back(static_cast<std::uint8_t>(120 + 100 * std::sin(x * 0.05)));
            pixels.push_back(static_cast<std::uint8_t>(140 + 80 * std::cos(y * 0.07)));
            pixels.push_back(static_cast<std::uint8_t>((x ^ y) & 0xFF));
        }
    }
    // Lossless bitmap data is stored zlib-compressed.
    b.data = writer::Zlib(pixels);
    return b;
}

}  // namespace

AnimatedScene MakePictureScene(bool withFilters) {
    AnimatedScene scene = MakeCartoonScene();
    // If the cartoon already uses these ids, the assignments below replace those characters.
    constexpr std::uint16_t kBitmap = 60000, kBackdrop = 60001;
    scene.movie.dictionary[kBitmap] = std::make_shared<const Character>(Background(kBitmap));
    writer::ShapeBuilder b;
    // Picture pixels 20 twips apart: one picture pixel on one stage pixel.
    b.SetStyles(
         0,
         b.AddFill(writer::BitmapFill(kBitmap, ScaleRotateTranslate(20, 20, 0, 0, 0), false, true)),
         0)
        .Rect(0, 0, 12800, 9600);
    ShapeDefinition backdrop = b.Build();
    backdrop.id = kBackdrop;
    scene.movie.dictionary[kBackdrop] = std::make_shared<const Character>(std::move(backdrop));
    // The cartoon's sky would hide the picture: the picture replaces it.
    DisplayObject& lowest = scene.stage.begin()->second;
    lowest.characterId = kBackdrop;
    // The backdrop is counted as one more shape, even though it replaces an existing object's
    // character.
    ++scene.shapeCount;
    // Filters are added only when the scene has at least two movers.
    if (withFilters && scene.movers.size() >= 2) {
        Filter shadow;
        shadow.kind = Filter::Kind::DropShadow;
        shadow.color = Rgba{0, 0, 0, 160};
        shadow.blurX = shadow.blurY = 6;
        shadow.angle = std::numbers::pi / 4;
        shadow.distance = 5;
        shadow.passes = 2;
        Filter glow;
        glow.kind = Filter::Kind::Glow;
        glow.color = Rgba{255, 240, 120, 255};
        glow.blurX = glow.blurY = 8;
        glow.strength = 2;
        // The filters are set through the movers' object pointers, one single-filter list each.
        scene.movers[0].object->filters = std::make_shared<const FilterList>(FilterList{shadow});
        scene.movers[1].object->filters = std::make_shared<const FilterList>(FilterList{glow});
    }
    return scene;
}

}  // namespace marlin::bench
