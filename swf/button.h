#pragma once
// A button character (DefineButton, DefineButton2): the characters that make
// up its states, each with its own depth, matrix and colour transform. The
// player shows the state the mouse puts it in (up, over, down) and runs the
// actions whose condition a mouse or key transition meets.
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

// Transitions a button action answers (DefineButton2 condition bits).
enum ButtonCondition : std::uint16_t {
    kIdleToOverUp = 0x0001,       // roll over
    kOverUpToIdle = 0x0002,       // roll out
    kOverUpToOverDown = 0x0004,   // press
    kOverDownToOverUp = 0x0008,   // release
    kOverDownToOutDown = 0x0010,  // drag out
    kOutDownToOverDown = 0x0020,  // drag over
    kOutDownToIdle = 0x0040,      // release outside
    kIdleToOverDown = 0x0080,     // drag over while tracking as a menu
    kOverDownToIdle = 0x0100,     // drag out while tracking as a menu
};

struct ButtonAction {
    std::uint16_t conditions = 0;  // ButtonCondition bits
    std::uint8_t keyCode = 0;      // non-zero: runs when this key is pressed
    std::vector<std::uint8_t> actions;
};

struct ButtonDefinition {
    std::uint16_t id = 0;
    int version = 1;  // DefineButton 1 or 2
    bool trackAsMenu = false;
    std::vector<ButtonRecord> records;  // file order
    std::vector<ButtonAction> actions;  // file order; DefineButton's runs on release
};

}  // namespace marlin::swf
