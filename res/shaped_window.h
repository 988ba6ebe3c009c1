#pragma once
// Borderless, shaped top-level windows (the progress window, the About box):
// their fixed size, rounded outline and place on the screen.
#include <wx/toplevel.h>

namespace marlin {

// Gives the window its size and a rounded-rectangle outline. The whole size
// is set, not the client size: on GTK a borderless dialog whose client size
// is set before it is first shown is shown 1 × 1 pixel large (without a
// border the two sizes are the same).
void ShapeBorderlessWindow(wxTopLevelWindow& window, const wxSize& size, double cornerRadius);

// GTK puts a dialog that has an owner in the owner's centre when it first
// shows it; this moves the window to `place` (screen coordinates) each time
// it has been shown.
void KeepPlaceWhenShown(wxTopLevelWindow& window, const wxPoint& place);

}  // namespace marlin
