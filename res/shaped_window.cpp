#include "res/shaped_window.h"

#include <wx/graphics.h>

namespace marlin {

void ShapeBorderlessWindow(wxTopLevelWindow& window, const wxSize& size, double cornerRadius) {
    window.SetSize(size);
    if (wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetDefaultRenderer()) {
        wxGraphicsPath shape = renderer->CreatePath();
        shape.AddRoundedRectangle(0, 0, size.x, size.y, cornerRadius);
        window.SetShape(shape);
    }
}

void KeepPlaceWhenShown(wxTopLevelWindow& window, const wxPoint& place) {
    if (place == wxDefaultPosition) {
        return;  // the toolkit's place is as good as any
    }
    window.Bind(wxEVT_SHOW, [&window, place](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown()) {
            // After the toolkit has placed it.
            window.CallAfter([&window, place] { window.Move(place); });
        }
    });
}

}  // namespace marlin
