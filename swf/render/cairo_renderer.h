#pragma once
// Draws a movie's stage into a Cairo image surface. Geometry and gradient
// ramps are built once per character and kept until Reset; each frame maps
// the cached paths through the current transforms, scan converts them and
// paints the target's pixels directly.
#include <cairo.h>

#include <cstdint>
#include <memory>

#include "swf/display_list.h"
#include "swf/geometry.h"
#include "swf/movie.h"
#include "swf/shape.h"

namespace marlin::swf {

struct RendererCaches;

class CairoRenderer {
  public:
    CairoRenderer();
    ~CairoRenderer();
    CairoRenderer(const CairoRenderer&) = delete;
    CairoRenderer& operator=(const CairoRenderer&) = delete;

    // Draws the stage (movie.frameSize) shown whole in the target: aspect
    // kept, centred, the letterbox filled with the background colour. The
    // target is an ARGB32 or RGB24 image surface of any size.
    // `stageDrawing`: what scripts drew on the stage itself, below all;
    // `overlay`: a shape in stage twips over all (the focus rectangle).
    void RenderFrame(const Movie& movie, const DisplayList& stage, Rgba background,
                     cairo_surface_t* target,
                     const std::shared_ptr<const ShapeDefinition>& stageDrawing = nullptr,
                     const std::shared_ptr<const ShapeDefinition>& overlay = nullptr);

    // Drops every cached character; call it before drawing another movie.
    void Reset();

  private:
    std::unique_ptr<RendererCaches> caches_;
};

// Copies an image surface into a bottom-up DIB of the same size: 24 or 32
// bits per pixel, blue first, each row padded to a multiple of 4 bytes.
void CopySurfaceToDib(cairo_surface_t* src, std::uint8_t* bits, int bitsPerPixel);

}  // namespace marlin::swf
