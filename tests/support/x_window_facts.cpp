#include "tests/support/x_window_facts.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <sstream>

// Last: Xlib's macros (None, Bool, Status) clash with names in the others.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace marlin::test {
namespace {

// The few GDK calls needed to reach the X window behind a GTK widget. The
// toolkit's headers are not needed for three calls: the functions are looked
// up in the running process, where wxWidgets has loaded GTK.
struct Gdk {
    using WidgetWindow = void* (*)(void*);
    using Xid = unsigned long (*)(void*);
    using DefaultDisplay = void* (*)();
    using Sync = void (*)(void*);
    WidgetWindow widgetWindow =
        reinterpret_cast<WidgetWindow>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    Xid xid = reinterpret_cast<Xid>(::dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    DefaultDisplay defaultDisplay =
        reinterpret_cast<DefaultDisplay>(::dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    Sync sync = reinterpret_cast<Sync>(::dlsym(RTLD_DEFAULT, "gdk_display_sync"));
    bool Usable() const { return widgetWindow && xid && defaultDisplay && sync; }
};

const Gdk& TheGdk() {
    static const Gdk gdk;
    return gdk;
}

Display* OwnConnection() {
    // The X server of a test run refuses some of the connections that are
    // set up at the same moment as others; a refused one is tried again.
    static Display* display = [] {
        Display* opened = nullptr;
        for (int attempt = 0; attempt < 50 && opened == nullptr; ++attempt) {
            opened = XOpenDisplay(nullptr);
            if (opened == nullptr) {
                wxMilliSleep(100);
            }
        }
        return opened;
    }();
    return display;
}

}  // namespace

std::optional<XWindowFacts> XFactsOf(const wxWindow& window) {
    const Gdk& gdk = TheGdk();
    Display* display = OwnConnection();
    if (!gdk.Usable() || display == nullptr || window.GetHandle() == nullptr) {
        return std::nullopt;
    }
    // Let the toolkit lay out, map and configure the window, then make sure
    // its requests have reached the server.
    for (int i = 0; i < 10; ++i) {
        wxTheApp->Yield(true);
        gdk.sync(gdk.defaultDisplay());
        wxMilliSleep(10);
    }
    wxTheApp->Yield(true);
    gdk.sync(gdk.defaultDisplay());
    void* gdkWindow = gdk.widgetWindow(window.GetHandle());
    if (gdkWindow == nullptr) {
        return std::nullopt;
    }
    const Window id = gdk.xid(gdkWindow);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, id, &attributes) == 0) {
        return std::nullopt;
    }
    XWindowFacts facts;
    facts.width = attributes.width;
    facts.height = attributes.height;
    facts.viewable = attributes.map_state == IsViewable;
    Window child = 0;
    XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &facts.x, &facts.y,
                          &child);
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(display, id, &hints, &supplied) != 0) {
        if (hints.flags & PMinSize) {
            facts.minWidth = hints.min_width;
            facts.minHeight = hints.min_height;
        }
        if (hints.flags & PMaxSize) {
            facts.maxWidth = hints.max_width;
            facts.maxHeight = hints.max_height;
        }
    }
    return facts;
}

std::string Describe(const XWindowFacts& f) {
    std::ostringstream text;
    text << (f.viewable ? "viewable" : "not viewable") << " at " << f.x << "," << f.y << " size "
         << f.width << "x" << f.height << " hints min " << f.minWidth << "x" << f.minHeight
         << " max " << f.maxWidth << "x" << f.maxHeight;
    return text.str();
}

void ExpectShownAs(const wxWindow& window, const wxPoint& place, const wxSize& size,
                   const std::string& what) {
    std::optional<XWindowFacts> facts = XFactsOf(window);
    ASSERT_TRUE(facts.has_value()) << what << ": no X window";
    const XWindowFacts& f = *facts;
    EXPECT_TRUE(f.viewable && f.x == place.x && f.y == place.y && f.width == size.x &&
                f.height == size.y)
        << what << ": expected at " << place.x << "," << place.y << " size " << size.x << "x"
        << size.y << ", X server: " << Describe(f);
    // A window manager keeps the window within its hints.
    EXPECT_TRUE(f.minWidth <= size.x && f.minHeight <= size.y &&
                (f.maxWidth == 0 || f.maxWidth >= size.x) &&
                (f.maxHeight == 0 || f.maxHeight >= size.y))
        << what << ": hints do not allow " << size.x << "x" << size.y << ": " << Describe(f);
}

wxImage XScreenshotOf(const wxWindow& window) {
    std::optional<XWindowFacts> facts = XFactsOf(window);
    Display* display = OwnConnection();
    if (!facts || !facts->viewable || display == nullptr) {
        return wxImage();
    }
    XImage* shot = XGetImage(display, DefaultRootWindow(display), facts->x, facts->y,
                             static_cast<unsigned>(facts->width),
                             static_cast<unsigned>(facts->height), AllPlanes, ZPixmap);
    if (shot == nullptr) {
        return wxImage();
    }
    auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<unsigned char>(mask == 0 ? 0 : ((pixel >> shift) & mask) * 255 / mask);
    };
    wxImage image(facts->width, facts->height);
    for (int y = 0; y < facts->height; ++y) {
        for (int x = 0; x < facts->width; ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            image.SetRGB(x, y, channel(pixel, shot->red_mask), channel(pixel, shot->green_mask),
                         channel(pixel, shot->blue_mask));
        }
    }
    XDestroyImage(shot);
    return image;
}

}  // namespace marlin::test
