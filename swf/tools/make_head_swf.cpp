// Writes "head.swf", the logo movie shown while no movie is open: a marlin
// leaping across a sea at dusk under the program's name. Four seconds at
// 24 frames per second, looping. Run by the build: make_head_swf OUT.swf
// (--uncompressed writes it plain, as a seed for fuzzing).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "swf/movie.h"
#include "swf/writer/swf_writer.h"

namespace {

using marlin::swf::ColorTransform;
using marlin::swf::GradientStop;
using marlin::swf::JoinStyle;
using marlin::swf::LineStyle;
using marlin::swf::Matrix;
using marlin::swf::PlaceObject;
using marlin::swf::Rgba;
using marlin::swf::ScaleRotateTranslate;
using namespace marlin::swf::writer;

// The stage size is in pixels; every coordinate passed to the writer is multiplied by kTwips,
// since SWF measures in twips, twenty to a pixel, so 480 px becomes 9600.
constexpr int kWidth = 480;
constexpr int kHeight = 360;
constexpr int kFps = 24;
// Four seconds at 24 fps gives 96 frames on the main timeline; the wave sprite has its own 24.
constexpr int kFrames = 4 * kFps;
constexpr double kPi = 3.14159265358979323846;
constexpr int kTwips = 20;

// Uniform scale, rotation in radians and a translation in twips, as the fish, title and wave
// placements use.
Matrix Transform(double x, double y, double scale = 1, double angle = 0) {
    return ScaleRotateTranslate(scale, scale, angle, x, y);
}

std::uint16_t Sky(MovieWriter& movie) {
    ShapeBuilder b;
    // The gradient spans the same 480 x 220 px box as the rectangle it fills, and its angle of
    // pi/2 runs the colours from top to bottom rather than across.
    const auto sky = b.AddFill(
        LinearGradientFill({{0, {20, 24, 70}}, {150, {200, 90, 110}}, {255, {255, 190, 120}}}, 0, 0,
                           kWidth * kTwips, 220 * kTwips, kPi / 2));
    b.SetStyles(0, sky, 0).Rect(0, 0, kWidth * kTwips, 220 * kTwips);
    // The gradient box starts at (300, 110) px and is 140 px square, so its centre is (370, 180),
    // the ellipse's centre. The last stop has alpha 0, so the sun's rim fades into the sky.
    const auto sun = b.AddFill(
        RadialGradientFill({{0, {255, 250, 210}}, {120, {255, 210, 120}}, {255, {255, 160, 90, 0}}},
                           300 * kTwips, 110 * kTwips, 140 * kTwips, 140 * kTwips));
    // The sea sits at a higher depth and covers whatever part of the sun lies below 210 px.
    b.SetStyles(0, sun, 0).Ellipse(370 * kTwips, 180 * kTwips, 70 * kTwips, 70 * kTwips);
    return movie.DefineShape(b.Build());
}

std::uint16_t Sea(MovieWriter& movie) {
    ShapeBuilder b;
    const auto sea =
        b.AddFill(LinearGradientFill({{0, {30, 110, 160}}, {255, {8, 30, 70}}}, 0, 200 * kTwips,
                                     kWidth * kTwips, 160 * kTwips, kPi / 2));
    // Starts at 210 px, overlapping the sky's last 10 px, and runs 150 px down to the stage's
    // bottom edge at 360 px.
    b.SetStyles(0, sea, 0).Rect(0, 210 * kTwips, kWidth * kTwips, 150 * kTwips);
    return movie.DefineShape(b.Build());
}

// One wave band twice the stage wide, so sliding it by one stage width loops.
std::uint16_t Waves(MovieWriter& movie) {
    ShapeBuilder b;
    const auto crest = b.AddLine(SolidLine(3 * kTwips, {190, 230, 255, 170}));
    for (int row = 0; row < 3; ++row) {
        // The rows sit at 222, 256 and 290 px, and each lower row has longer waves: 40, 50 and 60
        // px.
        const int y = (222 + row * 34) * kTwips;
        const int step = (40 + row * 10) * kTwips;
        b.SetStyles(0, 0, crest).MoveTo(-kWidth * kTwips, y);
        // Each curve covers one step and bulges 8 px up at its middle. Row 0 draws 24 arches
        // across the 960 px band. Row 1's 50 px step does not divide 960, so its 20th arch ends
        // past 480 px.
        for (int x = -kWidth * kTwips; x < kWidth * kTwips; x += step) {
            b.CurveTo(x + step / 2, y - 8 * kTwips, x + step, y);
        }
    }
    return movie.DefineShape(b.Build());
}

// The fish, nose to the right, centred on its body.
std::uint16_t Marlin(MovieWriter& movie) {
    ShapeBuilder b(4);
    // A vertical gradient over the body's 180 x 48 px box centred on the origin, dark along the
    // back and pale toward the belly.
    const auto body = b.AddFill(
        LinearGradientFill({{0, {40, 70, 150}}, {140, {70, 140, 210}}, {255, {220, 235, 250}}},
                           -90 * kTwips, -24 * kTwips, 180 * kTwips, 48 * kTwips, kPi / 2));
    const auto fin = b.AddFill(SolidFill({30, 50, 120}));
    LineStyle edge = SolidLine(2 * kTwips, {15, 25, 60});
    edge.join = JoinStyle::Miter;
    edge.miterLimit = 3;
    const auto outline = b.AddLine(edge);
    // Dorsal sail.
    b.SetStyles(0, fin, outline).MoveTo(-40 * kTwips, -16 * kTwips);
    b.CurveTo(-10 * kTwips, -70 * kTwips, 40 * kTwips, -18 * kTwips);
    b.LineTo(-40 * kTwips, -16 * kTwips);
    // Tail.
    b.SetStyles(0, fin, outline).MoveTo(-80 * kTwips, 0);
    b.LineTo(-120 * kTwips, -40 * kTwips);
    b.CurveTo(-100 * kTwips, 0, -120 * kTwips, 40 * kTwips);
    b.LineTo(-80 * kTwips, 0);
    // Body and bill.
    b.SetStyles(0, body, outline).MoveTo(-85 * kTwips, 0);
    b.CurveTo(-40 * kTwips, -34 * kTwips, 50 * kTwips, -12 * kTwips);
    // The bill is a straight spike out to x = 130 px, the fish's front-most point, and back to the
    // body at (50, 8).
    b.LineTo(130 * kTwips, -2 * kTwips);
    b.LineTo(50 * kTwips, 8 * kTwips);
    b.CurveTo(-40 * kTwips, 30 * kTwips, -85 * kTwips, 0);
    // Eye.
    const auto eye = b.AddFill(SolidFill({250, 250, 250}));
    b.SetStyles(0, eye, 0).Ellipse(38 * kTwips, -6 * kTwips, 4 * kTwips, 4 * kTwips);
    return movie.DefineShape(b.Build());
}

// "MARLIN" drawn with strokes on a 5 x 7 grid per letter.
std::uint16_t Title(MovieWriter& movie) {
    using Stroke = std::vector<std::pair<double, double>>;
    // Each letter is a list of polylines in grid units, with x running 0..5 to the right and y
    // 0..7 downward. A letter in two parts, such as the A with its bar, has two strokes.
    const std::vector<std::vector<Stroke>> letters = {
        {{{0, 7}, {0, 0}, {2.5, 4}, {5, 0}, {5, 7}}},
        {{{0, 7}, {2.5, 0}, {5, 7}}, {{1, 4.5}, {4, 4.5}}},
        {{{0, 7}, {0, 0}, {4, 0}, {5, 1}, {5, 2.5}, {4, 3.5}, {0, 3.5}}, {{2.5, 3.5}, {5, 7}}},
        {{{0, 0}, {0, 7}, {4.5, 7}}},
        {{{2.5, 0}, {2.5, 7}}, {{1, 0}, {4, 0}}, {{1, 7}, {4, 7}}},
        {{{0, 7}, {0, 0}, {5, 7}, {5, 0}}},
    };
    ShapeBuilder b(4);
    LineStyle pen = SolidLine(5 * kTwips, {255, 255, 255});
    const auto line = b.AddLine(pen);
    // One unit is 7 px (140 twips), and a letter cell is 8 units: 5 for the letter and 3 of space.
    const double unit = 7 * kTwips;
    const double letterWidth = 8 * unit;
    // Six cells make 48 units; without the last cell's trailing 3 units that leaves 45 units, or
    // 6300 twips. So left = -3150 and the title is centred on x = 0.
    const double left = -(letters.size() * letterWidth - 3 * unit) / 2;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        for (const Stroke& stroke : letters[i]) {
            auto at = [&](std::size_t k, bool x) {
                // Shifting y by 3.5 units puts the letters from -490 to 490 twips, centred on the
                // origin; the double result is truncated to whole twips.
                return static_cast<std::int32_t>(x ? left + i * letterWidth + stroke[k].first * unit
                                                   : (stroke[k].second - 3.5) * unit);
            };
            b.SetStyles(0, 0, line).MoveTo(at(0, true), at(0, false));
            for (std::size_t k = 1; k < stroke.size(); ++k) {
                b.LineTo(at(k, true), at(k, false));
            }
        }
    }
    return movie.DefineShape(b.Build());
}

}  // namespace

