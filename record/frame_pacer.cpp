/*
 * Counts the frames each tick owes against the first tick's time.
 */
#include "record/frame_pacer.h"

namespace marlin {

int FramePacer::FramesForTick(std::int64_t nowMs) {
    latest_ = nowMs;
    int frames = 0;
    if (written_ == 0) {
        start_ = nowMs;
        written_ = 1;
        frames = 1;
    }
    // Lag past the latest written frame's due time; with period 40, first tick at 0 and a tick at
    // 130, three more frames are written.
    std::int64_t lag = nowMs - (written_ - 1) * period_ - start_;
    while (lag > period_) {
        ++written_;
        ++frames;
        lag -= period_;
    }
    return frames;
}

}  // namespace marlin
