#pragma once
// The render benchmark's text scene: a block of wrapped device-font text
// with a border, and two HTML titles that move across it.
#include "bench/render/scenes.h"

namespace marlin::bench {

// With `newTextEachFrame` the block's text changes every frame, so every
// frame lays it out again; without, the layout is drawn from the cache.
AnimatedScene MakeTextScene(bool newTextEachFrame);

}  // namespace marlin::bench
