#pragma once
// Arithmetic on premultiplied 32-bit pixels (alpha in the top byte), shared
// by the span painters.
#include <cstdint>

namespace marlin::swf {

// Every channel of a premultiplied pixel times a / 255, rounded.
inline std::uint32_t Scale(std::uint32_t x, std::uint32_t a) {
    std::uint32_t rb = (x & 0xff00ffu) * a + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    std::uint32_t ag = ((x >> 8) & 0xff00ffu) * a + 0x800080u;
    ag = (ag + ((ag >> 8) & 0xff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

// Two premultiplied pixels mixed, `f` of 256 parts of `to`.
inline std::uint32_t Mix(std::uint32_t from, std::uint32_t to, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((from & 0xff00ffu) * g + (to & 0xff00ffu) * f) >> 8) & 0xff00ffu;
    const std::uint32_t ag =
        (((from >> 8) & 0xff00ffu) * g + ((to >> 8) & 0xff00ffu) * f) & 0xff00ff00u;
    return rb | ag;
}

// `src` (premultiplied) over `dst`, both in the picture's layout; `opaque`
// is 0xff000000 for a picture without alpha, whose top byte is undefined.
inline std::uint32_t Over(std::uint32_t src, std::uint32_t dst, std::uint32_t opaque) {
    const std::uint32_t inverse = 255 - (src >> 24);
    return inverse == 0 ? src | opaque : (src + Scale(dst | opaque, inverse)) | opaque;
}

}  // namespace marlin::swf
