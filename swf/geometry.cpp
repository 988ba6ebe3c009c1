/*
 * Composes and applies the transforms declared in geometry.h: affine matrices in doubles and
 * colour transforms in integer 1/256 units. The two Multiply overloads fold an inner transform
 * into an outer one, so a nested object needs a single transform. Colour composition goes through
 * Saturate, which keeps repeated nesting bounded. Apply then clamps each channel to 0..255.
 */
#include "swf/geometry.h"

#include <algorithm>
#include <cmath>

namespace marlin::swf {

Matrix Multiply(const Matrix& outer, const Matrix& inner) {
    Matrix m;
    // The inner linear part is mapped through the outer one. The translation is the inner offset
    // mapped by the outer matrix, plus the outer offset.
    m.a = outer.a * inner.a + outer.c * inner.b;
    m.b = outer.b * inner.a + outer.d * inner.b;
    m.c = outer.a * inner.c + outer.c * inner.d;
    m.d = outer.b * inner.c + outer.d * inner.d;
    m.tx = outer.a * inner.tx + outer.c * inner.ty + outer.tx;
    m.ty = outer.b * inner.tx + outer.d * inner.ty + outer.ty;
    return m;
}

Matrix ScaleRotateTranslate(double sx, double sy, double radians, double tx, double ty) {
    const double cs = std::cos(radians);
    const double sn = std::sin(radians);
    // Example: sx 2, sy 1 and radians 0 give {2, 0, 0, 1, tx, ty}, a pure stretch along x.
    return Matrix{sx * cs, sx * sn, -sy * sn, sy * cs, tx, ty};
}

bool ColorTransform::IsIdentity() const {
    return rMult == 256 && gMult == 256 && bMult == 256 && aMult == 256 && rAdd == 0 && gAdd == 0 &&
           bAdd == 0 && aAdd == 0;
}

namespace {

std::uint8_t ApplyChannel(std::uint8_t value, std::int32_t mult, std::int32_t add) {
    // 64-bit so that nested multipliers far outside the file's 16-bit range
    // cannot overflow before the clamp.
    const std::int64_t v = static_cast<std::int64_t>(value) * mult / 256 + add;
    // Example: value 200, mult 128 and add 10 give 200*128/256 + 10 = 110; a negative result
    // clamps to 0 and anything above 255 clamps to 255.
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255));
}

// Keeps composed factors within a range where later products stay exact in
// 64 bits; anything this large already saturates every channel.
std::int32_t Saturate(std::int64_t v) {
    // The bounds are plus or minus 16777216, so the product of two saturated factors still fits in
    // 64 bits.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -(1 << 24), 1 << 24));
}

}  // namespace

Rgba ColorTransform::Apply(Rgba c) const {
    return Rgba{ApplyChannel(c.r, rMult, rAdd), ApplyChannel(c.g, gMult, gAdd),
                ApplyChannel(c.b, bMult, bAdd), ApplyChannel(c.a, aMult, aAdd)};
}

ColorTransform Multiply(const ColorTransform& outer, const ColorTransform& inner) {
    // outer(inner(x)) = (x*mi/256 + ai)*mo/256 + ao
    //                 = x*(mi*mo/256)/256 + (ai*mo/256 + ao)
    auto mult = [](std::int32_t mo, std::int32_t mi) {
        // Example: an outer 128 (half) with an inner 128 gives 128*128/256 = 64, a quarter. The
        // integer division truncates toward zero, so each composition can lose a fraction of a
        // unit.
        return Saturate(static_cast<std::int64_t>(mo) * mi / 256);
    };
    auto add = [](std::int32_t mo, std::int32_t ai, std::int32_t ao) {
        // The inner add is scaled by the outer multiplier before the outer add is added. Example:
        // ai 100, mo 128 and ao 5 give 50 + 5 = 55.
        return Saturate(static_cast<std::int64_t>(ai) * mo / 256 + ao);
    };
    ColorTransform t;
    t.rMult = mult(outer.rMult, inner.rMult);
    t.gMult = mult(outer.gMult, inner.gMult);
    t.bMult = mult(outer.bMult, inner.bMult);
    t.aMult = mult(outer.aMult, inner.aMult);
    t.rAdd = add(outer.rMult, inner.rAdd, outer.rAdd);
    t.gAdd = add(outer.gMult, inner.gAdd, outer.gAdd);
    t.bAdd = add(outer.bMult, inner.bAdd, outer.bAdd);
    t.aAdd = add(outer.aMult, inner.aAdd, outer.aAdd);
    return t;
}

}  // namespace marlin::swf
