#pragma once
// The play thread's sense of time: a millisecond tick count and a sleep until
// a given tick. The program uses the steady clock; tests may drive their own.
#include <cstdint>

namespace marlin {

class SessionClock {
  public:
    virtual ~SessionClock() = default;
    virtual std::int64_t NowMs() = 0;
    virtual void SleepUntilMs(std::int64_t tickMs) = 0;
};

// The monotonic clock of the system.
SessionClock& SteadySessionClock();

}  // namespace marlin
