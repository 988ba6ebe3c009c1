// Writes a small uncompressed movie with every kind of picture the player
// draws besides plain shapes (bitmaps in each encoding, a morph shape, both
// kinds of button) as a seed for the fuzz target:
//   make_picture_seed OUT.swf
#include <cstdio>

#include "swf/writer/swf_writer.h"

namespace {

using namespace marlin::swf;

// 8 by 8 pixels: red is x * 32 (0 to 224), green is y * 32, and blue is 128. Alpha is 0 on the
// diagonal x == y and 255 elsewhere, so both transparent and opaque pixels are drawn.
writer::RgbaPicture Picture() {
    return writer::MakePicture(8, 8, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(x * 32), static_cast<std::uint8_t>(y * 32), 128,
                    static_cast<std::uint8_t>(x == y ? 0 : 255)};
    });
}

// Returns a new shape filled with the bitmap scaled by 20 and shifted by x, the same offset as the
// rectangle, so the picture starts at its left edge. repeat picks a tiled or a clipped fill.
std::uint16_t BitmapRect(writer::MovieWriter& movie, std::uint16_t bitmap, int x, bool repeat) {
    writer::ShapeBuilder b;
    b.SetStyles(0,
                b.AddFill(writer::BitmapFill(bitmap, ScaleRotateTranslate(20, 20, 0, x, 0), repeat,
                                             !repeat)),
                0)
        .Rect(x, 0, 200, 200);
    return movie.DefineShape(b.Build());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_picture_seed OUT.swf\n");
        return 2;
    }
    // Stage of 64 by 48, 12 frames per second, version 8.
    writer::MovieWriter movie(64, 48, 12, 8);
    // Three lossless variants, then PNG and GIF data in DefineBitsJpeg2, a JPEG with 64 alpha
    // bytes of 200 (one per pixel), and a JPEG that uses the shared tables.
    const std::uint16_t bitmaps[] = {
        movie.DefineBitsLossless(Picture(), false, 3),
        movie.DefineBitsLossless(Picture(), true, 5),
        movie.DefineBitsLossless(Picture(), false, 4),
        movie.DefineBitsJpeg2(writer::EncodePng(Picture())),
        movie.DefineBitsJpeg2(writer::EncodeGif(Picture())),
        movie.DefineBitsJpeg3(writer::EncodeJpeg(Picture(), 50),
                              std::vector<std::uint8_t>(64, 200)),
        movie.DefineBitsWithTables(writer::EncodeJpeg(Picture(), 50)),
    };
    std::uint16_t depth = 1;
    int x = 0;
    for (const std::uint16_t id : bitmaps) {
        // Repeat alternates with the depth, so even depths tile and odd depths clip. Each
        // rectangle sits 180 further right.
        const bool repeat = depth % 2 == 0;
        movie.Place(BitmapRect(movie, id, x, repeat), depth++);
        x += 180;
    }
    // The morph goes from a 400-wide red square with a line of 40 to an 800-wide blue one with a
    // line of 80. Ratio 20000 of 65535 draws it about 30% of the way along.
    MorphShapeDefinition morph;
    morph.version = 2;
    morph.startBounds = Rect{0, 400, 0, 400};
    morph.endBounds = Rect{0, 800, 0, 400};
    morph.startFills = {writer::SolidFill(Rgba{255, 0, 0, 255})};
    morph.endFills = {writer::SolidFill(Rgba{0, 0, 255, 255})};
    morph.startLines = {writer::SolidLine(40, Rgba{0, 0, 0, 255})};
    morph.endLines = {writer::SolidLine(80, Rgba{0, 0, 0, 255})};
    ShapeRecord move;
    move.hasMove = move.hasFill1 = move.hasLine = true;
    move.fill1 = move.line = 1;
    auto edge = [](int dx, int dy) {
        ShapeRecord r;
        r.kind = ShapeRecord::Kind::StraightEdge;
        r.dx = dx;
        r.dy = dy;
        return r;
    };
    morph.startRecords = {move, edge(400, 0), edge(0, 400), edge(-400, 0), edge(0, -400)};
    ShapeRecord endMove;
    // The end records carry only the move and the edges, edge for edge with the start. The styles
    // come from the start records.
    endMove.hasMove = true;
    morph.endRecords = {endMove, edge(800, 0), edge(0, 400), edge(-800, 0), edge(0, -400)};
    PlaceObject p;
    p.version = 2;
    p.depth = depth++;
    p.hasCharacter = true;
    p.characterId = movie.DefineMorphShape(morph);
    p.hasRatio = true;
    p.ratio = 20000;
    movie.Add(p);
    // One button of each version, with a single up and hit-test record. The record shows a tiled
    // rectangle of the second bitmap, tinted with a red add of 40.
    for (const int version : {1, 2}) {
        ButtonDefinition button;
        button.version = version;
        ButtonRecord r;
        r.up = r.hitTest = true;
        r.characterId = bitmaps[0];
        r.depth = 1;
        r.colorTransform.rAdd = 40;
        button.records = {r};
        button.records[0].characterId = BitmapRect(movie, bitmaps[1], 0, true);
        movie.Place(movie.DefineButton(button), depth++);
    }
    // A sprite drawn as a layer, holding a multiplied shape with every
    // kind of filter.
    writer::TimelineWriter inside;
    PlaceObject filtered;
    filtered.version = 3;
    filtered.depth = 1;
    filtered.hasCharacter = true;
    filtered.characterId = BitmapRect(movie, bitmaps[2], 0, false);
    filtered.hasBlendMode = true;
    filtered.blendMode = 3;
    FilterList filters(8);
    for (std::size_t i = 0; i < filters.size(); ++i) {
        // Kinds 0 to 7, each with every parameter set, so whichever kind a filter is finds its
        // values. The convolution is a 3 by 3 average and the colour matrix is the identity.
        filters[i].kind = static_cast<Filter::Kind>(i);
        filters[i].blurX = filters[i].blurY = 3;
        filters[i].distance = 2;
        filters[i].color = Rgba{0, 0, 0, 128};
        filters[i].gradient = {{0, Rgba{255, 0, 0, 0}}, {255, Rgba{0, 0, 255, 255}}};
        filters[i].matrixX = filters[i].matrixY = 3;
        filters[i].matrix = std::vector<float>(9, 1.0f / 9);
        filters[i].colorMatrix = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    }
    filtered.hasFilters = true;
    filtered.filterBytes = writer::EncodeFilterList(filters);
    inside.Add(filtered);
    inside.ShowFrame();
    PlaceObject layer;
    layer.version = 3;
    layer.depth = depth++;
    layer.hasCharacter = true;
    layer.characterId = movie.DefineSprite(inside);
    layer.hasBlendMode = true;
    layer.blendMode = 2;
    movie.Add(layer);
    movie.ShowFrame();
    // Exit status 0 when the file is written, 1 when writing fails, and 2 for a wrong argument
    // count.
    return movie.WriteFile(argv[1]) ? 0 : 1;
}
