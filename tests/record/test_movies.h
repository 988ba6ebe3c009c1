#pragma once
// SWF movies made for the recording tests and the benchmark.
#include <string>

namespace marlin::test {

// A movie of `frames` frames on a dark blue stage: `shapes` coloured shapes
// (gradient-filled ellipses after the first, a red box) that move every frame.
bool WriteMovingShapesMovie(const std::string& path, int widthPx, int heightPx, double fps,
                            int frames, int shapes = 1);

}  // namespace marlin::test
