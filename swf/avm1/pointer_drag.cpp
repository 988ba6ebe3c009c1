/*
 * Moves a dragged clip with the pointer by rewriting the translation of its placement matrix. A
 * stage point is mapped into a clip's space by inverting its ancestors' combined placement
 * matrices. StartDragging records the clip, grab offset and optional box in the interpreter's
 * input state, and FollowPointer reads them on each call.
 */
#include "swf/avm1/pointer_drag.h"

#include <algorithm>
#include <cmath>

#include "swf/hit_test.h"

namespace marlin::swf::avm1 {

namespace {

// A clip's own coordinates to the stage's (twips).
Matrix StageMatrix(Interpreter& vm, SpriteState* clip) {
    Matrix m;
    // The root, whose parent is null, is not included; clips with no place are skipped, and null
    // gives the identity.
    for (SpriteState* c = clip; c != nullptr && c->Parent() != nullptr; c = c->Parent()) {
        if (DisplayObject* place = vm.Host().PlaceOf(*c)) {
            m = Multiply(place->matrix, m);
        }
    }
    return m;
}

// The pointer in the coordinates of `clip` (twips); the stage's for null.
void PointerInTwips(Interpreter& vm, SpriteState* clip, double& x, double& y) {
    const Matrix inverse = Invert(StageMatrix(vm, clip));
    // Mouse coordinates are pixels at twenty twips each, so (10, 5) becomes (200, 100) before the
    // inverse maps it.
    const double sx = vm.input.mouseX * 20, sy = vm.input.mouseY * 20;
    x = inverse.a * sx + inverse.c * sy + inverse.tx;
    y = inverse.b * sx + inverse.d * sy + inverse.ty;
}

}  // namespace

void PointerIn(Interpreter& vm, SpriteState& clip, double& x, double& y) {
    PointerInTwips(vm, &clip, x, y);
    x /= 20;
    y /= 20;
}

void StartDragging(Interpreter& vm, SpriteState& clip, bool lockCenter, const double* box) {
    DisplayObject* place = vm.Host().PlaceOf(clip);
    if (place == nullptr || place->sprite.get() != &clip) {
        return;  // the root, or a clip no longer on stage
    }
    InputState& in = vm.input;
    in.dragged = place->sprite;
    double px = 0, py = 0;
    // The parent's space is used because tx and ty are in it. E.g. tx 400 twips with the pointer
    // at 300 gives an offset of 5 pixels, keeping the grab point; lockCenter puts the origin on
    // the pointer.
    PointerInTwips(vm, clip.Parent(), px, py);
    in.dragOffsetX = lockCenter ? 0 : (place->matrix.tx - px) / 20;
    in.dragOffsetY = lockCenter ? 0 : (place->matrix.ty - py) / 20;
    in.dragConstrained = box != nullptr;
    if (box != nullptr) {
        in.dragLeft = std::min(box[0], box[2]);
        in.dragRight = std::max(box[0], box[2]);
        in.dragTop = std::min(box[1], box[3]);
        in.dragBottom = std::max(box[1], box[3]);
    }
    FollowPointer(vm);
}

void StopDragging(Interpreter& vm) {
    vm.input.dragged.reset();
}

void FollowPointer(Interpreter& vm) {
    const InputState& in = vm.input;
    const std::shared_ptr<SpriteState> clip = in.dragged.lock();
    if (!clip || clip->removed) {
        return;
    }
    DisplayObject* place = vm.Host().PlaceOf(*clip);
    if (place == nullptr) {
        return;
    }
    double px = 0, py = 0;
    PointerInTwips(vm, clip->Parent(), px, py);
    double x = px / 20 + in.dragOffsetX;
    double y = py / 20 + in.dragOffsetY;
    if (in.dragConstrained) {
        x = std::clamp(x, in.dragLeft, in.dragRight);
        y = std::clamp(y, in.dragTop, in.dragBottom);
    }
    // Clamping is in pixels; the result is rounded to whole twips.
    place->matrix.tx = std::round(x * 20);
    place->matrix.ty = std::round(y * 20);
}

}  // namespace marlin::swf::avm1
