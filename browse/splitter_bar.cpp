/*
 * Implements the splitter bar's drag through mouse capture. A left press sets the shared dragging_
 * flag and captures the mouse, each motion redraws an inverting line at the clamped pointer x, and
 * release or capture loss ends the drag. lineX_/lineY_ being non-zero marks a line as drawn, so it
 * can be erased by drawing it again. Only the left-up path posts the release point.
 */
#include "browse/splitter_bar.h"

#include <wx/dcscreen.h>

#include "res/message_event.h"

namespace marlin {

// Static, so Dragging() answers for every bar in the process; atomic, so other threads may read
// it.
std::atomic<bool> CSplitterBar::dragging_{false};

CSplitterBar::CSplitterBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE) {
    SetCursor(wxCursor(wxCURSOR_SIZEWE));
    Bind(wxEVT_LEFT_DOWN, &CSplitterBar::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CSplitterBar::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CSplitterBar::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSplitterBar::OnCaptureLost, this);
}

int CSplitterBar::ClampSplitX(int x, int left, int width) {
    // With a 600-pixel window at screen x 100 the line may go from 200 to 550.
    const int lower = left + kMinTreeWidth;
    const int upper = left + width - kMinListWidth;
    if (x < lower)
        x = lower;
    if (x > upper)
        x = upper;  // where the bounds cross, the upper one wins
    return x;
}

void CSplitterBar::DrawTrackingLine(int x) {
    wxScreenDC dc;
    dc.SetLogicalFunction(wxINVERT);
    const wxRect bar = GetScreenRect();
    dc.DrawLine(x, bar.GetTop(), x, bar.GetBottom());
}

void CSplitterBar::OnLeftDown(wxMouseEvent&) {
    dragging_ = true;
    if (!HasCapture())
        CaptureMouse();
}

void CSplitterBar::OnMotion(wxMouseEvent& event) {
    if (!dragging_ || !HasCapture())
        return;
    const wxRect owner = GetParent()->GetScreenRect();
    const int x =
        ClampSplitX(ClientToScreen(event.GetPosition()).x, owner.GetLeft(), owner.GetWidth());
    // Drawing the old line a second time inverts it back, erasing it before the new one is drawn.
    if (lineX_ != 0 || lineY_ != 0)
        DrawTrackingLine(lineX_);
    DrawTrackingLine(x);
    lineX_ = x;
    lineY_ = GetScreenRect().GetTop();
}

void CSplitterBar::EndDrag() {
    if (lineX_ != 0 || lineY_ != 0)
        DrawTrackingLine(lineX_);
    lineX_ = lineY_ = 0;
    if (HasCapture())
        ReleaseMouse();
    dragging_ = false;
}

void CSplitterBar::OnLeftUp(wxMouseEvent& event) {
    EndDrag();
    const wxPoint release = ClientToScreen(event.GetPosition());
    // Screen coordinates are sent because the parent measures them against its own screen
    // rectangle.
    WxMessagePoster(GetParent()).Post(WM_SPLITTER_MOVED, release.x, release.y);
}

void CSplitterBar::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // With capture lost the line is not erased; the drag just ends.
    lineX_ = lineY_ = 0;
    dragging_ = false;
}

}  // namespace marlin
