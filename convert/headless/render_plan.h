#pragma once
// How one movie is rendered for the encoder: the rate, the number of output
// frames and the picture size, and which movie frame each output frame shows.
// The player is stepped by these numbers, never by a clock, so two runs of
// the same movie draw the same pictures.
#include <cstdint>
#include <string>

#include "convert/conversion_params.h"
#include "convert/headless/command_line_options.h"

namespace marlin {

struct MovieFacts {
    double frameRate = 0;  // as the file gives it
    int frameCount = 0;    // frames of the main timeline
    int stageWidth = 0;    // pixels
    int stageHeight = 0;
};

struct RenderPlan {
    double fps = 0;
    std::int64_t frames = 0;  // output frames
    int width = 0, height = 0;
    std::string error;  // non-empty: this movie cannot be converted so
    bool ok() const { return error.empty(); }
};

inline constexpr int kSoundRate = 44100;  // the sound handed to the encoder

RenderPlan PlanRendering(const MovieFacts& movie, const HeadlessOptions& options,
                         const ConversionParams& params);

// How many timeline steps the movie has taken when output frame `k` (from 0)
// is drawn: the movie time k / fps counted in movie frames, rounded down with
// a little slack so that equal rates step exactly once per frame.
std::int64_t MovieStepsAt(std::int64_t k, double fps, double movieRate);

// Sound sample frames that come before output frame `k`.
std::int64_t SoundFramesBefore(std::int64_t k, double fps);

}  // namespace marlin
