#pragma once
// Device fonts: the faces that edit texts without embedded outlines ask
// for by name ("_sans", "_serif", "_typewriter" or a family such as
// "Arial"), chosen by fontconfig and read with FreeType. The generic
// names map to the Liberation families, whose advances match the faces
// movies were laid out with, so lines break where the author saw them
// break. Faces are loaded once per process and shared between threads.
#include <memory>
#include <string>

#include "swf/text/font_face.h"

namespace marlin::swf {

// Never null: when no face can be found or read, a face without glyphs
// (text in it takes no room and draws nothing).
std::shared_ptr<const FontFace> FindDeviceFace(const std::string& name, bool bold, bool italic);

// The font file fontconfig chose for the request, empty when none; tests
// use it to see which face stands behind a name.
std::string DeviceFaceFile(const std::string& name, bool bold, bool italic);

}  // namespace marlin::swf
