#pragma once
// Pictures encoded as bitmap tags carry them: JPEG, PNG and GIF files made
// in memory, zlib data, and a JPEG split into its tables and the rest, as
// DefineBits with JPEGTables stores it.
#include <cstdint>
#include <utility>
#include <vector>

#include "swf/geometry.h"

namespace marlin::swf::writer {

// Straight (not premultiplied) colours, row after row.
struct RgbaPicture {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;
    Rgba At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A picture of `width` x `height` whose every pixel comes from `colour(x, y)`.
template <typename ColourAt>
RgbaPicture MakePicture(int width, int height, ColourAt colour) {
    RgbaPicture p{width, height, {}};
    p.pixels.reserve(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            p.pixels.push_back(colour(x, y));
        }
    }
    return p;
}

std::vector<std::uint8_t> EncodeJpeg(const RgbaPicture& picture, int quality = 95);  // colours only
std::vector<std::uint8_t> EncodePng(const RgbaPicture& picture);                     // with alpha
// Up to 256 colours; pixels with alpha 0 become the transparent colour.
std::vector<std::uint8_t> EncodeGif(const RgbaPicture& picture);
std::vector<std::uint8_t> Zlib(const std::vector<std::uint8_t>& bytes);
// {tables (quantisation and Huffman tables between start and end markers),
//  the picture without them}.
std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> SplitJpegTables(
    const std::vector<std::uint8_t>& jpeg);

}  // namespace marlin::swf::writer
