#pragma once
// Real pointer input through the X server's test extension: the events
// arrive as if a user moved the mouse and pressed its left button.
namespace marlin::test {

// Moves the pointer to (x, y) on the screen; false when the X server has
// no test extension.
bool MovePointerTo(int x, int y);
// Presses (down) or releases the left button where the pointer is.
bool PressLeftButton(bool down);

}  // namespace marlin::test
