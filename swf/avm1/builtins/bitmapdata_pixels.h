#pragma once
// The pixels behind a BitmapData object, and blending them.
#include <cstdint>
#include <memory>
#include <vector>

#include "swf/avm1/object.h"
#include "swf/script_bitmap.h"

namespace marlin::swf::avm1 {

inline constexpr const char* kBitmapDataTag = "BitmapData";

using BitmapPixels = ScriptBitmap;

// The pixels of a BitmapData object (nullptr when disposed or none).
inline BitmapPixels* BitmapPixelsOf(Object& o) {
    return static_cast<BitmapPixels*>(o.nativeState.get());
}
// Tags `o` as a BitmapData and gives it these pixels (nullptr: disposed).
inline void AttachBitmapPixels(Object& o, std::shared_ptr<BitmapPixels> pixels) {
    if (o.slots.empty() || !o.slots[0].IsString() || o.slots[0].AsString() != kBitmapDataTag) {
        o.slots.assign(1, Value(kBitmapDataTag));
    }
    o.nativeState = std::move(pixels);
}

// `top` drawn over `bottom` with source-over blending.
inline std::uint32_t BlendOver(std::uint32_t top, std::uint32_t bottom) {
    const std::uint32_t ta = top >> 24;
    const std::uint32_t ba = bottom >> 24;
    const std::uint32_t outA = ta + ba * (255 - ta) / 255;
    if (outA == 0) {
        return 0;
    }
    auto channel = [&](int shift) {
        const std::uint32_t tc = (top >> shift) & 0xFF;
        const std::uint32_t bc = (bottom >> shift) & 0xFF;
        return (tc * ta + bc * ba * (255 - ta) / 255) / outA;
    };
    return (outA << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

}  // namespace marlin::swf::avm1
