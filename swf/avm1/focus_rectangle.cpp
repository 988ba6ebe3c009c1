// The focus rectangle: when a script gives a movie clip the keyboard focus,
// the player marks that clip with a rectangle along its box on the stage.
// Text fields show their caret instead, and `_focusrect` turns the mark off
// for one clip or, on the root, for every clip that does not say.
#include <algorithm>

#include "swf/avm1/interpreter.h"
#include "swf/geometry.h"

namespace marlin::swf::avm1 {

bool Interpreter::FocusRectangle(double& x0, double& y0, double& x1, double& y1) {
    if (!selection || selection->slots.empty()) {
        return false;
    }
    SpriteState* clip = ClipOf(selection->slots[0]);
    if (!clip || clip->removed || clip->textField || !clip->Parent()) {
        return false;
    }
    const std::int8_t own = clip->focusRect;
    if (own == 0 || (own < 0 && host_.Root()->focusRect == 0)) {
        return false;
    }
    Matrix toStage;
    for (SpriteState* s = clip; s && s->Parent(); s = s->Parent()) {
        const DisplayObject* place = host_.PlaceOf(*s);
        if (!place) {
            return false;  // no longer on stage
        }
        if (!place->visible) {
            return false;
        }
        toStage = Multiply(place->matrix, toStage);
    }
    double a0 = 0, b0 = 0, a1 = 0, b1 = 0;
    if (!LocalBounds(*clip, a0, b0, a1, b1)) {
        return false;
    }
    const double xs[4] = {a0, a1, a0, a1};
    const double ys[4] = {b0, b0, b1, b1};
    for (int i = 0; i < 4; ++i) {
        const double x = toStage.a * xs[i] + toStage.c * ys[i] + toStage.tx;
        const double y = toStage.b * xs[i] + toStage.d * ys[i] + toStage.ty;
        x0 = i == 0 ? x : std::min(x0, x);
        x1 = i == 0 ? x : std::max(x1, x);
        y0 = i == 0 ? y : std::min(y0, y);
        y1 = i == 0 ? y : std::max(y1, y);
    }
    return true;
}

}  // namespace marlin::swf::avm1
