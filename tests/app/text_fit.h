#pragma once
// Finds the controls whose text the user cannot read in full: a value or
// list entry wider than its field's text area, a label or check box smaller
// than its text, a list column narrower than its heading or values.
#include <wx/window.h>

#include <string>
#include <vector>

namespace marlin::test {

// One line per cut text below `root` (only controls shown on screen).
std::vector<std::string> CutTextsBelow(const wxWindow& root);

}  // namespace marlin::test
