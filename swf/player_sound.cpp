/*
 * Passes what the timeline runner did to the mixer, and mixes each frame's share of samples into a
 * queue. Follow drains the button sounds and frame cues and starts their sounds, moves streams to
 * their frames, and stops streams whose timeline is gone or no longer playing. Offline mode mixes
 * a frame's share as it ends; live mode mixes it as it is entered.
 */
#include "swf/player_sound.h"

#include <cmath>
#include <set>

namespace marlin::swf {

PlayerSound::PlayerSound(std::shared_ptr<const Movie> movie)
    : movie_(movie), mixer_(movie), rate256_(std::llround(movie->frameRate * 256)) {}

void PlayerSound::Follow(TimelineRunner& runner) {
    // Timelines whose stream got a cue in this call; these are kept even if they are not playing.
    std::set<const void*> moved;
    for (const StartSound& start : runner.TakeButtonSounds()) {
        mixer_.Start(start);
    }
    for (const TimelineRunner::FrameCue& cue : runner.TakeFrameCues()) {
        std::shared_ptr<const SpriteState> state = cue.state.lock();
        if (!state) {
            continue;  // placed and gone within the same step
        }
        for (const StartSound& start : cue.timeline->frames[cue.frame].sounds) {
            mixer_.Start(start);
        }
        if (cue.timeline->stream.present) {
            mixer_.StreamAt(state.get(), *cue.timeline, cue.frame);
            streaming_[state.get()] = cue.state;
            moved.insert(state.get());
        }
    }
    for (auto it = streaming_.begin(); it != streaming_.end();) {
        std::shared_ptr<const SpriteState> state = it->second.lock();
        if (moved.contains(it->first) || (state && state->playing)) {
            ++it;
            continue;
        }
        mixer_.StopStream(it->first);
        it = streaming_.erase(it);
    }
}

void PlayerSound::FrameEnds() {
    // The counter goes up after it is read, so offline mode mixes the share of the frame that has
    // just ended.
    const std::int64_t n = framesEnded_++;
    if (offline_ && !live_) {
        MixShare(n);
    }
}

void PlayerSound::FrameEntered() {
    if (live_) {
        MixShare(framesEnded_);
    }
}

void PlayerSound::SetLive(bool on) {
    if (on && !live_) {
        live_ = true;
        // live_ is set before mixing; switching live on when it is already on mixes nothing.
        MixShare(framesEnded_);
    }
    live_ = on;
    if (!on && !offline_) {
        queue_.clear();
    }
}

void PlayerSound::MixShare(std::int64_t n) {
    if (rate256_ <= 0) {
        return;
    }
    // Example: at 24 fps rate256_ is 6144, and a mix rate of 44,100 gives frame 0 samples 0 to
    // 1837 and frame 1 samples 1837 to 3675. The shares alternate between 1837 and 1838 samples
    // and never drift.
    const std::int64_t begin = n * sound::kMixRate * 256 / rate256_;
    const std::int64_t end = (n + 1) * sound::kMixRate * 256 / rate256_;
    const std::size_t frames = static_cast<std::size_t>(end - begin);
    const std::size_t at = queue_.size();
    // Two int16 values for each sample frame: left, then right.
    queue_.resize(at + 2 * frames);
    mixer_.Mix(queue_.data() + at, frames);
}

void PlayerSound::SetOffline(bool on) {
    offline_ = on;
    if (!on && !live_) {
        queue_.clear();
    }
}

void PlayerSound::Take(std::vector<std::int16_t>& out) {
    out.insert(out.end(), queue_.begin(), queue_.end());
    queue_.clear();
}

}  // namespace marlin::swf
