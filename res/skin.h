#pragma once
// Skin pictures: the PNG files of res/skin/, embedded in the executable at
// build time so that the program needs no picture files beside it.
#include <cstddef>
#include <span>
#include <string_view>

namespace marlin {

// The bytes of res/skin/<name> (for example "progress_bg.png"); empty when
// there is no such picture.
std::span<const unsigned char> SkinPicture(std::string_view name);

}  // namespace marlin