int main(int argc, char** argv) {
    // --uncompressed is accepted only as the second argument, after the output path.
    const bool plain = argc == 3 && std::string(argv[2]) == "--uncompressed";
    if (argc != 2 && !plain) {
        std::fprintf(stderr, "usage: make_head_swf OUT.swf [--uncompressed]\n");
        return 2;
    }
    MovieWriter movie(kWidth, kHeight, kFps);
    // The same colour as the top stop of the sky gradient.
    movie.Background({20, 24, 70});
    const auto sky = Sky(movie);
    const auto sea = Sea(movie);
    const auto waves = Waves(movie);
    const auto marlin = Marlin(movie);
    const auto title = Title(movie);

    // The waves roll on their own one-second loop.
    TimelineWriter rolling;
    // Frame 0 keeps the placement as placed. From frame 1 the band moves right by 20 px per frame,
    // reaching 460 px at frame 23 before the sprite loops.
    rolling.Place(waves, 1);
    for (int f = 0; f < kFps; ++f) {
        if (f > 0) {
            rolling.Move(1, Transform(static_cast<double>(f) / kFps * kWidth * kTwips, 0));
        }
        rolling.ShowFrame();
    }
    const auto wavesSprite = movie.DefineSprite(rolling);

    movie.Place(sky, 1);
    movie.Place(sea, 2);
    // Depth orders the layers: sky 1, sea 2, fish 3, waves 4, title 5. The wave crests therefore
    // draw over the fish.
    movie.Place(wavesSprite, 4);
    for (int f = 0; f < kFrames; ++f) {
        const double t = static_cast<double>(f) / kFrames;
        // The fish leaps in an arc from left to right, turning with its path.
        const double x = (-140 + t * (kWidth + 280)) * kTwips;
        const double h = std::sin(t * kPi);
        // sin(pi t) is 0 at both ends and 1 at t = 0.5, so the fish starts at y = 250 px among the
        // waves and peaks at 100 px.
        const double y = (250 - 150 * h) * kTwips;
        // The angle runs from -0.6 rad at t = 0, through 0 at the peak, to 0.6 rad at the end.
        const double angle = -std::cos(t * kPi) * 0.6;
        if (f == 0) {
            movie.Place(marlin, 3, Transform(x, y, 0.8, angle));
        } else {
            movie.Move(3, Transform(x, y, 0.8, angle));
        }
        // The title fades in over the first second and stays.
        ColorTransform fade;
        // The alpha multiplier counts in 1/256 steps: 0 at frame 0, 128 at frame 12 and 256 from
        // frame 24.
        fade.aMult = static_cast<std::int32_t>(256 * std::min(1.0, static_cast<double>(f) / kFps));
        PlaceObject title_place;
        title_place.version = 2;
        title_place.depth = 5;
        // Frame 0 places the title with its character and matrix; frames 1 to 24 only modify depth
        // 5, changing its colour transform.
        title_place.move = f > 0;
        title_place.hasCharacter = f == 0;
        title_place.characterId = title;
        title_place.hasMatrix = f == 0;
        title_place.matrix = Transform(kWidth * kTwips / 2.0, 70 * kTwips);
        title_place.hasColorTransform = f <= kFps;
        title_place.colorTransform = fade;
        // After frame 24 no change is added, so the title keeps full alpha for the rest of the
        // loop.
        if (f <= kFps) {
            movie.Add(title_place);
        }
        movie.ShowFrame();
    }
    if (!movie.WriteFile(argv[1], plain ? Compression::None : Compression::Zlib)) {
        std::fprintf(stderr, "make_head_swf: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
