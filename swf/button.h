#pragma once
// A button character (DefineButton, DefineButton2): the characters that make
// up its states, each with its own depth, matrix and colour transform. The
// player shows the up state; the other states wait for mouse input.
#include <cstdint>
#include <memory>
#include <vector>

#include "swf/filters.h"
#include "swf/geometry.h"

namespace marlin::swf {

struct ButtonRecord {
    bool up = false, over = false, down = false, hitTest = false;
    std::uint16_t characterId = 0;
    std::uint16_t depth = 0;
    Matrix matrix;
    ColorTransform colorTransform;  // DefineButton2, or the button's DefineButtonCxform
    std::uint8_t blendMode = 0;
    std::shared_ptr<const FilterList> filters;  // DefineButton2 only; none when null
};

struct ButtonDefinition {
    std::uint16_t id = 0;
    int version = 1;  // DefineButton 1 or 2
    bool trackAsMenu = false;
    std::vector<ButtonRecord> records;  // file order
};

}  // namespace marlin::swf
