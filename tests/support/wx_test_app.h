#pragma once
// wxWidgets started once for a window test program (the suite runs under
// Xvfb): the application object, and wx assertions reported as test
// failures instead of dialogs that would wait for a click.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

class wxEventLoopBase;

namespace marlin::test {

// Fails (no display, or the application did not start) with a reason.
::testing::AssertionResult StartWxApp(const char* programName);
void StopWxApp();

// Dispatches the loop's events and the application's pending events (those
// that threads queue) until `done` holds or the time is up.
bool PumpEventsUntil(wxEventLoopBase* loop, const std::function<bool()>& done,
                     std::chrono::milliseconds timeout);

}  // namespace marlin::test
