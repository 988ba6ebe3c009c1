#include "convert/headless/sound_feed.h"

#include "convert/headless/render_plan.h"
#include "swf/player.h"

namespace marlin {

SoundFeed::SoundFeed(swf::Player& player, double fps, double movieRate)
    : player_(player), fps_(fps), movieRate_(movieRate) {
    player_.SetOfflineSound(true);
}

std::vector<std::int16_t> SoundFeed::Next(std::int64_t k) {
    // A movie frame's sound is mixed when the frame ends, so the sound runs
    // up to the start of the frame shown; the pictures' timestamps and the
    // samples' count keep both in step in the output.
    for (const std::int64_t due = MovieStepsAt(k, fps_, movieRate_); steps_ < due; ++steps_) {
        player_.StepFrame();
    }
    std::vector<std::int16_t> samples;
    player_.TakeSound(samples);
    handed_ += static_cast<std::int64_t>(samples.size() / 2);
    return samples;
}

std::vector<std::int16_t> SoundFeed::Finish(std::int64_t frames) {
    player_.StepFrame();  // ends the last frame shown, with its sound
    std::vector<std::int16_t> samples;
    player_.TakeSound(samples);
    const std::int64_t wanted = SoundFramesBefore(frames, fps_) - handed_;
    samples.resize(wanted > 0 ? static_cast<std::size_t>(wanted) * 2 : 0, 0);
    handed_ += wanted > 0 ? wanted : 0;
    return samples;
}

}  // namespace marlin
