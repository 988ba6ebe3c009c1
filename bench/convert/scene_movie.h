#pragma once
// An animated benchmark scene written out as a SWF movie: every display
// list of the scene becomes a timeline (the stage's the main one, each
// sprite's its own) that places the objects in the first frame and moves
// them in every frame after.
#include <cstdint>
#include <vector>

#include "bench/render/scenes.h"

namespace marlin::bench {

std::vector<std::uint8_t> WriteSceneMovie(AnimatedScene& scene, int frames, double fps);

}  // namespace marlin::bench
