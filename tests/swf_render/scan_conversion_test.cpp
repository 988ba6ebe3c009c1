// The renderer's own scan converter and stroker, against coverage worked out
// by hand or measured by fine sampling of the same geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "swf/render/coverage_rasterizer.h"
#include "swf/render/stroker.h"
#include "tests/swf_render/scene_builder.h"

namespace marlin::swf::test {
namespace {

constexpr int kSize = 24;

// Coverage of a kSize x kSize picture, row-major, 0..255.
struct Grid {
    std::vector<int> v = std::vector<int>(kSize * kSize, 0);
    int At(int x, int y) const { return v[static_cast<std::size_t>(y * kSize + x)]; }
    long Sum() const {
        long s = 0;
        for (int c : v) {
            s += c;
        }
        return s;
    }
};

Grid Sweep(CoverageRasterizer& r, FillRule rule) {
    Grid g;
    int y = 0, x = 0, count = 0;
    const std::uint8_t* c = nullptr;
    while (r.NextRow(rule, &y, &x, &count, &c)) {
        for (int i = 0; i < count; ++i) {
            g.v[static_cast<std::size_t>(y * kSize + x + i)] = c[i];
        }
    }
    return g;
}

void Polygon(CoverageRasterizer& r, const std::vector<DevicePoint>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        const DevicePoint& a = p[i];
        const DevicePoint& b = p[(i + 1) % p.size()];
        r.AddLine(a.x, a.y, b.x, b.y);
    }
}

// The exact coverage by 64 x 64 samples per pixel of an inside test.
Grid Sampled(const std::function<bool(double, double)>& inside) {
    Grid g;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            int hits = 0;
            for (int j = 0; j < 64; ++j) {
                for (int i = 0; i < 64; ++i) {
                    hits += inside(x + (i + 0.5) / 64, y + (j + 0.5) / 64) ? 1 : 0;
                }
            }
            g.v[static_cast<std::size_t>(y * kSize + x)] = (hits * 255 + 2048) / 4096;
        }
    }
    return g;
}

int LargestDifference(const Grid& a, const Grid& b) {
    int most = 0;
    for (std::size_t i = 0; i < a.v.size(); ++i) {
        most = std::max(most, std::abs(a.v[i] - b.v[i]));
    }
    return most;
}

TEST(CoverageRasterizer, AreaCoverageOfPolygons) {
    CoverageRasterizer r;
    // Whole pixels: all or nothing; a half-pixel edge: half.
    r.Begin(0, 0, kSize, kSize);
    Polygon(r, {{2, 2}, {10, 2}, {10, 6.5}, {2, 6.5}});
    Grid g = Sweep(r, FillRule::NonZero);
    EXPECT_EQ(g.At(2, 2), 255);
    EXPECT_EQ(g.At(9, 5), 255);
    EXPECT_EQ(g.At(5, 6), 128);
    EXPECT_EQ(g.At(1, 3), 0);
    EXPECT_EQ(g.At(10, 3), 0);
    EXPECT_EQ(g.At(5, 7), 0);
    EXPECT_EQ(g.Sum(), 8 * 4 * 255 + 8 * 128);

    // A turned rectangle and a triangle: every pixel within one level of
    // fine sampling.
    const double c = std::cos(0.4), s = std::sin(0.4);
    auto turned = [&](double lx, double ly) {
        return DevicePoint{12 + c * lx - s * ly, 12 + s * lx + c * ly};
    };
    r.Begin(0, 0, kSize, kSize);
    Polygon(r, {turned(-9, -5), turned(9, -5), turned(9, 5), turned(-9, 5)});
    EXPECT_LE(LargestDifference(Sweep(r, FillRule::NonZero), Sampled([&](double x, double y) {
                                    const double dx = x - 12, dy = y - 12;
                                    return std::fabs(c * dx + s * dy) < 9 &&
                                           std::fabs(-s * dx + c * dy) < 5;
                                })),
              1);
    r.Begin(0, 0, kSize, kSize);
    Polygon(r, {{1.3, 20.7}, {22.1, 17.2}, {8.6, 0.4}});
    const Grid triangle = Sweep(r, FillRule::EvenOdd);
    EXPECT_LE(LargestDifference(triangle, Sampled([](double x, double y) {
                                    auto side = [&](double ax, double ay, double bx, double by) {
                                        return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
                                    };
                                    const double a = side(1.3, 20.7, 22.1, 17.2),
                                                 b = side(22.1, 17.2, 8.6, 0.4),
                                                 d = side(8.6, 0.4, 1.3, 20.7);
                                    return (a < 0 && b < 0 && d < 0) || (a > 0 && b > 0 && d > 0);
                                })),
              1);
}

