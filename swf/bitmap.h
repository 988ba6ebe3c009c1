#pragma once
// Bitmap characters as the file holds them (DefineBits, DefineBitsJPEG2/3/4,
// DefineBitsLossless/2). The picture stays encoded in the model; the
// renderer decodes it on first use, so a movie's unused or damaged images
// cost nothing but their bytes.
#include <cstdint>
#include <memory>
#include <vector>

namespace marlin::swf {

struct BitmapDefinition {
    enum class Kind : std::uint8_t {
        Jpeg,      // DefineBits, JPEGTables, DefineBitsJPEG2/3/4: JPEG, PNG or GIF bytes
        Lossless,  // DefineBitsLossless/2: zlib-compressed pixels
    };
    std::uint16_t id = 0;
    int tagCode = 0;  // the defining tag, for error values
    Kind kind = Kind::Jpeg;
    std::vector<std::uint8_t> data;  // image bytes, or the compressed pixels
    // DefineBits only: the movie's JPEGTables, which its data lacks.
    std::shared_ptr<const std::vector<std::uint8_t>> jpegTables;
    std::vector<std::uint8_t> alpha;  // DefineBitsJPEG3/4: zlib-compressed alpha plane
    double deblocking = 0;            // DefineBitsJPEG4: read, not used

    // Lossless only.
    std::uint8_t format = 0;  // 3: colour-mapped, 4: 15-bit, 5: 32-bit
    std::uint16_t width = 0, height = 0;
    std::uint16_t colorTableSize = 0;  // entries - 1 (format 3)
    bool hasAlpha = false;             // DefineBitsLossless2
};

}  // namespace marlin::swf
