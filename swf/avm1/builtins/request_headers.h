#pragma once
// addRequestHeader, shared by LoadVars and XML: collects name, value pairs
// in the object's _customHeaders array for requests it would send.
#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

Value AddRequestHeader(Interpreter& vm, Object* self, Args& args);

}  // namespace marlin::swf::avm1
