#pragma once
// Draws a script's picture (BitmapData shown by attachBitmap): each pixel
// is 20 twips square in the placement's space.
#include <cairo.h>

#include "swf/geometry.h"
#include "swf/render/shape_geometry.h"
#include "swf/script_bitmap.h"

namespace marlin::swf {

void PaintScriptBitmap(cairo_surface_t* target, const ScriptBitmap& bitmap, const Matrix& m,
                       const ColorTransform& cx, const Box& visible);

}  // namespace marlin::swf
