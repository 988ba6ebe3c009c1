/*
 * Plans one movie's render and maps output frames to movie steps and sound samples. PlanRendering
 * decides the rate, the frame count and the size in that order, taking the options first and the
 * file second. It returns at the first value it cannot decide, with error set and the later fields
 * left at zero.
 */
#include "convert/headless/render_plan.h"

#include <cmath>
#include <cstdlib>

#include "convert/output_profile.h"

namespace marlin {
namespace {

constexpr std::int64_t kMaxFrames = 10'000'000;

// Reads "WxH" (x or X) with both sides from 2 to 16384 and nothing after them; "320x240" gives 320
// and 240, while "Original" or "320x" fails and leaves width and height untouched.
bool ParseFrameSize(const std::string& text, int& width, int& height) {
    char* end = nullptr;
    const long w = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || (*end != 'x' && *end != 'X')) {
        return false;
    }
    const char* rest = end + 1;
    const long h = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0' || w < 2 || h < 2 || w > 16384 || h > 16384) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Encoders of 4:2:0 pictures want even sides.
int Even(int side) {
    // 721 becomes 720; anything below 2 becomes 2.
    return side < 2 ? 2 : side - side % 2;
}

}  // namespace

RenderPlan PlanRendering(const MovieFacts& movie, const HeadlessOptions& options,
                         const ConversionParams& params) {
    RenderPlan plan;
    plan.fps = options.fps > 0 ? options.fps : movie.frameRate;
    // Written as !(x > 0) so that a NaN rate is refused as well.
    if (!(plan.fps > 0)) {
        plan.error = "the movie gives no frame rate; give one with --fps";
        return plan;
    }
    double seconds = options.lengthSeconds;
    if (!(seconds > 0)) {
        if (movie.frameCount <= 1) {
            plan.error =
                "the movie's main timeline has one frame; give its length with --length "
                "SECONDS";
            return plan;
        }
        if (!(movie.frameRate > 0)) {
            plan.error = "the movie gives no frame rate; give its length with --length SECONDS";
            return plan;
        }
        seconds = movie.frameCount / movie.frameRate;
    }
    // For example, 10 seconds at 29.976 fps gives llround(299.76) = 300 frames.
    plan.frames = std::llround(seconds * plan.fps);
    if (plan.frames < 1) {
        plan.frames = 1;
    }
    if (plan.frames > kMaxFrames) {
        plan.error = "too many frames to render";
        return plan;
    }

    int width = 0, height = 0;
    if (options.width > 0) {
        width = options.width;
        height = options.height;
    } else if (params.frameSize == kOriginalFrameSize ||
               !ParseFrameSize(params.frameSize, width, height)) {
        width = movie.stageWidth;
        height = movie.stageHeight;
    }
    if (width < 1 || height < 1) {
        plan.error = "the movie's stage has no size; give one with --size WxH";
        return plan;
    }
    plan.width = Even(width > 16384 ? 16384 : width);
    plan.height = Even(height > 16384 ? 16384 : height);
    return plan;
}

std::int64_t MovieStepsAt(std::int64_t k, double fps, double movieRate) {
    if (!(movieRate > 0) || !(fps > 0)) {
        return 0;
    }
    // Example: k = 5 at 30 fps with a 12 fps movie gives floor(2.0) = 2 steps; the slack keeps a
    // 2.0 that lands at 1.9999… from dropping to 1.
    return static_cast<std::int64_t>(
        std::floor(static_cast<long double>(k) * movieRate / fps + 1e-6L));
}

// At 30 fps, frame 1 starts after 1470 sample frames.
std::int64_t SoundFramesBefore(std::int64_t k, double fps) {
    return static_cast<std::int64_t>(
        std::floor(static_cast<long double>(k) * kSoundRate / fps + 1e-6L));
}

}  // namespace marlin
