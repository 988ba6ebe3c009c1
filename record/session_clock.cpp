/*
 * Supplies the SessionClock the program uses: one shared instance on the steady clock, whose ticks
 * are milliseconds since that clock's epoch, so SleepUntilMs takes a tick computed from NowMs.
 */
#include "record/session_clock.h"

#include <chrono>
#include <thread>

namespace marlin {
namespace {

class SteadyClock : public SessionClock {
  public:
    std::int64_t NowMs() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void SleepUntilMs(std::int64_t tickMs) override {
        std::this_thread::sleep_until(
            std::chrono::steady_clock::time_point(std::chrono::milliseconds(tickMs)));
    }
};

}  // namespace

SessionClock& SteadySessionClock() {
    // Built on first use and shared by every caller.
    static SteadyClock clock;
    return clock;
}

}  // namespace marlin
