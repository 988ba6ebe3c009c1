#pragma once
// Edit texts the timeline places with a variable name: they show the
// variable's value, or give it their own text when it has none.
#include "swf/avm1/interpreter.h"

namespace marlin::swf::avm1 {

// Binds `field` (a placed edit text's stand-in clip) to its variable.
void BindPlacedTextField(Interpreter& vm, SpriteState& field);

}  // namespace marlin::swf::avm1
