#pragma once
// What is on stage: objects by depth, each with its own transform; a sprite
// instance carries its own timeline position and display list.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "swf/filters.h"
#include "swf/geometry.h"

namespace marlin::swf {

struct SpriteState;

// The text an edit text shows now: its initial text at first, later
// whatever scripts set. It belongs to the placed instance.
struct EditTextState {
    std::string text;
    bool html = false;
};

struct DisplayObject {
    std::uint16_t depth = 0;
    std::uint16_t characterId = 0;
    Matrix matrix;
    ColorTransform colorTransform;
    std::uint16_t ratio = 0;
    std::string name;
    std::uint16_t clipDepth = 0;  // non-zero: a mask for depths up to clipDepth
    std::uint8_t blendMode = 0;
    std::shared_ptr<const FilterList> filters;  // none when null
    std::shared_ptr<SpriteState> sprite;        // set when the character is a sprite
    std::shared_ptr<EditTextState> editText;    // set when the character is an edit text
    // Frame of the parent's timeline that placed it: an object that a jump
    // back would place again the same way keeps its running state.
    int placedFrame = -1;
};

using DisplayList = std::map<std::uint16_t, DisplayObject>;  // by depth, ascending

struct SpriteState {
    int currentFrame = 0;  // 0-based
    bool playing = true;
    DisplayList displayList;
};

}  // namespace marlin::swf
