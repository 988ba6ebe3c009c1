#pragma once
// Turns a bitmap character into pixels: JPEG (with the movie's tables and an
// optional alpha plane), PNG, GIF or lossless data. Damaged or oversized
// data gives an error value naming the tag, never a crash.
#include "swf/bitmap.h"
#include "swf/image/decoded_image.h"

namespace marlin::swf {

ImageResult DecodeBitmap(const BitmapDefinition& bitmap);

}  // namespace marlin::swf
