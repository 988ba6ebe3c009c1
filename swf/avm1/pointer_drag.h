#pragma once
// Dragging a clip with the pointer (startDrag, stopDrag): the clip's place
// follows the pointer in its parent's coordinates, inside an optional box.
#include "swf/avm1/interpreter.h"

namespace marlin::swf::avm1 {

// Starts dragging `clip` (only one clip follows the pointer at a time).
// `box` is left, top, right, bottom in the parent's pixels, or null.
void StartDragging(Interpreter& vm, SpriteState& clip, bool lockCenter, const double* box);
void StopDragging(Interpreter& vm);
// Moves the dragged clip to where the pointer is now.
void FollowPointer(Interpreter& vm);
// The pointer in a clip's own coordinates (pixels): _xmouse, _ymouse.
void PointerIn(Interpreter& vm, SpriteState& clip, double& x, double& y);

}  // namespace marlin::swf::avm1
