#pragma once
// Small Cairo helpers shared by the programs that draw the skin pictures
// (app/skin_art, convert/skin_art). Colours are 0xRRGGBB.
#include <cairo.h>

#include <functional>
#include <string>

namespace marlin::skin_art {

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

void Rgb(cairo_t* cr, unsigned rgb, double alpha = 1.0);

// Fills the triangle of the three points with the current source.
void FillTriangle(cairo_t* cr, double x1, double y1, double x2, double y2, double x3, double y3);

// A top-to-bottom gradient from `top` at y0 to `bottom` at y1 as the source.
void VerticalGradient(cairo_t* cr, double y0, double y1, unsigned top, unsigned bottom,
                      double alpha = 1.0);

// Paints a w x h picture and writes it as folder/name (PNG); false, with a
// line on stderr, when it cannot be written.
bool Draw(const std::string& folder, const char* name, int w, int h,
          const std::function<void(cairo_t*)>& paint);

}  // namespace marlin::skin_art
