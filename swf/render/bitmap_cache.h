#pragma once
// Decoded bitmaps by character id, decoded on first use and kept until
// cleared. A picture that cannot be decoded is remembered as an error, so
// its fills draw nothing without decoding it again every frame.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "swf/image/decoded_image.h"
#include "swf/movie.h"

namespace marlin::swf {

class BitmapCache {
  public:
    // The picture of bitmap character `id`; null when there is none or it
    // is damaged (Result says why).
    const DecodedImage* Find(const Movie& movie, std::uint16_t id);
    const ImageResult* Result(const Movie& movie, std::uint16_t id);
    void Clear() { entries_.clear(); }

  private:
    struct Entry {
        std::shared_ptr<const Character> character;
        ImageResult result;
    };
    std::unordered_map<std::uint16_t, Entry> entries_;
};

}  // namespace marlin::swf
