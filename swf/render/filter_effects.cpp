/*
 * Runs a list of bitmap filters in place over a rectangle of premultiplied ARGB pixels.
 * ApplyFilters wraps the region in a Picture, which maps local coordinates onto the shared buffer,
 * and hands each filter to the routine for its kind, so each filter sees the previous one's
 * output. Blur, shadow, glow and bevel work on float planes, which are blurred by repeated
 * horizontal then vertical box passes and then repacked with Pack. Pack rounds, clamps and caps
 * colour at alpha. Shadow, glow and bevel turn a shifted or blurred alpha mask into an effect
 * colour per pixel and merge it with the source through Compose, while convolution and colour
 * matrix work on unpremultiplied values and premultiply the result again.
 */
#include "swf/render/filter_effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "swf/render/fill_paint.h"

namespace marlin::swf {

namespace {

// A picture channel by channel in floats (premultiplied, 0..1), or a
// single plane of alpha, w x h.
struct Plane {
    int w = 0, h = 0;
    // Row-major storage of w*h values at index y*w + x. At does not check bounds, so callers keep
    // 0 <= x < w and 0 <= y < h.
    std::vector<float> v;
    Plane(int width, int height, float fill = 0)
        : w(width), h(height), v(static_cast<std::size_t>(width) * height, fill) {}
    float& At(int x, int y) { return v[static_cast<std::size_t>(y) * w + x]; }
    float At(int x, int y) const { return v[static_cast<std::size_t>(y) * w + x]; }
};

// Half the width of a box blur of `size` pixels, in whole pixels.
int Radius(double size) {
    // Sizes of 1 or less, NaN and infinities give no blur, and larger sizes are capped at 255
    // before halving. For example, 5 gives lround(2.5) = 3, because halves round away from zero,
    // and 256 gives 255/2 = 127.5, which rounds to 128.
    if (!std::isfinite(size) || size <= 1) {
        return 0;
    }
    return static_cast<int>(std::lround(std::min(size, 255.0) / 2));
}

// One pass of a box blur along one direction of `line` (`count` values,
// `step` apart), reading `outside` beyond its ends.
void BlurLine(float* line, int count, int step, int radius, float outside,
              std::vector<float>& tmp) {
    // Results go to tmp first so that every window sum reads unblurred values, and line is
    // overwritten only once the pass is done.
    tmp.assign(static_cast<std::size_t>(count), 0);
    // The window holds 2*radius+1 samples. Its mean is sum/width even where the window runs off
    // the line, because samples beyond the line count as `outside`.
    const float width = 2.0f * radius + 1;
    double sum = outside * radius;  // the window before the first value
    for (int i = 0; i <= radius && i < count; ++i) {
        sum += line[i * step];
    }
    // Fills the window slots past the end when the line is shorter than radius+1. For example,
    // with count 2 and radius 2, the window -2..2 gets 2 outside samples before the line, indices
    // 0 and 1, and 1 outside sample for index 2.
    sum += outside * std::max(0, radius + 1 - count);
    for (int i = 0; i < count; ++i) {
        tmp[static_cast<std::size_t>(i)] = static_cast<float>(sum / width);
        // Slides the window one step by adding the sample entering at i+radius+1 and dropping the
        // one leaving at i-radius. Either counts as `outside` beyond the ends, so each output
        // costs the same whatever the radius.
        const int enter = i + radius + 1, leave = i - radius;
        sum += enter < count ? line[enter * step] : outside;
        sum -= leave >= 0 ? line[leave * step] : outside;
    }
    for (int i = 0; i < count; ++i) {
        line[i * step] = tmp[static_cast<std::size_t>(i)];
    }
}

// Each pass blurs every row and then every column, and repeating passes softens the falloff. A
// zero radius on an axis skips that axis, and zero passes leave the plane as it was.
void BoxBlur(Plane& p, double blurX, double blurY, int passes, float outside = 0) {
    const int rx = Radius(blurX), ry = Radius(blurY);
    std::vector<float> tmp;
    for (int pass = 0; pass < passes; ++pass) {
        if (rx > 0) {
            for (int y = 0; y < p.h; ++y) {
                BlurLine(&p.At(0, y), p.w, 1, rx, outside, tmp);
            }
        }
        if (ry > 0) {
            for (int x = 0; x < p.w; ++x) {
                // Columns are walked in place with step w, which is the row pitch of the Plane's
                // storage.
                BlurLine(&p.At(x, 0), p.h, p.w, ry, outside, tmp);
            }
        }
    }
}

// Returns the byte at `shift` as a value in 0..1: shift 24 is alpha, 16 red, 8 green and 0 blue.
float Channel(std::uint32_t p, int shift) {
    return static_cast<float>((p >> shift) & 0xFFu) / 255.0f;
}

// Each value is clamped to 0..1 and rounded to a byte, and colour bytes are capped at the alpha
// byte so the pixel stays premultiplied. For example, alpha 0.5 (128) with red 0.7 (179) packs red
// as 128.
std::uint32_t Pack(float a, float r, float g, float b) {
    auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    const std::uint32_t alpha = byte(a);
    auto colour = [&](float v) { return std::min(byte(v), alpha); };
    return alpha << 24 | colour(r) << 16 | colour(g) << 8 | colour(b);
}

class Picture {
  public:
    // Copies the region struct, so the pixels pointer is shared and not owned. Width and height
    // come from the half-open bounds.
    explicit Picture(const FilterRegion& r) : r_(r), w_(r.x1 - r.x0), h_(r.y1 - r.y0) {}
    int W() const { return w_; }
    int H() const { return h_; }
    // The method is const yet returns a writable reference, because constness covers the region's
    // bounds and not the pixels they point at. (x, y) is relative to (x0, y0).
    std::uint32_t& At(int x, int y) const {
        return r_.pixels[static_cast<std::ptrdiff_t>(y + r_.y0) * r_.stride + x + r_.x0];
    }
    // Returns the alpha of every pixel as a 0..1 plane, which is the shape mask that shadow, glow
    // and bevel start from.
    Plane Alpha() const {
        Plane a(w_, h_);
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                a.At(x, y) = Channel(At(x, y), 24);
            }
        }
        return a;
    }

