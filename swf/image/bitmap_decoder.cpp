/*
 * Chooses a decoder for a bitmap character and wraps the outcome in an ImageResult tagged with the
 * source tag code. Lossless tags go to DecodeLossless. Other data is sniffed by its leading bytes
 * for a PNG or GIF signature and is otherwise treated as JPEG. JPEG data is joined with the
 * movie's shared tables when they are present, and is then given its alpha plane.
 */
#include "swf/image/bitmap_decoder.h"

#include <cstring>

#include "swf/image/image_decoders.h"

namespace marlin::swf {

namespace {

bool StartsWith(const std::vector<std::uint8_t>& data, const char* magic, std::size_t length) {
    // Data shorter than the signature never matches, so memcmp reads only within the buffer.
    return data.size() >= length && std::memcmp(data.data(), magic, length) == 0;
}

}  // namespace

ImageResult DecodeBitmap(const BitmapDefinition& bitmap) {
    ImageResult result;
    result.tagCode = bitmap.tagCode;
    auto image = std::make_shared<DecodedImage>();
    std::string error;
    bool ok = false;
    if (bitmap.kind == BitmapDefinition::Kind::Lossless) {
        ok = DecodeLossless(bitmap, *image, error);
    } else if (StartsWith(bitmap.data, "\x89PNG\r\n\x1a\n", 8)) {
        ok = DecodePng(bitmap.data.data(), bitmap.data.size(), *image, error);
    } else if (StartsWith(bitmap.data, "GIF8", 4)) {
        ok = DecodeGif(bitmap.data.data(), bitmap.data.size(), *image, error);
    } else {
        if (bitmap.jpegTables && !bitmap.jpegTables->empty()) {
            // The tables and the picture read as one stream.
            std::vector<std::uint8_t> joined = *bitmap.jpegTables;
            joined.insert(joined.end(), bitmap.data.begin(), bitmap.data.end());
            ok = DecodeJpeg(joined.data(), joined.size(), *image, error);
        } else {
            ok = DecodeJpeg(bitmap.data.data(), bitmap.data.size(), *image, error);
        }
        // Only JPEG data takes the separate alpha plane.
        if (ok && !bitmap.alpha.empty()) {
            ok = ApplyAlphaPlane(bitmap.alpha, *image, error);
        }
    }
    if (ok) {
        result.image = std::move(image);
    } else {
        // A decoder that fails without a message still yields a non-empty error, and image stays
        // null, so ok() is false.
        result.error = error.empty() ? "damaged image" : error;
    }
    return result;
}

}  // namespace marlin::swf
