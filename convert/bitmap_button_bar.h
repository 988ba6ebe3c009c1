#pragma once
// A skinned bar of push buttons drawn from four full-size state pictures
// (normal, hover, pressed, disabled), with captions and tooltips from the
// string table. A click on an enabled button posts a configurable private
// message with the button's id to a configurable window.
#include <wx/bitmap.h>
#include <wx/control.h>

#include <array>
#include <vector>

#include "convert/button_bar_state.h"

namespace marlin {

class CBitmapButtonBar : public wxControl {
  public:
    CBitmapButtonBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    // Loads the state pictures by id (normal, hover, pressed, disabled) and
    // copies the records; tooltips come from LoadLangString.
    void Configure(const std::vector<ButtonRecord>& records, const std::array<int, 4>& imageIds);

    // Where clicks go: `message` with wParam = the button's id, lParam 0.
    void SetTarget(wxEvtHandler* target, int message);

    // Draws the whole bar as the screen shows it.
    void Render(wxDC& dc);

    const ButtonBarState& State() const { return state_; }

    // The mouse rules, also for tests that drive the bar without a pointer.
    void HandleLeftDown(const wxPoint& p);
    void HandleLeftUp(const wxPoint& p);
    void HandleMove(const wxPoint& p);
    void HandleLeave();

  private:
    void OnPaint(wxPaintEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void UpdateCapture();
    void UpdateToolTip();
    void BlitButton(wxDC& dc, const wxBitmap& picture, const ButtonRecord& b);

    ButtonBarState state_;
    std::array<wxBitmap, 4> images_;
    wxSize imageSize_;
    wxEvtHandler* target_ = nullptr;
    int clickMessage_ = 0;
};

}  // namespace marlin
