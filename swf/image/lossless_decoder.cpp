// DefineBitsLossless/2 pixels and the alpha plane of DefineBitsJPEG3/4:
// zlib data whose size follows from the picture's size, inflated no further
// than that.
#include <algorithm>

#include "swf/decompress.h"
#include "swf/image/image_decoders.h"

namespace marlin::swf {

namespace {

// Colour-mapped and 15-bit rows are padded to whole 32-bit words.
std::size_t PaddedRow(std::size_t bytes) {
    // Rounds up to a multiple of 4: 5 bytes become 8, and 8 stays 8.
    return (bytes + 3) & ~std::size_t{3};
}

// A premultiplied pixel from the file, its colours kept within its alpha
// so that a careless encoder cannot make colours brighter than white.
std::uint32_t StoredPremultiplied(std::uint32_t r, std::uint32_t g, std::uint32_t b,
                                  std::uint32_t a) {
    // Example: a red of 200 with an alpha of 128 is stored as 128.
    return a << 24 | std::min(r, a) << 16 | std::min(g, a) << 8 | std::min(b, a);
}

bool Inflate(const std::vector<std::uint8_t>& data, std::size_t needed,
             std::vector<std::uint8_t>& out, std::string& error) {
    Inflated inflated = InflateZlib(data.data(), data.size(), needed, needed);
    // Fewer bytes than needed fails, whether the stream was damaged or merely short; the damaged
    // flag chooses which message is given.
    if (inflated.bytes.size() < needed) {
        error = inflated.damaged ? "damaged zlib data: " + inflated.message
                                 : "fewer pixels than the picture needs";
        return false;
    }
    out = std::move(inflated.bytes);
    return true;
}

}  // namespace

bool DecodeLossless(const BitmapDefinition& bitmap, DecodedImage& out, std::string& error) {
    const std::size_t w = bitmap.width, h = bitmap.height;
    // The size is checked before the pixel vector below is allocated for w * h.
    if (!AcceptableSize(bitmap.width, bitmap.height)) {
        error =
            "picture too large or empty (" + std::to_string(w) + " x " + std::to_string(h) + ")";
        return false;
    }
    const bool alpha = bitmap.hasAlpha;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> pixels(w * h);
    switch (bitmap.format) {
        case 3: {
            // The stored size is one less than the entry count, so 255 means 256 entries.
            const std::size_t entries = std::size_t{bitmap.colorTableSize} + 1;
            const std::size_t entryBytes = alpha ? 4 : 3;
            const std::size_t row = PaddedRow(w);
            // Example: a 10 x 2 picture with 256 RGB entries needs 768 table bytes plus 12 * 2
            // index bytes, 792 in all.
            if (!Inflate(bitmap.data, entries * entryBytes + row * h, bytes, error)) {
                return false;
            }
            // The table has 256 slots whatever its stored size, so any 8-bit index is in range.
            // Unused slots are transparent black with alpha and opaque black without.
            std::vector<std::uint32_t> table(256, alpha ? 0u : 0xFF000000u);
            for (std::size_t i = 0; i < entries; ++i) {
                const std::uint8_t* e = bytes.data() + i * entryBytes;
                // Alpha entries are stored already premultiplied and are only clamped; RGB entries
                // get full alpha.
                table[i] = alpha ? StoredPremultiplied(e[0], e[1], e[2], e[3])
                                 : PremultipliedPixel(e[0], e[1], e[2], 255);
            }
            const std::uint8_t* indices = bytes.data() + entries * entryBytes;
            for (std::size_t y = 0; y < h; ++y) {
                for (std::size_t x = 0; x < w; ++x) {
                    pixels[y * w + x] = table[indices[y * row + x]];
                }
            }
            break;
        }
        case 4: {
            if (alpha) {
                error = "15-bit pixels cannot carry alpha";
                return false;
            }
            const std::size_t row = PaddedRow(w * 2);
            if (!Inflate(bitmap.data, row * h, bytes, error)) {
                return false;
            }
            // Widens 5 bits to 8 by repeating the top bits: 31 becomes 255 and 16 becomes 132.
            auto widen = [](std::uint32_t v) { return (v << 3) | (v >> 2); };
            for (std::size_t y = 0; y < h; ++y) {
                for (std::size_t x = 0; x < w; ++x) {
                    const std::uint8_t* p = bytes.data() + y * row + x * 2;
                    // A big-endian 16-bit value with red in bits 10-14, green in bits 5-9 and blue
                    // in bits 0-4; the top bit is ignored.
                    const std::uint32_t v = static_cast<std::uint32_t>(p[0]) << 8 | p[1];
                    pixels[y * w + x] = 0xFF000000u | widen((v >> 10) & 31) << 16 |
                                        widen((v >> 5) & 31) << 8 | widen(v & 31);
                }
            }
            break;
        }
        case 5: {
            if (!Inflate(bitmap.data, w * h * 4, bytes, error)) {
                return false;
            }
            for (std::size_t i = 0; i < w * h; ++i) {
                const std::uint8_t* p = bytes.data() + i * 4;
                // Each stored pixel is 4 bytes: alpha first, ignored when the bitmap has none,
                // then red, green and blue.
                pixels[i] = alpha ? StoredPremultiplied(p[1], p[2], p[3], p[0])
                                  : 0xFF000000u | static_cast<std::uint32_t>(p[1]) << 16 |
                                        static_cast<std::uint32_t>(p[2]) << 8 | p[3];
            }
            break;
        }
        default:
            error = "unknown lossless format " + std::to_string(bitmap.format);
            return false;
    }
    out.width = bitmap.width;
    out.height = bitmap.height;
    out.pixels = std::move(pixels);
    return true;
}

bool ApplyAlphaPlane(const std::vector<std::uint8_t>& zlibAlpha, DecodedImage& image,
                     std::string& error) {
    std::vector<std::uint8_t> alpha;
    // The plane holds one byte per pixel, so its length is the pixel count of the JPEG already
    // decoded.
    if (!Inflate(zlibAlpha, image.pixels.size(), alpha, error)) {
        error = "alpha plane: " + error;
        return false;
    }
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t p = image.pixels[i];
        // The colours are treated as premultiplied by the plane's alpha and only clamped to it,
        // and the alpha bits left by the JPEG decoder are replaced.
        image.pixels[i] =
            StoredPremultiplied((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, alpha[i]);
    }
    return true;
}

}  // namespace marlin::swf
