/*
 * Cairo helpers for drawing skin pictures: path builders, colour and gradient sources that take
 * 0xRRGGBB values, and Draw, which hands a fresh ARGB32 surface to a paint callback and saves the
 * result as a PNG file.
 */
#include "res/skin_art/skin_drawing.h"

#include <cmath>
#include <cstdio>

namespace marlin::skin_art {
namespace {

// For 0xFF8000 this gives 1.0 at shift 16, 128/255 (about 0.502) at shift 8 and 0.0 at shift 0.
double Channel(unsigned rgb, int shift) {
    return ((rgb >> shift) & 255) / 255.0;
}

}  // namespace

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A new sub-path keeps the outline from being joined to the current point by a line; the
    // corners are added clockwise, starting at the top right.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void FillTriangle(cairo_t* cr, double x1, double y1, double x2, double y2, double x3, double y3) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_line_to(cr, x3, y3);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void Rgb(cairo_t* cr, unsigned rgb, double alpha) {
    cairo_set_source_rgba(cr, Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0), alpha);
}

void VerticalGradient(cairo_t* cr, double y0, double y1, unsigned top, unsigned bottom,
                      double alpha) {
    // x stays 0 at both ends, so the colour depends only on y and the gradient covers any width.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, Channel(top, 16), Channel(top, 8), Channel(top, 0),
                                      alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, Channel(bottom, 16), Channel(bottom, 8),
                                      Channel(bottom, 0), alpha);
    cairo_set_source(cr, p);
    // Setting the source takes its own reference, so the pattern can be released here.
    cairo_pattern_destroy(p);
}

bool Draw(const std::string& folder, const char* name, int w, int h,
          const std::function<void(cairo_t*)>& paint) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    paint(cr);
    cairo_destroy(cr);
    std::string path = folder + "/" + name;
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
    return ok;
}

}  // namespace marlin::skin_art