  private:
    FilterRegion r_;
    int w_, h_;
};

void Blur(const Filter& f, const Picture& pic) {
    const int w = pic.W(), h = pic.H();
    // Planes 0 to 3 hold alpha, red, green and blue (shift 24 - 8k), all premultiplied, so
    // blurring them separately keeps colour and coverage consistent.
    Plane planes[4] = {Plane(w, h), Plane(w, h), Plane(w, h), Plane(w, h)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int k = 0; k < 4; ++k) {
                planes[k].At(x, y) = Channel(pic.At(x, y), 24 - 8 * k);
            }
        }
    }
    for (Plane& p : planes) {
        // Edges blur towards transparent because `outside` defaults to 0. f.passes is used as
        // given, so zero passes means no blur here, whereas shadow and bevel force at least one
        // pass.
        BoxBlur(p, f.blurX, f.blurY, f.passes);
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            pic.At(x, y) = Pack(planes[0].At(x, y), planes[1].At(x, y), planes[2].At(x, y),
                                planes[3].At(x, y));
        }
    }
}

// `plane` moved by (dx, dy) whole pixels, `outside` coming in at the sides.
Plane Shifted(const Plane& plane, int dx, int dy, float outside) {
    // Starts filled with `outside`, so rows and columns shifted in from beyond the plane keep that
    // value.
    Plane out(plane.w, plane.h, outside);
    for (int y = 0; y < plane.h; ++y) {
        // Destination (x, y) takes source (x - dx, y - dy), so a positive dx moves the content
        // right and a positive dy moves it down.
        const int sy = y - dy;
        if (sy < 0 || sy >= plane.h) {
            continue;
        }
        for (int x = 0; x < plane.w; ++x) {
            const int sx = x - dx;
            if (sx >= 0 && sx < plane.w) {
                out.At(x, y) = plane.At(sx, sy);
            }
        }
    }
    return out;
}

