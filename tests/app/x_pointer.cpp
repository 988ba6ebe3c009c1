#include "tests/app/x_pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace marlin::test {
namespace {

// One short connection per event: each is flushed to the server before
// the call returns.
template <class F>
bool WithTestExtension(F send) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    const bool has = XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) != 0;
    if (has) {
        send(display);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return has;
}

}  // namespace

bool MovePointerTo(int x, int y) {
    return WithTestExtension([&](Display* d) { XTestFakeMotionEvent(d, -1, x, y, CurrentTime); });
}

bool PressLeftButton(bool down) {
    return WithTestExtension(
        [&](Display* d) { XTestFakeButtonEvent(d, 1, down ? True : False, CurrentTime); });
}

}  // namespace marlin::test
