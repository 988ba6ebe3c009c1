#pragma once
// What the X server knows of a shown top-level window: its place on the
// screen, its size, whether it is viewable, and the size hints the window
// manager is given. Window tests check these, since a window can paint
// perfectly into a bitmap and still be shown one pixel large.
#include <wx/image.h>
#include <wx/window.h>

#include <optional>
#include <string>

namespace marlin::test {

struct XWindowFacts {
    int x = 0;  // top-left corner in screen coordinates
    int y = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;
    int minWidth = 0;  // 0 when the hints give no minimum
    int minHeight = 0;
    int maxWidth = 0;  // 0 when the hints give no maximum
    int maxHeight = 0;
};

// Flushes the toolkit's requests and asks the X server; nothing when the
// window has no X window (not realised, or not running on X).
std::optional<XWindowFacts> XFactsOf(const wxWindow& window);

// The facts as one line, for failure messages.
std::string Describe(const XWindowFacts& facts);

// Shown at `place` with `size` and hints that allow that size: what a user
// sees. Adds a failure naming `what` otherwise.
void ExpectShownAs(const wxWindow& window, const wxPoint& place, const wxSize& size,
                   const std::string& what);

// What the screen shows over the window's rectangle, with everything on
// top of it (an invalid image when the X server cannot be asked).
wxImage XScreenshotOf(const wxWindow& window);

}  // namespace marlin::test
