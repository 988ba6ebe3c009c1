#pragma once
// The decoders behind DecodeBitmap, one per kind of data. Each returns a
// picture or an error message; none reads outside its input or allocates for
// a size beyond the limits of decoded_image.h.
#include <cstddef>
#include <cstdint>
#include <string>

#include "swf/bitmap.h"
#include "swf/image/decoded_image.h"

namespace marlin::swf {

// JPEG bytes (tables and image may be separate streams, as movies store
// them); colours come out opaque.
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string& error);
bool DecodePng(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string& error);
// The first picture of a GIF file, its transparent colour see-through.
bool DecodeGif(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string& error);
// DefineBitsLossless/2 pixels.
bool DecodeLossless(const BitmapDefinition& bitmap, DecodedImage& out, std::string& error);
// A JPEG's zlib alpha plane (DefineBitsJPEG3/4) applied to its colours.
bool ApplyAlphaPlane(const std::vector<std::uint8_t>& zlibAlpha, DecodedImage& image,
                     std::string& error);

}  // namespace marlin::swf
