// Frames per second of the Cairo renderer on two generated scenes at two
// sizes, and of plain Cairo drawing the busy scene, with peak memory.
// Time is the drawing thread's own CPU time: the figures are per core and
// hold steady on a machine that other work keeps busy.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "bench/render/picture_scene.h"
#include "bench/render/plain_cairo.h"
#include "bench/render/scenes.h"
#include "bench/render/text_scene.h"
#include "swf/render/cairo_renderer.h"

namespace {

using marlin::bench::AnimatedScene;
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

int FramesFromArgs(int argc, char** argv) {
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
}

// Draws `frames` frames and returns frames per second.
template <typename Draw>
double Measure(AnimatedScene& scene, int frames, int width, int height, Draw draw) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    scene.animate(scene, 0);
    draw(scene, target);  // warm-up: first-use work is not what is measured
    const double start = ThreadSeconds();
    for (int f = 1; f <= frames; ++f) {
        scene.animate(scene, f);
        draw(scene, target);
    }
    const double seconds = ThreadSeconds() - start;
    cairo_surface_destroy(target);
    return frames / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = FramesFromArgs(argc, argv);
    marlin::swf::CairoRenderer renderer;
    auto player = [&renderer](AnimatedScene& scene, cairo_surface_t* target) {
        renderer.RenderFrame(scene.movie, scene.stage, marlin::swf::Rgba{255, 255, 255, 255},
                             target);
    };
    auto plain = [](AnimatedScene& scene, cairo_surface_t* target) {
        marlin::bench::DrawPlainCairo(scene, target);
    };
    struct Size {
        int w, h;
    };
    std::printf("frames_per_run: %d frames\n", frames);
    AnimatedScene cartoon = marlin::bench::MakeCartoonScene();
    std::printf("cartoon_shapes: %d shapes\n", cartoon.shapeCount);
    for (Size s : {Size{640, 480}, Size{1280, 720}}) {
        std::printf("cartoon_%dx%d: %.1f fps\n", s.w, s.h,
                    Measure(cartoon, frames, s.w, s.h, player));
        std::fflush(stdout);
    }
    renderer.Reset();
    AnimatedScene busy = marlin::bench::MakeBusyScene();
    std::printf("busy_shapes: %d shapes\n", busy.shapeCount);
    for (Size s : {Size{640, 480}, Size{1280, 720}}) {
        const double ours = Measure(busy, frames, s.w, s.h, player);
        const double base = Measure(busy, frames, s.w, s.h, plain);
        std::printf("busy_%dx%d: %.1f fps\n", s.w, s.h, ours);
        std::printf("busy_plain_cairo_%dx%d: %.1f fps\n", s.w, s.h, base);
        std::printf("busy_ratio_%dx%d: %.2f x\n", s.w, s.h, ours / base);
        std::fflush(stdout);
    }
    // The cartoon over a bitmap background, then with two filtered objects:
    // what a bitmap background and a filter cost per frame.
    renderer.Reset();
    const double cartoonMs = 1000.0 / Measure(cartoon, frames, 640, 480, player);
    renderer.Reset();
    AnimatedScene picture = marlin::bench::MakePictureScene(false);
    const double pictureFps = Measure(picture, frames, 640, 480, player);
    renderer.Reset();
    AnimatedScene filtered = marlin::bench::MakePictureScene(true);
    const double filteredFps = Measure(filtered, frames, 640, 480, player);
    std::printf("bitmap_background_640x480: %.1f fps\n", pictureFps);
    std::printf("bitmap_background_cost: %.2f ms\n", 1000.0 / pictureFps - cartoonMs);
    std::printf("two_filters_640x480: %.1f fps\n", filteredFps);
    std::printf("filter_cost_each: %.2f ms\n", (1000.0 / filteredFps - 1000.0 / pictureFps) / 2);
    // Text: about 1,300 glyphs of wrapped device-font text and two moving
    // titles, drawn from the cached layout and laid out anew every frame.
    renderer.Reset();
    for (bool relayout : {false, true}) {
        AnimatedScene text = marlin::bench::MakeTextScene(relayout);
        std::printf("text%s_640x480: %.1f fps\n", relayout ? "_relayout" : "",
                    Measure(text, frames, 640, 480, player));
        std::fflush(stdout);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
