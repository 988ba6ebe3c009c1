/*
 * Blends a layer's premultiplied ARGB pixels onto a destination row, pixel by pixel. BlendRow
 * skips empty source pixels and makes a destination without alpha read as opaque. It passes each
 * pair to BlendPixel. BlendPixel handles add, subtract, invert, alpha, erase and normal itself.
 * The remaining separable modes go to Separable channel by channel, and their alpha is source over
 * destination.
 */
#include "swf/render/blend_modes.h"

#include <algorithm>

#include "swf/render/pixel_ops.h"

namespace marlin::swf {

namespace {

// x / 255, rounded, for x up to 255 * 255 * 2.
inline int Div255(int x) {
    // Dividing by 256 twice approximates 255. For x = 65025: 65153 >> 8 is 254, and (65153 + 254)
    // >> 8 gives 255.
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

inline int Channel(std::uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xFFu);
}

// One colour channel of a separable mode, premultiplied: `s`, `d` the
// channel, `sa`, `da` the alphas (0..255).
int Separable(BlendMode mode, int s, int sa, int d, int da) {
    // What shows of each where the other is absent.
    const int apart = s * (255 - da) + d * (255 - sa);
    int both = 0;  // Sa * Da * B(Cs, Cd), in 255 * 255 units
    switch (mode) {
        case BlendMode::Multiply:
            both = s * d;
            break;
        case BlendMode::Screen:
            // Premultiplied form of Cs + Cd - Cs * Cd, scaled by both alphas.
            both = s * da + d * sa - s * d;
            break;
        case BlendMode::Lighten:
            both = std::max(s * da, d * sa);
            break;
        case BlendMode::Darken:
            both = std::min(s * da, d * sa);
            break;
        case BlendMode::Difference:
            both = std::abs(s * da - d * sa);
            break;
        case BlendMode::Hardlight:
            // Hardlight tests the source: 2s <= sa means its straight colour is at most half.
            // Overlay, below, makes the same test on the destination.
            both = 2 * s <= sa ? 2 * s * d : sa * da - 2 * (sa - s) * (da - d);
            break;
        case BlendMode::Overlay:
            both = 2 * d <= da ? 2 * s * d : sa * da - 2 * (sa - s) * (da - d);
            break;
        default:
            both = s * da;  // normal
            break;
    }
    // The clamp keeps the result within a byte whatever the mode's sum.
    return std::clamp(Div255(apart + both), 0, 255);
}

std::uint32_t BlendPixel(BlendMode mode, std::uint32_t src, std::uint32_t dst) {
    const int sa = Channel(src, 24), da = Channel(dst, 24);
    switch (mode) {
        case BlendMode::Add: {
            std::uint32_t out = 0;
            // Add covers all four channels, alpha included, and each channel saturates at 255 on
            // its own.
            for (int shift = 0; shift < 32; shift += 8) {
                out |= static_cast<std::uint32_t>(
                           std::min(255, Channel(src, shift) + Channel(dst, shift)))
                       << shift;
            }
            return out;
        }
        case BlendMode::Subtract: {
            // Subtract keeps the destination's alpha and lowers only the colour channels, stopping
            // at 0.
            std::uint32_t out = static_cast<std::uint32_t>(da) << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                out |= static_cast<std::uint32_t>(
                           std::max(0, Channel(dst, shift) - Channel(src, shift)))
                       << shift;
            }
            return out;
        }
        case BlendMode::Invert: {
            // The object's alpha turns what lies under it into its
            // opposite; where nothing lies under it, that is white.
            std::uint32_t out = static_cast<std::uint32_t>(std::min(255, sa + da - Div255(sa * da)))
                                << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = Channel(dst, shift);
                out |= static_cast<std::uint32_t>(
                           std::clamp(Div255(d * (255 - sa) + sa * (255 - d)), 0, 255))
                       << shift;
            }
            return out;
        }
        case BlendMode::Alpha:
            // Alpha keeps the destination in proportion to the source's alpha, while erase keeps
            // the complement.
            return Scale(dst, static_cast<std::uint32_t>(sa));
        case BlendMode::Erase:
            return Scale(dst, static_cast<std::uint32_t>(255 - sa));
        case BlendMode::Normal:
        case BlendMode::Layer:
            return Over(src, dst, 0);
        default: {
            std::uint32_t out = static_cast<std::uint32_t>(std::min(255, sa + da - Div255(sa * da)))
                                << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                out |= static_cast<std::uint32_t>(
                           Separable(mode, Channel(src, shift), sa, Channel(dst, shift), da))
                       << shift;
            }
            return out;
        }
    }
}

}  // namespace

BlendMode BlendModeFrom(std::uint8_t value) {
    // Bytes 2 through 14 map straight onto the enumerators; 0, 1 and anything above 14 give
    // Normal.
    return value >= 2 && value <= 14 ? static_cast<BlendMode>(value) : BlendMode::Normal;
}

void BlendRow(BlendMode mode, const std::uint32_t* src, std::uint32_t* dst, int count,
              bool opaqueDst) {
    // For a destination without alpha, the top byte is forced to 255 before blending and again in
    // the result, so its undefined contents never take part.
    const std::uint32_t opaque = opaqueDst ? 0xff000000u : 0;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t s = src[i];
        // Alpha is the exception: a fully transparent source pixel there scales the destination to
        // nothing.
        if (s == 0 && mode != BlendMode::Alpha) {
            continue;  // nothing of the object here: every mode leaves the pixel
        }
        dst[i] = BlendPixel(mode, s, dst[i] | opaque) | opaque;
    }
}

}  // namespace marlin::swf
