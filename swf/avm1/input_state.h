#pragma once
// What scripts can ask about the user's input: the keys held down, the
// last key pressed, the pointer's place on the stage and whether the
// movie hid the pointer. Nothing is down while a movie renders offline.
#include <bitset>
#include <memory>

namespace marlin::swf {
struct SpriteState;
}

namespace marlin::swf::avm1 {

struct InputState {
    std::bitset<256> keysDown;  // by key code
    int lastKeyCode = 0;
    int lastAscii = 0;
    double mouseX = 0, mouseY = 0;  // stage pixels
    bool mouseDown = false;
    bool pointerShown = true;

    // The clip that follows the pointer (startDrag), and how.
    std::weak_ptr<SpriteState> dragged;
    double dragOffsetX = 0, dragOffsetY = 0;  // clip minus pointer, parent pixels
    bool dragConstrained = false;
    double dragLeft = 0, dragTop = 0, dragRight = 0, dragBottom = 0;
};

}  // namespace marlin::swf::avm1
