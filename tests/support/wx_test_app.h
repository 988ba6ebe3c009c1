#pragma once
// wxWidgets started once for a window test program (the suite runs under
// Xvfb): the application object, and wx assertions reported as test
// failures instead of dialogs that would wait for a click.
#include <gtest/gtest.h>

namespace marlin::test {

// Fails (no display, or the application did not start) with a reason.
::testing::AssertionResult StartWxApp(const char* programName);
void StopWxApp();

}  // namespace marlin::test