// Colours of a gradient glow or bevel by strength 0..255.
std::vector<std::uint32_t> Ramp(const Filter& f) {
    // Reuses the fill ramp builder by wrapping the filter's stops in a linear gradient fill under
    // an identity colour transform.
    FillStyle fill;
    fill.type = FillType::LinearGradient;
    fill.gradient.stops = f.gradient;
    const std::vector<RampStop> stops = BuildRamp(fill.gradient, ColorTransform{});
    std::vector<std::uint32_t> ramp(256, 0);
    // If the ramp is empty, all 256 entries stay transparent black.
    for (int i = 0; i < 256 && !stops.empty(); ++i) {
        const double t = i / 255.0;
        RampStop a = stops.front(), b = stops.front();
        // Finds a, the last stop at or before t, and b, the stop after it. Before the first stop
        // both remain the front stop, and after the last stop both end as the last one, so the two
        // ends hold flat colours.
        for (const RampStop& s : stops) {
            if (s.offset <= t) {
                a = s;
                b = s;
            } else {
                b = s;
                break;
            }
        }
        const double span = b.offset - a.offset;
        // Coincident stops (span near zero) take a's colour instead of dividing by zero. For
        // example, stops at 0 and 1 with i = 128 give t ≈ 0.502 and k ≈ 0.502.
        const double k = span > 1e-9 ? (t - a.offset) / span : 0;
        const auto mix = [k](double x, double y) { return static_cast<float>(x + (y - x) * k); };
        const float alpha = mix(a.a, b.a);
        // Colour is mixed unpremultiplied and then multiplied by the mixed alpha, which gives a
        // premultiplied entry.
        ramp[static_cast<std::size_t>(i)] =
            Pack(alpha, mix(a.r, b.r) * alpha, mix(a.g, b.g) * alpha, mix(a.b, b.b) * alpha);
    }
    return ramp;
}

// c's channels are bytes. amount (0..1) scales the alpha, and the colour is premultiplied by the
// result. For example, alpha 255 and red 255 with amount 0.5 give alpha 128 and red 128.
std::uint32_t Premultiplied(Rgba c, float amount) {
    const float a = c.a / 255.0f * amount;
    return Pack(a, c.r / 255.0f * a, c.g / 255.0f * a, c.b / 255.0f * a);
}

// Puts the effect pixel `e` with the source `s` whose alpha is `sa`, as a
// shadow, glow or bevel does: inside the object on top of it, outside it
// behind it; knocked out, without the object.
std::uint32_t Compose(const Filter& f, std::uint32_t s, std::uint32_t e) {
    const float ea = Channel(e, 24);
    const float sa = Channel(s, 24);
    float out[4];
    for (int k = 0; k < 4; ++k) {
        const int shift = 24 - 8 * k;
        const float sv = Channel(s, shift), ev = Channel(e, shift);
        // For inner effects the effect shows only where the source is, and the source shows
        // through where the effect is thin. With knockout, the source itself is dropped.
        if (f.inner) {
            const float inside = ev * sa;
            out[k] = f.knockout ? inside : inside + sv * (1 - ea * sa);
        } else if (f.knockout) {
            out[k] = ev * (1 - sa);
        } else if (!f.compositeSource) {
            out[k] = ev;
        } else {
            // Draws the source over the effect. With a fully opaque source pixel (sa = 1) the
            // result is just the source, so the effect shows only around the object.
            out[k] = sv + ev * (1 - sa);
        }
    }
    return Pack(out[0], out[1], out[2], out[3]);
}

void ShadowOrGlow(const Filter& f, const Picture& pic) {
    const Plane alpha = pic.Alpha();
    // For inner effects the mask is inverted, so the area outside the shape casts its shadow or
    // glow into it.
    Plane base = alpha;
    if (f.inner) {
        for (float& v : base.v) {
            v = 1 - v;
        }
    }
    // Only a drop shadow is offset, and glows stay centred on the shape. The angle is in radians:
    // angle 0 with distance 4 gives dx = 4 and dy = 0, a shadow 4 pixels to the right.
    const double distance = f.kind == Filter::Kind::DropShadow ? f.distance : 0;
    const int dx = static_cast<int>(std::lround(std::cos(f.angle) * distance));
    const int dy = static_cast<int>(std::lround(std::sin(f.angle) * distance));
    // Beyond the region an inner mask counts as 1, meaning outside the shape, so the region's
    // edges still feed an inner shadow. Outer effects take 0 there.
    Plane shadow = Shifted(base, dx, dy, f.inner ? 1.0f : 0.0f);
    BoxBlur(shadow, f.blurX, f.blurY, std::max(1, f.passes), f.inner ? 1.0f : 0.0f);
    const bool gradient = f.kind == Filter::Kind::GradientGlow;
    const std::vector<std::uint32_t> ramp = gradient ? Ramp(f) : std::vector<std::uint32_t>{};
    for (int y = 0; y < pic.H(); ++y) {
        for (int x = 0; x < pic.W(); ++x) {
            // Strength scales the blurred mask, and the result is clamped to 0..1. For a gradient
            // glow the amount picks a ramp entry, so 0.5 gives index 128.
            const float amount =
                std::clamp(static_cast<float>(shadow.At(x, y) * f.strength), 0.0f, 1.0f);
            const std::uint32_t effect =
                gradient ? ramp[static_cast<std::size_t>(std::lround(amount * 255))]
                         : Premultiplied(f.color, amount);
            pic.At(x, y) = Compose(f, pic.At(x, y), effect);
        }
    }
}

