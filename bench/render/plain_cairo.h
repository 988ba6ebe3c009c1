#pragma once
// The busy scene drawn the straightforward way for comparison: every frame
// walks the edge records into a fresh Cairo path and makes a new Cairo
// gradient for every shape. No caching, no culling.
#include <cairo.h>

#include "bench/render/scenes.h"

namespace marlin::bench {

void DrawPlainCairo(const AnimatedScene& scene, cairo_surface_t* target);

}  // namespace marlin::bench
