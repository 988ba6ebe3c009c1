#pragma once
// Closes a program's top-level window the way a window manager does when
// the user clicks its close button: a WM_DELETE_WINDOW request to the window.
#include <sys/types.h>

#include <chrono>

namespace marlin::test {

// Waits until process `pid` shows a window that accepts close requests.
bool WaitForWindowOf(pid_t pid, std::chrono::seconds timeout);
// Sends the close request to every such window of `pid`; false when it has none.
bool RequestCloseOfWindowsOf(pid_t pid);

}  // namespace marlin::test