TEST(CoverageRasterizer, FillRulesBoxAndBadInput) {
    CoverageRasterizer r;
    // Two squares drawn the same way round overlap in [6, 10) x [6, 10).
    auto twoSquares = [&] {
        r.Begin(0, 0, kSize, kSize);
        Polygon(r, {{2, 2}, {10, 2}, {10, 10}, {2, 10}});
        Polygon(r, {{6, 6}, {14, 6}, {14, 14}, {6, 14}});
    };
    twoSquares();
    const Grid nonZero = Sweep(r, FillRule::NonZero);
    twoSquares();
    const Grid evenOdd = Sweep(r, FillRule::EvenOdd);
    EXPECT_EQ(nonZero.At(8, 8), 255);
    EXPECT_EQ(evenOdd.At(8, 8), 0);
    EXPECT_EQ(evenOdd.At(4, 4), 255);
    EXPECT_EQ(evenOdd.At(12, 12), 255);

    // A box inside the shape: edges left of it still cover what lies right
    // of them; nothing outside the box comes back.
    r.Begin(5, 5, 9, 9);
    Polygon(r, {{-40, 2}, {60, 2}, {60, 20}, {-40, 20}});
    Grid inner = Sweep(r, FillRule::NonZero);
    EXPECT_EQ(inner.At(5, 5), 255);
    EXPECT_EQ(inner.At(8, 8), 255);
    EXPECT_EQ(inner.At(9, 8), 0);
    EXPECT_EQ(inner.At(4, 5), 0);
    EXPECT_EQ(inner.Sum(), 16 * 255);

    // Edges with no number in them are dropped; a path abandoned halfway
    // through its rows leaves nothing behind for the next one.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    r.Begin(0, 0, kSize, kSize);
    r.AddLine(nan, 0, 5, 5);
    r.AddLine(1, 1, std::numeric_limits<double>::infinity(), 9);
    Polygon(r, {{2, 2}, {20, 2}, {20, 20}, {2, 20}});
    int y = 0, x = 0, count = 0;
    const std::uint8_t* c = nullptr;
    ASSERT_TRUE(r.NextRow(FillRule::NonZero, &y, &x, &count, &c));
    r.Begin(0, 0, kSize, kSize);
    Polygon(r, {{4, 4}, {6, 4}, {6, 6}, {4, 6}});
    EXPECT_EQ(Sweep(r, FillRule::NonZero).Sum(), 4 * 255);
}

Grid Stroke(const Polyline& line, const StrokeStyle& style) {
    CoverageRasterizer r;
    r.Begin(0, 0, kSize, kSize);
    Stroker stroker;
    stroker.Stroke(line, style, r);
    return Sweep(r, FillRule::NonZero);
}

StrokeStyle Pen(double width, CapStyle cap, JoinStyle join = JoinStyle::Round) {
    StrokeStyle s;
    s.halfWidth = width / 2;
    s.startCap = s.endCap = cap;
    s.join = join;
    return s;
}

