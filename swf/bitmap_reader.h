#pragma once
// Readers for the bitmap tags. They only copy the encoded bytes into the
// model; decoding is the renderer's work (swf/image).
#include <cstdint>
#include <memory>
#include <vector>

#include "swf/bitmap.h"
#include "swf/byte_reader.h"

namespace marlin::swf {

// DefineBits (6) with the movie's JPEGTables, DefineBitsJPEG2 (21), 3 (35)
// or 4 (90); the reader starts at the character id.
BitmapDefinition ReadJpegBitmap(ByteReader& in, int tagCode,
                                std::shared_ptr<const std::vector<std::uint8_t>> jpegTables);
// DefineBitsLossless (20) or DefineBitsLossless2 (36).
BitmapDefinition ReadLosslessBitmap(ByteReader& in, int tagCode);

}  // namespace marlin::swf
