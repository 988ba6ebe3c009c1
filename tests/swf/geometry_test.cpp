// Composition of matrices and colour transforms: the inner one applies
// first, as for an object inside a sprite.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "swf/geometry.h"

namespace marlin::swf {
namespace {

// Matrix fields run a, b, c, d, tx, ty, and apply maps (x, y) to (a x + c y + tx, b x + d y + ty).
// Multiply(outer, inner) must give one matrix that does inner first and then outer. Worked: (10,
// -7) goes through inner to (127, -56), then through outer to (-72.25, -63.25), which is what both
// must give.
TEST(SwfGeometry, MatrixProductAppliesInnerThenOuter) {
    const Matrix inner{2, 0.5, -1, 3, 100, -40};
    const Matrix outer{0.25, -0.75, 1.5, 0.5, -20, 60};
    auto apply = [](const Matrix& m, double x, double y) {
        return std::pair{m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty};
    };
    const Matrix both = Multiply(outer, inner);
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {10, -7}, {-300, 45}}) {
        const auto [ix, iy] = apply(inner, x, y);
        const auto [ex, ey] = apply(outer, ix, iy);
        const auto [gx, gy] = apply(both, x, y);
        EXPECT_NEAR(gx, ex, 1e-9);
        EXPECT_NEAR(gy, ey, 1e-9);
    }
    // A default Matrix is the identity on either side of the product.
    EXPECT_EQ(Multiply(Matrix{}, inner), inner);
    EXPECT_EQ(Multiply(outer, Matrix{}), outer);
}

TEST(SwfGeometry, ColorTransformAppliesAndComposes) {
    ColorTransform half;
    half.rMult = half.gMult = half.bMult = 128;
    ColorTransform redder;
    redder.rAdd = 100;
    redder.aMult = 64;
    ColorTransform invert;
    invert.rMult = invert.gMult = invert.bMult = -256;
    invert.rAdd = invert.gAdd = invert.bAdd = 255;

    // Multipliers count in 256ths, so 128 halves each channel: 200 becomes 100, and 51 becomes 25
    // because the half is dropped. A default alpha passes 255 unchanged.
    EXPECT_EQ(half.Apply({200, 100, 51, 255}), (Rgba{100, 50, 25, 255}));
    // 200 + 100 = 300 clamps to 255, and alpha 200 * 64 / 256 = 50.
    EXPECT_EQ(redder.Apply({200, 0, 0, 200}), (Rgba{255, 0, 0, 50})) << "clamped at 255";
    // A multiplier of -256 negates and the add of 255 restores the range, so c becomes 255 - c.
    EXPECT_EQ(invert.Apply({0, 100, 255, 7}), (Rgba{255, 155, 0, 7}));
    EXPECT_TRUE(ColorTransform{}.IsIdentity());
    EXPECT_FALSE(redder.IsIdentity());

    // Composed: outer(inner(c)) computed without clamping in between.
    const ColorTransform both = Multiply(half, redder);
    // The inner add is scaled by the outer multiplier: 100 * 128 / 256 = 50. Then {100, 80, 60,
    // 128} gives r 100 * 128/256 + 50 = 100, and alpha 128 * 64 / 256 = 32.
    EXPECT_EQ(both.rMult, 128);
    EXPECT_EQ(both.rAdd, 50);
    EXPECT_EQ(both.aMult, 64);
    EXPECT_EQ(both.Apply({100, 80, 60, 128}), (Rgba{100, 40, 30, 32}));
    // Inverting twice gives a multiplier of 256 and an add of 255 * -256/256 + 255 = 0, which is
    // the identity.
    EXPECT_EQ(Multiply(invert, invert).Apply({10, 20, 30, 40}), (Rgba{10, 20, 30, 40}));
    EXPECT_TRUE(Multiply(ColorTransform{}, ColorTransform{}).IsIdentity());
}

}  // namespace
}  // namespace marlin::swf
