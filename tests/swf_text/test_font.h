#pragma once
// A small embedded font for the text tests, with glyphs simple enough to
// recognise in a picture and advances easy to add up by hand.
//   'I' 256 wide: a bar         'W' 1024 wide: a full block
//   'O' 640 wide: a ring        ' ' 256 wide: nothing
//   '*' 512 wide: a small square
//   every other letter of "ABC...Z" 512 wide: a block with a notch
// EM square 1024 (DefineFont 1/2) or 20480 (DefineFont3); ascent 800,
// descent 224, in EM units of 1024.
#include <string>

#include "swf/font.h"

namespace marlin::swf::test {

FontDefinition BoxFont(int version, const std::string& name = "Boxes");

}  // namespace marlin::swf::test
