#pragma once
// Small movies built in memory for the renderer's tests: shapes from edge
// records, sprites with their own display lists, and probes of the result.
#include <cairo.h>

#include <memory>
#include <vector>

#include "swf/display_list.h"
#include "swf/movie.h"
#include "swf/render/cairo_renderer.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf::test {

// Styles and the gradient box as the movie writer makes them.
using writer::GradientBox;
using writer::SolidFill;
using writer::SolidLine;

FillStyle GradientFill(FillType type, Matrix m, std::vector<GradientStop> stops,
                       SpreadMode spread = SpreadMode::Pad,
                       InterpolationMode interpolation = InterpolationMode::Normal);
Matrix Translate(double tx, double ty);
Matrix ScaleRotate(double sx, double sy, double degrees, double tx, double ty);

// Edge records.
ShapeRecord MoveTo(std::int32_t x, std::int32_t y);
ShapeRecord Styles(std::uint32_t fill0, std::uint32_t fill1, std::uint32_t line);
ShapeRecord MoveStyles(std::int32_t x, std::int32_t y, std::uint32_t fill0, std::uint32_t fill1,
                       std::uint32_t line);
ShapeRecord Edge(std::int32_t dx, std::int32_t dy);
ShapeRecord Curve(std::int32_t cdx, std::int32_t cdy, std::int32_t adx, std::int32_t ady);

// Appends the four edges of a rectangle, clockwise on screen, from (x, y).
void AddRectEdges(std::vector<ShapeRecord>& records, std::int32_t x, std::int32_t y, std::int32_t w,
                  std::int32_t h, std::uint32_t fill0, std::uint32_t fill1, std::uint32_t line);

// A rectangle filled with `fill` (fill on the right of clockwise edges).
ShapeDefinition RectShape(std::uint16_t id, std::int32_t x, std::int32_t y, std::int32_t w,
                          std::int32_t h, FillStyle fill);

class Scene {
  public:
    Scene(int stageWidthPx, int stageHeightPx);
    void Add(ShapeDefinition shape);
    void AddSprite(std::uint16_t id);
    DisplayObject& Place(std::uint16_t depth, std::uint16_t id, Matrix m = {});
    // An object inside a sprite instance placed at `sprite`.
    DisplayObject& PlaceIn(DisplayObject& sprite, std::uint16_t depth, std::uint16_t id,
                           Matrix m = {});

    Movie movie;
    DisplayList stage;
};

// A movie the writer made, parsed and run for `frames` frames (its first
// frame is frame 1), rendered at `width` x `height` over its background
// into a new ARGB32 surface; the caller destroys it.
cairo_surface_t* RenderWritten(const writer::MovieWriter& movie, int width, int height,
                               int frames = 1);

// Renders into a new ARGB32 surface; the caller destroys it.
cairo_surface_t* Render(const Scene& scene, int width, int height,
                        Rgba background = Rgba{255, 255, 255, 255});

struct Probe {
    int r, g, b, a;
};
Probe PixelAt(cairo_surface_t* surface, int x, int y);

}  // namespace marlin::swf::test
