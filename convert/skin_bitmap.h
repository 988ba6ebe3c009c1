#pragma once
// The conversion windows' pictures as wx bitmaps, by resource id.
#include <wx/bitmap.h>

namespace marlin {

// The embedded picture of `id` (see skin_picture_ids.h); an invalid bitmap
// when there is none.
wxBitmap LoadSkinBitmap(int id);

}  // namespace marlin
