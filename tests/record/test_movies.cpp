/*
 * Builds a test SWF movie frame by frame with the SWF writer: each shape is defined once, placed
 * on its own depth in the first frame and moved in every later frame, and the result is written
 * zlib-compressed. Positions come from sines and cosines of the frame number, so each frame
 * differs from the one before it.
 */
#include "tests/record/test_movies.h"

#include <cmath>
#include <vector>

#include "swf/writer/swf_writer.h"

namespace marlin::test {

using namespace swf;
using namespace swf::writer;

bool WriteMovingShapesMovie(const std::string& path, int widthPx, int heightPx, double fps,
                            int frames, int shapes) {
    MovieWriter movie(widthPx, heightPx, fps);
    movie.Background({20, 30, 90, 255});
    // SWF coordinates are in twips, 20 per pixel.
    const int twipsW = widthPx * 20;
    const int twipsH = heightPx * 20;
    std::vector<std::uint16_t> ids;
    for (int i = 0; i < shapes; ++i) {
        ShapeBuilder shape;
        const int size = twipsH / 5;
        if (i == 0) {
            shape.SetStyles(shape.AddFill(SolidFill({230, 40, 30, 255})), 0, 0)
                .Rect(0, 0, size, size);
        } else {
            // Colour channels vary with the shape index; e.g. i = 1 gives red 97 and green 93.
            const auto r = static_cast<std::uint8_t>(60 + i * 37 % 190);
            const auto g = static_cast<std::uint8_t>(40 + i * 53 % 200);
            const std::vector<GradientStop> stops = {{0, {255, 255, 255, 255}},
                                                     {255, {r, g, 40, 200}}};
            shape
                .SetStyles(
                    shape.AddFill(RadialGradientFill(stops, -size / 2, -size / 2, size, size)), 0,
                    shape.AddLine(SolidLine(40, {0, 0, 0, 255})))
                .Ellipse(0, 0, size / 2, size / 3);
        }
        ids.push_back(movie.DefineShape(shape.Build()));
    }
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < shapes; ++i) {
            Matrix m;
            const double phase = f * 0.15 + i * 0.7;
            m.tx = twipsW / 2.0 + std::cos(phase) * twipsW * 0.35 - (i == 0 ? twipsH / 10.0 : 0);
            m.ty = twipsH / 2.0 + std::sin(phase * 1.3) * twipsH * 0.3;
            if (i > 0) {
                // Shapes after the first also rotate: a, b, c and d form a rotation by half the
                // phase.
                m.a = m.d = std::cos(phase * 0.5);
                m.b = std::sin(phase * 0.5);
                m.c = -m.b;
            }
            if (f == 0) {
                // Depth i + 1 gives each shape its own layer, so depths run from 1; later frames
                // move the shape on that depth instead of placing it again.
                movie.Place(ids[static_cast<std::size_t>(i)], static_cast<std::uint16_t>(i + 1), m);
            } else {
                movie.Move(static_cast<std::uint16_t>(i + 1), m);
            }
        }
        movie.ShowFrame();
    }
    return movie.WriteFile(path, Compression::Zlib);
}

}  // namespace marlin::test
