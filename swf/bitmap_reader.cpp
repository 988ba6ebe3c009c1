/*
 * Copies the encoded payload of the JPEG-family and lossless bitmap tags into a BitmapDefinition,
 * reading only the few header fields that come before those bytes. Both readers take the whole
 * rest of the tag, so the reader ends at the tag's end.
 */
#include "swf/bitmap_reader.h"

namespace marlin::swf {

namespace {

constexpr int kDefineBits = 6;
constexpr int kDefineBitsJpeg3 = 35;
constexpr int kDefineBitsJpeg4 = 90;
constexpr int kDefineBitsLossless2 = 36;

// Sub gives at most what remains and marks `in` as overrun when `count` is larger, so a short tag
// yields a shorter vector, not a read past the span.
std::vector<std::uint8_t> Take(ByteReader& in, std::size_t count) {
    ByteReader part = in.Sub(count);
    return std::vector<std::uint8_t>(part.Here(), part.Here() + part.Remaining());
}

}  // namespace

BitmapDefinition ReadJpegBitmap(ByteReader& in, int tagCode,
                                std::shared_ptr<const std::vector<std::uint8_t>> jpegTables) {
    BitmapDefinition b;
    b.kind = BitmapDefinition::Kind::Jpeg;
    b.tagCode = tagCode;
    b.id = in.U16();
    if (tagCode == kDefineBits) {
        b.jpegTables = std::move(jpegTables);
    }
    if (tagCode == kDefineBitsJpeg3 || tagCode == kDefineBitsJpeg4) {
        // The image bytes come first and everything after them is the alpha plane; an imageSize
        // beyond the tag leaves `data` with the remainder and `alpha` empty.
        const std::uint32_t imageSize = in.U32();
        if (tagCode == kDefineBitsJpeg4) {
            // 8.8 fixed: 0x0180 (384) gives 1.5.
            b.deblocking = in.U16() / 256.0;
        }
        b.data = Take(in, imageSize);
        b.alpha = Take(in, in.Remaining());
        return b;
    }
    b.data = Take(in, in.Remaining());
    return b;
}

BitmapDefinition ReadLosslessBitmap(ByteReader& in, int tagCode) {
    BitmapDefinition b;
    b.kind = BitmapDefinition::Kind::Lossless;
    b.tagCode = tagCode;
    b.hasAlpha = tagCode == kDefineBitsLossless2;
    b.id = in.U16();
    b.format = in.U8();
    b.width = in.U16();
    b.height = in.U16();
    // Only colour-mapped pixels carry the table-size byte; formats 4 and 5 go straight to the
    // compressed data.
    if (b.format == 3) {
        b.colorTableSize = in.U8();
    }
    b.data = Take(in, in.Remaining());
    return b;
}

}  // namespace marlin::swf
