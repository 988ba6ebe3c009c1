#pragma once
// Text lookup by string id through the active language pack.
#include <string>

namespace marlin {

// The text of a string id: the active pack's value when it has one,
// otherwise the built-in English text; empty for an unknown id.
std::string LoadLangString(int id);

}  // namespace marlin
