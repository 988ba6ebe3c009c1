/*
 * Looks up the picture's skin file name by id and loads it.
 */
#include "convert/skin_bitmap.h"

#include "convert/skin_picture_ids.h"
#include "res/skin_bitmap.h"

namespace marlin {

wxBitmap LoadSkinBitmap(int id) {
    return SkinBitmap(ConvertSkinPictureName(id));
}

}  // namespace marlin
