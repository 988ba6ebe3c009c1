/*
 * Paints a decoded RGBA video frame through cairo. It copies the picture into a temporary ARGB32
 * image surface, premultiplying each pixel, then fills the picture's rectangle under the placement
 * matrix, scaled so one video pixel spans 20 units and clipped to `visible`. The target is marked
 * dirty before drawing and flushed afterwards, as cairo requires around pixel access outside it.
 */
#include "swf/render/video_painter.h"

#include <cstring>
#include <vector>

namespace marlin::swf {

void PaintVideo(cairo_surface_t* target, const video::VideoPicture& picture, const Matrix& m,
                bool smoothing, const Box& visible) {
    if (picture.width <= 0 || picture.height <= 0 || visible.Empty()) {
        return;
    }
    cairo_surface_t* source =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    if (cairo_surface_status(source) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(source);
        return;
    }
    // Cairo wants premultiplied native-endian words.
    std::uint8_t* data = cairo_image_surface_get_data(source);
    const int stride = cairo_image_surface_get_stride(source);
    for (int y = 0; y < picture.height; ++y) {
        // Input rows are packed at width times 4 bytes, while output rows follow cairo's own
        // stride.
        const std::uint8_t* in =
            picture.rgba.data() + static_cast<std::size_t>(y) * picture.width * 4;
        auto* out =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x, in += 4) {
            // Example: (200, 100, 50, 128) becomes r 100, g 50, b 25 after integer division,
            // stored as the word 0x80643219.
            const std::uint32_t a = in[3];
            const std::uint32_t r = in[0] * a / 255;
            const std::uint32_t g = in[1] * a / 255;
            const std::uint32_t b = in[2] * a / 255;
            out[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(source);

    cairo_surface_mark_dirty(target);
    cairo_t* cr = cairo_create(target);
    cairo_rectangle(cr, visible.xMin, visible.yMin, visible.xMax - visible.xMin,
                    visible.yMax - visible.yMin);
    cairo_clip(cr);
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_transform(cr, &cm);
    // After the placement matrix, one source pixel covers 20 twips.
    cairo_scale(cr, 20, 20);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             smoothing ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    // Filling just the picture's rectangle keeps the drawing to the picture, and the clip above
    // narrows it further to `visible`.
    cairo_rectangle(cr, 0, 0, picture.width, picture.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(source);
}

}  // namespace marlin::swf
