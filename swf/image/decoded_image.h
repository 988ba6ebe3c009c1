#pragma once
// A decoded bitmap: premultiplied ARGB pixels in Cairo's layout (alpha in the
// top byte), row after row without padding. Decoders refuse a size beyond
// the limits before they allocate anything for it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace marlin::swf {

// What the largest pictures of real movies need, far below what a hostile
// header can claim.
inline constexpr int kMaxBitmapSide = 8191;
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 24;

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// An image or why there is none; `tagCode` names the tag it came from.
struct ImageResult {
    std::shared_ptr<const DecodedImage> image;  // null on error
    int tagCode = 0;
    std::string error;
    bool ok() const { return image != nullptr; }
};

// True when a picture of this size may be decoded.
inline bool AcceptableSize(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
           width * height <= kMaxBitmapPixels;
}

// A pixel from straight colour and alpha, premultiplied.
inline std::uint32_t PremultipliedPixel(std::uint32_t r, std::uint32_t g, std::uint32_t b,
                                        std::uint32_t a) {
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | mul(r) << 16 | mul(g) << 8 | mul(b);
}

}  // namespace marlin::swf
