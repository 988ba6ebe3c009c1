#pragma once
// Blend modes of display objects (PlaceObject3, button records): how an
// object's picture, drawn into a layer of its own, is put onto what lies
// under it. Pixels are premultiplied ARGB in Cairo's layout.
#include <cstdint>

namespace marlin::swf {

enum class BlendMode : std::uint8_t {
    Normal = 1,
    Layer = 2,
    Multiply = 3,
    Screen = 4,
    Lighten = 5,
    Darken = 6,
    Difference = 7,
    Add = 8,
    Subtract = 9,
    Invert = 10,
    Alpha = 11,
    Erase = 12,
    Overlay = 13,
    Hardlight = 14,
};

// The mode a placement's byte names; unknown values draw as normal.
BlendMode BlendModeFrom(std::uint8_t value);

// True for modes that need the object drawn into a layer first.
inline bool NeedsLayer(BlendMode mode) {
    return mode != BlendMode::Normal;
}

// Alpha and erase change only the layer they are drawn in: over the
// opaque stage they have nothing to act on.
inline bool ActsOnLayerAlpha(BlendMode mode) {
    return mode == BlendMode::Alpha || mode == BlendMode::Erase;
}

// Blends `count` layer pixels `src` onto `dst` by `mode`; `opaqueDst` marks
// a picture without alpha (its top byte undefined, read as opaque).
void BlendRow(BlendMode mode, const std::uint32_t* src, std::uint32_t* dst, int count,
              bool opaqueDst);

}  // namespace marlin::swf
