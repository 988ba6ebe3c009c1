/*
 * Shades one row of a bitmap fill. Each covered pixel's centre goes through the device-to-bitmap
 * matrix. Fold then wraps it or clamps it to the picture, and Index keeps every sampled index
 * inside the pixel array. The sample is bilinear or nearest, and it is optionally tinted.
 * TintPixel un-premultiplies the pixel, applies the colour transform, and premultiplies the result
 * again.
 */
#include "swf/render/bitmap_span.h"

#include <algorithm>
#include <cmath>

#include "swf/render/pixel_ops.h"

namespace marlin::swf {

namespace {

// A picture coordinate folded into [0, size) for repeating fills, or kept
// within one pixel of the picture for clipped ones (the clamp below picks
// the edge pixel); non-finite coordinates give false.
bool Fold(double& u, int size, bool repeat) {
    if (!std::isfinite(u)) {
        return false;
    }
    if (repeat) {
        // Subtracts whole periods, so u = -0.5 with size 4 becomes 3.5. A tiny negative u can
        // round up to exactly size, which the next check wraps to 0.
        u -= std::floor(u / size) * size;
        if (u >= size) {
            u = 0;
        }
    } else {
        // The clamp also keeps the later int casts in range for huge coordinates. Index turns -1
        // and size into the edge pixels.
        u = std::clamp(u, -1.0, static_cast<double>(size));
    }
    return true;
}

int Index(int i, int size, bool repeat) {
    if (repeat) {
        // A single wrap is enough here: a folded coordinate floors into [0, size), and the
        // bilinear neighbour iu + 1 reaches at most size.
        return i < 0 ? i + size : (i >= size ? i - size : i);
    }
    // For clipped fills, any index past a side reads that side's edge pixel.
    return std::clamp(i, 0, size - 1);
}

}  // namespace

std::uint32_t TintPixel(std::uint32_t pixel, const ColorTransform& cx) {
    const std::uint32_t a = pixel >> 24;
    if (a == 0) {
        return 0;  // what the picture leaves out, no transform brings in
    }
    // Divides the premultiplied channel by alpha. For example, c = 64 with a = 128 gives 127. The
    // min keeps a channel larger than its alpha within a byte.
    auto straight = [a](std::uint32_t c) -> std::uint8_t {
        return a == 0 ? 0 : static_cast<std::uint8_t>(std::min<std::uint32_t>(255, c * 255 / a));
    };
    const Rgba tinted = cx.Apply(Rgba{straight((pixel >> 16) & 0xFF), straight((pixel >> 8) & 0xFF),
                                      straight(pixel & 0xFF), static_cast<std::uint8_t>(a)});
    return PremultipliedPixel(tinted.r, tinted.g, tinted.b, tinted.a);
}

void ShadeBitmapRow(const BitmapPaint& paint, int y, int x0, int count,
                    const std::uint8_t* coverage, std::uint32_t* out) {
    const DecodedImage& image = *paint.image;
    const int w = image.width, h = image.height;
    const std::uint32_t* px = image.pixels.data();
    const Matrix& g = paint.deviceToBitmap;
    // Rows and columns are sampled at pixel centres, hence the added half.
    const double py = y + 0.5;
    for (int i = 0; i < count; ++i) {
        if (coverage[i] == 0) {
            continue;
        }
        const double cx = x0 + i + 0.5;
        double u = g.a * cx + g.c * py + g.tx;
        double v = g.b * cx + g.d * py + g.ty;
        std::uint32_t colour = 0;
        if (paint.smooth) {
            // Moving back half a picture pixel puts the picture's pixel centres on whole
            // coordinates, so floor picks the upper-left of the four neighbours.
            u -= 0.5;
            v -= 0.5;
            if (Fold(u, w, paint.repeat) && Fold(v, h, paint.repeat)) {
                const int iu = static_cast<int>(std::floor(u));
                const int iv = static_cast<int>(std::floor(v));
                // The weights are the fractional parts in 256ths: u = 2.25 gives iu = 2 and fu =
                // 64.
                const auto fu = static_cast<std::uint32_t>((u - iu) * 256.0);
                const auto fv = static_cast<std::uint32_t>((v - iv) * 256.0);
                const int u0 = Index(iu, w, paint.repeat), u1 = Index(iu + 1, w, paint.repeat);
                const std::size_t r0 = static_cast<std::size_t>(Index(iv, h, paint.repeat)) *
                                       static_cast<std::size_t>(w);
                const std::size_t r1 = static_cast<std::size_t>(Index(iv + 1, h, paint.repeat)) *
                                       static_cast<std::size_t>(w);
                const std::uint32_t top = Mix(px[r0 + u0], px[r0 + u1], std::min(fu, 256u));
                const std::uint32_t bottom = Mix(px[r1 + u0], px[r1 + u1], std::min(fu, 256u));
                colour = Mix(top, bottom, std::min(fv, 256u));
            }
        } else if (Fold(u, w, paint.repeat) && Fold(v, h, paint.repeat)) {
            const int iu = Index(static_cast<int>(std::floor(u)), w, paint.repeat);
            const int iv = Index(static_cast<int>(std::floor(v)), h, paint.repeat);
            colour = px[static_cast<std::size_t>(iv) * static_cast<std::size_t>(w) +
                        static_cast<std::size_t>(iu)];
        }
        // Pixels with zero coverage are skipped above and keep whatever `out` held.
        out[i] = paint.tinted ? TintPixel(colour, paint.cx) : colour;
    }
}

}  // namespace marlin::swf