TEST(Stroker, CapsJoinsAndRings) {
    const Polyline across{{{4, 8}, {16, 8}}, false};
    // Butt: exactly the segment's rectangle, rows 7 and 8.
    Grid butt = Stroke(across, Pen(2, CapStyle::None));
    EXPECT_EQ(butt.Sum(), 2 * 12 * 255);
    EXPECT_EQ(butt.At(4, 7), 255);
    EXPECT_EQ(butt.At(3, 7), 0);
    EXPECT_EQ(butt.At(10, 9), 0);
    // Square: one half width further at each end.
    Grid square = Stroke(across, Pen(2, CapStyle::Square));
    EXPECT_EQ(square.Sum(), 2 * 14 * 255);
    EXPECT_EQ(square.At(3, 7), 255);
    // Round: the rectangle and a whole disc, short of it at most by the
    // chords' tolerance around the disc.
    StrokeStyle roundPen = Pen(6, CapStyle::Round);
    roundPen.tolerance = 0.1;
    Grid round = Stroke(Polyline{{{4, 8}, {16, 8}}, false}, roundPen);
    const double area = (12 * 6 + M_PI * 9) * 255;
    EXPECT_LE(static_cast<double>(round.Sum()), area + 255);
    EXPECT_GE(static_cast<double>(round.Sum()), area - 2 * M_PI * 3 * 0.1 * 255);
    EXPECT_EQ(round.At(2, 8), 255);  // a cap pixel well inside the disc

    // A closed square is a ring: its middle stays empty, its corners are
    // mitered (full) or bevelled (cut).
    const Polyline box{{{6, 6}, {18, 6}, {18, 18}, {6, 18}, {6, 6}}, true};
    Grid miter = Stroke(box, Pen(4, CapStyle::None, JoinStyle::Miter));
    Grid bevel = Stroke(box, Pen(4, CapStyle::None, JoinStyle::Bevel));
    EXPECT_EQ(miter.At(12, 12), 0);
    EXPECT_EQ(miter.At(12, 5), 255);
    EXPECT_EQ(miter.At(4, 4), 255);
    EXPECT_EQ(bevel.At(4, 4), 0);
    EXPECT_EQ(miter.Sum(), (16 * 16 - 8 * 8) * 255);

    // A path that crosses itself: the crossing is covered, not cancelled.
    const Polyline eight{{{4, 4}, {20, 20}, {20, 4}, {4, 20}, {4, 4}}, true};
    Grid crossing = Stroke(eight, Pen(3, CapStyle::Round));
    EXPECT_EQ(crossing.At(12, 12), 255);
    EXPECT_EQ(crossing.At(12, 3), 0);

    // A stroke of no length shows its caps as a dot; with butt caps nothing.
    const Polyline still{{{12, 12}, {12, 12}}, false};
    EXPECT_EQ(Stroke(still, Pen(4, CapStyle::Square)).Sum(), 16 * 255);
    EXPECT_EQ(Stroke(still, Pen(4, CapStyle::None)).Sum(), 0);
}

// Two strokes of one style lying on each other look like one stroke: their
// shared edge pixels are not covered twice.
TEST(RenderProbe, StrokesOnTopOfEachOtherLookLikeOne) {
    auto render = [](int copies) {
        ShapeDefinition s;
        s.id = 1;
        s.bounds = Rect{0, 2000, 0, 0};
        s.lines.push_back(SolidLine(60, Rgba{0, 0, 0, 255}));  // 3 px: edges at half pixels
        for (int i = 0; i < copies; ++i) {
            s.records.push_back(MoveStyles(0, 500, 0, 0, 1));
            s.records.push_back(Edge(2000, 0));
        }
        Scene scene(100, 50);
        scene.Add(s);
        scene.Place(1, 1);
        cairo_surface_t* picture = Render(scene, 100, 50);
        const Probe edge = PixelAt(picture, 50, 26);
        cairo_surface_destroy(picture);
        return edge;
    };
    const Probe once = render(1), twice = render(2);
    EXPECT_NEAR(once.r, 128, 2);
    EXPECT_EQ(twice.r, once.r);
}

}  // namespace
}  // namespace marlin::swf::test
