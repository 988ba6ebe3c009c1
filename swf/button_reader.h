#pragma once
// Reads DefineButton and DefineButton2 (their state records; the button's
// actions are left for the scripts), and DefineButtonCxform.
#include "swf/button.h"
#include "swf/byte_reader.h"
#include "swf/model_budget.h"

namespace marlin::swf {

// `version` is 1 or 2; the reader starts at the character id.
ButtonDefinition ReadButton(ByteReader& in, int version, ModelBudget& budget);
// DefineButtonCxform after the button id: the colour transform of every
// record of a DefineButton.
void ApplyButtonCxform(ByteReader& in, ButtonDefinition& button);

}  // namespace marlin::swf
