#pragma once
// Generated scenes for the render benchmark, built in memory: a movie's
// dictionary and a display list whose matrices move from frame to frame.
#include <functional>
#include <vector>

#include "swf/display_list.h"
#include "swf/movie.h"

namespace marlin::bench {

struct AnimatedScene {
    swf::Movie movie;
    swf::DisplayList stage;
    int shapeCount = 0;  // shapes drawn per frame (sprite contents included)
    // Moves, turns and scales the objects for frame `frame`.
    std::function<void(AnimatedScene&, int frame)> animate;
    // Display objects the animation drives, with their own parameters.
    struct Mover {
        swf::DisplayObject* object = nullptr;
        double x = 0, y = 0, vx = 0, vy = 0;  // twips, twips per frame
        double angle = 0, spin = 0;           // degrees, per frame
        double scale = 1, pulse = 0;          // amplitude of the scale wave
    };
    std::vector<Mover> movers;
};

// About 60 shapes, mostly solid fills with outlines, a few gradients,
// nested sprites, on a 640 x 480 stage.
AnimatedScene MakeCartoonScene();

// About 200 shapes, each with a gradient and a stroke, half of them under a
// mask, on a 640 x 480 stage.
AnimatedScene MakeBusyScene();

// Places every mover for `frame`.
void ApplyMovers(AnimatedScene& scene, int frame);

}  // namespace marlin::bench