void Bevel(const Filter& f, const Picture& pic) {
    // The blurred alpha acts as a height field: high inside the shape and falling off across its
    // edge.
    Plane blurred = pic.Alpha();
    BoxBlur(blurred, f.blurX, f.blurY, std::max(1, f.passes));
    const int dx = static_cast<int>(std::lround(std::cos(f.angle) * f.distance));
    const int dy = static_cast<int>(std::lround(std::sin(f.angle) * f.distance));
    // Lit from the angle's opposite side: the highlight where the shape
    // rises towards the light, the shadow where it falls away.
    const Plane towards = Shifted(blurred, dx, dy, 0);
    const Plane away = Shifted(blurred, -dx, -dy, 0);
    const bool gradient = f.kind == Filter::Kind::GradientBevel;
    const std::vector<std::uint32_t> ramp = gradient ? Ramp(f) : std::vector<std::uint32_t>{};
    for (int y = 0; y < pic.H(); ++y) {
        for (int x = 0; x < pic.W(); ++x) {
            // Takes the difference of the mask sampled on either side of the pixel along the light
            // direction. It is zero on flat areas deep inside or outside the shape and signed on
            // slopes, then scaled by strength and clamped to -1..1.
            const float lit = std::clamp(
                static_cast<float>((towards.At(x, y) - away.At(x, y)) * f.strength), -1.0f, 1.0f);
            std::uint32_t effect = 0;
            if (gradient) {
                // Maps lit -1 to entry 255, 0 to entry 128 and 1 to entry 0, so the highlight sits
                // at the ramp's high end and the shadow at its low end.
                effect = ramp[static_cast<std::size_t>(std::lround(127.5f - lit * 127.5f))];
            } else if (lit < 0) {
                effect = Premultiplied(f.highlight, -lit);
            } else {
                effect = Premultiplied(f.color, lit);
            }
            pic.At(x, y) = Compose(f, pic.At(x, y), effect);
        }
    }
}

