#pragma once
// What scripts can ask about the user's input: the keys held down, the
// last key pressed, the pointer's place on the stage and whether the
// movie hid the pointer. Nothing is down while a movie renders offline.
#include <bitset>

namespace marlin::swf::avm1 {

struct InputState {
    std::bitset<256> keysDown;  // by key code
    int lastKeyCode = 0;
    int lastAscii = 0;
    double mouseX = 0, mouseY = 0;  // stage pixels
    bool mouseDown = false;
    bool pointerShown = true;
};

}  // namespace marlin::swf::avm1
