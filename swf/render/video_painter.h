#pragma once
// Draws a decoded video picture into an image surface: the picture's pixels
// are 20 twips square in the placement's space, as the format lays video out.
#include <cairo.h>

#include "swf/geometry.h"
#include "swf/render/shape_geometry.h"
#include "swf/video/video_decoder.h"

namespace marlin::swf {

// `m` maps twips to device pixels; only `visible` changes. Smoothing draws
// with bilinear filtering, else each video pixel is a sharp square.
void PaintVideo(cairo_surface_t* target, const video::VideoPicture& picture, const Matrix& m,
                bool smoothing, const Box& visible);

}  // namespace marlin::swf
