#pragma once
// What the timeline and the clip properties ask of edit texts' script
// side.
#include "swf/avm1/interpreter.h"

namespace marlin::swf::avm1 {

// Binds `field` (a placed edit text's stand-in clip) to its variable: the
// field shows the variable's value, or gives it its own text when it has
// none.
void BindPlacedTextField(Interpreter& vm, SpriteState& field);

// Makes the layout an autoSize change left waiting, as reading the
// field's position or size does: the scroll position then keeps to the
// lines there are.
void SettleTextFieldLayout(Interpreter& vm, SpriteState& field);

}  // namespace marlin::swf::avm1
