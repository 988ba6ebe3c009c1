/*
 * Turns a script bitmap's ARGB words into an RGBA video picture, running the colour transform on
 * each pixel, then draws it through the video painter under `m`, limited to `visible`.
 */
#include "swf/render/script_bitmap_painter.h"

#include "swf/render/video_painter.h"

namespace marlin::swf {

void PaintScriptBitmap(cairo_surface_t* target, const ScriptBitmap& bitmap, const Matrix& m,
                       const ColorTransform& cx, const Box& visible) {
    video::VideoPicture picture;
    picture.width = bitmap.width;
    picture.height = bitmap.height;
    picture.rgba.resize(bitmap.argb.size() * 4);
    std::uint8_t* out = picture.rgba.data();
    for (const std::uint32_t word : bitmap.argb) {
        // A bitmap that is not transparent gets alpha 255 whatever its top byte holds.
        Rgba c{static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
               static_cast<std::uint8_t>(word),
               bitmap.transparent ? static_cast<std::uint8_t>(word >> 24) : std::uint8_t{255}};
        // An identity transform is skipped so plain bitmaps cost no per-pixel transform call.
        if (!cx.IsIdentity()) {
            c = cx.Apply(c);
        }
        *out++ = c.r;
        *out++ = c.g;
        *out++ = c.b;
        *out++ = c.a;
    }
    PaintVideo(target, picture, m, false, visible);
}

}  // namespace marlin::swf