void Convolve(const Filter& f, const Picture& pic) {
    // If the kernel is missing or its size does not match matrixX * matrixY, the picture is left
    // untouched.
    if (f.matrixX <= 0 || f.matrixY <= 0 ||
        f.matrix.size() != static_cast<std::size_t>(f.matrixX * f.matrixY)) {
        return;
    }
    const int w = pic.W(), h = pic.H();
    // Copies the picture so that every kernel tap reads unfiltered pixels even after neighbouring
    // pixels have been rewritten.
    std::vector<std::uint32_t> source(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            source[static_cast<std::size_t>(y) * w + x] = pic.At(x, y);
        }
    }
    // A zero or non-finite divisor falls back to 1.
    const float divisor = f.divisor != 0 && std::isfinite(f.divisor) ? f.divisor : 1.0f;
    // This pixel is used for kernel taps beyond the region when clamping is off: the default
    // colour at full strength.
    const std::uint32_t fallback = Premultiplied(f.defaultColor, 1);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float sum[4] = {0, 0, 0, 0};  // straight colours, 0..255
            for (int j = 0; j < f.matrixY; ++j) {
                for (int i = 0; i < f.matrixX; ++i) {
                    // The kernel is centred by integer halving, so a 3-wide kernel reads offsets
                    // -1..1 and a 4-wide one reads -2..1.
                    int sx = x + i - f.matrixX / 2, sy = y + j - f.matrixY / 2;
                    std::uint32_t p = fallback;
                    // Clamping repeats the edge pixels. The region is non-empty here, so w - 1 and
                    // h - 1 are at least 0.
                    if (f.clamp) {
                        sx = std::clamp(sx, 0, w - 1);
                        sy = std::clamp(sy, 0, h - 1);
                    }
                    if (sx >= 0 && sx < w && sy >= 0 && sy < h) {
                        p = source[static_cast<std::size_t>(sy) * w + sx];
                    }
                    const float a = Channel(p, 24);
                    const float weight = f.matrix[static_cast<std::size_t>(j * f.matrixX + i)];
                    sum[0] += weight * a * 255;
                    for (int k = 1; k < 4; ++k) {
                        // Colours are unpremultiplied before weighting, and fully transparent taps
                        // add colour 0.
                        sum[k] += weight * (a > 0 ? Channel(p, 24 - 8 * k) / a : 0) * 255;
                    }
                }
            }
            const std::uint32_t here = source[static_cast<std::size_t>(y) * w + x];
            // preserveAlpha keeps the pixel's own alpha. Otherwise alpha is convolved like the
            // colours, with the bias added after dividing, in 0..255 units.
            float a = f.preserveAlpha ? Channel(here, 24) : (sum[0] / divisor + f.bias) / 255;
            a = std::clamp(std::isfinite(a) ? a : 0.0f, 0.0f, 1.0f);
            float c[3];
            for (int k = 0; k < 3; ++k) {
                const float v = (sum[k + 1] / divisor + f.bias) / 255;
                // Non-finite results become 0, and colours are premultiplied by the final alpha
                // before packing.
                c[k] = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * a;
            }
            pic.At(x, y) = Pack(a, c[0], c[1], c[2]);
        }
    }
}

void ColourMatrix(const Filter& f, const Picture& pic) {
    // The matrix has four rows of five. The rows give red, green, blue and alpha out, and the
    // columns weight red, green, blue and alpha in, with the fifth column an offset.
    const std::array<float, 20>& m = f.colorMatrix;
    for (int y = 0; y < pic.H(); ++y) {
        for (int x = 0; x < pic.W(); ++x) {
            const std::uint32_t p = pic.At(x, y);
            const float a = Channel(p, 24);
            // Straight colours in 0..255, as the matrix's offsets are.
            const float in[4] = {a > 0 ? Channel(p, 16) / a * 255 : 0,
                                 a > 0 ? Channel(p, 8) / a * 255 : 0,
                                 a > 0 ? Channel(p, 0) / a * 255 : 0, a * 255};
            float out[4];
            for (int row = 0; row < 4; ++row) {
                const float* r = &m[static_cast<std::size_t>(row) * 5];
                // For example, the row {1, 0, 0, 0, 20} adds 20 to unpremultiplied red, so red 100
                // becomes 120.
                const float v = r[0] * in[0] + r[1] * in[1] + r[2] * in[2] + r[3] * in[3] + r[4];
                out[row] = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 255.0f) / 255;
            }
            // out[3] is the new alpha. Colours are premultiplied by it, and Pack also caps them at
            // it.
            pic.At(x, y) = Pack(out[3], out[0] * out[3], out[1] * out[3], out[2] * out[3]);
        }
    }
}

}  // namespace

void ApplyFilters(const FilterList& filters, const FilterRegion& region) {
    // An empty or inverted region, or a missing pixel buffer, leaves nothing to filter.
    if (region.x0 >= region.x1 || region.y0 >= region.y1 || region.pixels == nullptr) {
        return;
    }
    const Picture pic(region);
    // Filters run in list order on the same pixels, each one reading the previous one's result.
    for (const Filter& f : filters) {
        switch (f.kind) {
            case Filter::Kind::Blur:
                Blur(f, pic);
                break;
            case Filter::Kind::DropShadow:
            case Filter::Kind::Glow:
            case Filter::Kind::GradientGlow:
                ShadowOrGlow(f, pic);
                break;
            case Filter::Kind::Bevel:
            case Filter::Kind::GradientBevel:
                Bevel(f, pic);
                break;
            case Filter::Kind::Convolution:
                Convolve(f, pic);
                break;
            case Filter::Kind::ColorMatrix:
                ColourMatrix(f, pic);
                break;
        }
    }
}

}  // namespace marlin::swf
