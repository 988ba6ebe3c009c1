#pragma once
// Keeps the number of recorded frames in step with the wall clock. Frames
// are due every `period` ms from the first one; a tick that comes late
// writes the current picture again for every period it missed, an early tick
// writes nothing. After the first frame the total is the number of whole or
// begun periods since it.
#include <cstdint>

namespace marlin {

class FramePacer {
  public:
    explicit FramePacer(int periodMs) : period_(periodMs > 0 ? periodMs : 1) {}

    // How many frames this tick writes (the first tick always writes one);
    // they count as written.
    int FramesForTick(std::int64_t nowMs);

    std::int64_t FramesWritten() const { return written_; }
    // Milliseconds from the first frame to the latest tick.
    std::int64_t RecordedMs() const { return written_ == 0 ? 0 : latest_ - start_; }
    int PeriodMs() const { return period_; }

  private:
    int period_;
    std::int64_t written_ = 0;
    std::int64_t start_ = 0;
    std::int64_t latest_ = 0;
};

}  // namespace marlin
