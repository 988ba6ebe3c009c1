#include "tests/app/window_close.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <thread>
#include <vector>

namespace marlin::test {
namespace {

// Other programs on the same X server (the tests that run beside this one)
// open and close windows at any moment: a window listed a moment ago may be
// gone when its properties are read. Xlib's default handler ends the process
// on that error; while the connection is open, errors only mean "not ours".
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The X server of a test run refuses some of the connections that are set
// up at the same moment as others; a refused one is tried again.
Display* OpenDisplay() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) {
            return display;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}

struct Display_ {
    Display* display = OpenDisplay();
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    ~Display_() {
        if (display != nullptr) {
            XSync(display, False);  // errors of this connection arrive here
            XCloseDisplay(display);
        }
        XSetErrorHandler(previous);
    }
};

long PidOf(Display* d, Window w) {
    Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        if (type == XA_CARDINAL && format == 32 && count == 1) {
            pid = *reinterpret_cast<long*>(data);
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return pid;
}

bool AcceptsCloseRequest(Display* d, Window w) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(d, w, &attributes) == 0 || attributes.map_state != IsViewable) {
        return false;
    }
    Atom deleteAtom = XInternAtom(d, "WM_DELETE_WINDOW", False);
    Atom* protocols = nullptr;
    int count = 0;
    bool accepts = false;
    if (XGetWMProtocols(d, w, &protocols, &count) != 0) {
        for (int i = 0; i < count; ++i) {
            accepts = accepts || protocols[i] == deleteAtom;
        }
        XFree(protocols);
    }
    return accepts;
}

std::vector<Window> ClosableWindowsOf(Display* d, pid_t pid) {
    std::vector<Window> found;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) {
        return found;
    }
    for (unsigned int i = 0; i < count; ++i) {
        if (PidOf(d, children[i]) == pid && AcceptsCloseRequest(d, children[i])) {
            found.push_back(children[i]);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

}  // namespace

bool WaitForWindowOf(pid_t pid, std::chrono::seconds timeout) {
    Display_ x;
    if (x.display == nullptr) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!ClosableWindowsOf(x.display, pid).empty()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

bool RequestCloseOfWindowsOf(pid_t pid) {
    Display_ x;
    if (x.display == nullptr) {
        return false;
    }
    Display* d = x.display;
    std::vector<Window> windows = ClosableWindowsOf(d, pid);
    for (Window w : windows) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &event);
    }
    XFlush(d);
    return !windows.empty();
}

}  // namespace marlin::test
