/*
 * Looks up a bitmap character in the movie's dictionary and keeps its decoded result by id, so
 * Find only has to narrow that result to a usable picture.
 */
#include "swf/render/bitmap_cache.h"

#include "swf/image/bitmap_decoder.h"

namespace marlin::swf {

const ImageResult* BitmapCache::Result(const Movie& movie, std::uint16_t id) {
    auto found = movie.dictionary.find(id);
    if (found == movie.dictionary.end() || !found->second) {
        return nullptr;
    }
    const auto* bitmap = std::get_if<BitmapDefinition>(found->second.get());
    if (bitmap == nullptr) {
        return nullptr;
    }
    auto it = entries_.find(id);
    // The cached result is decoded again when the id now holds a different character object,
    // compared by pointer.
    if (it == entries_.end() || it->second.character != found->second) {
        it = entries_.insert_or_assign(id, Entry{found->second, DecodeBitmap(*bitmap)}).first;
    }
    return &it->second.result;
}

const DecodedImage* BitmapCache::Find(const Movie& movie, std::uint16_t id) {
    const ImageResult* result = Result(movie, id);
    return result != nullptr && result->ok() ? result->image.get() : nullptr;
}

}  // namespace marlin::swf
