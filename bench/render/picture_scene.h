#pragma once
// The cartoon scene over a 640 x 480 bitmap background instead of its sky,
// with or without two filtered objects (a drop shadow, a glow), so the
// benchmark can say what each costs.
#include "bench/render/scenes.h"

namespace marlin::bench {

AnimatedScene MakePictureScene(bool withFilters);

}  // namespace marlin::bench
