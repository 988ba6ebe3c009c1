#pragma once
// An embedded skin picture (res/skin/<name>) as a wx bitmap.
#include <string_view>

#include <wx/bitmap.h>

namespace marlin {

// An invalid bitmap when there is no such picture or it does not decode.
wxBitmap SkinBitmap(std::string_view name);

}  // namespace marlin
