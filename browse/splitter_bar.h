#pragma once
// The thin bar between the folder tree and the SWF list. Dragging it shows a
// tracking line; releasing it posts WM_SPLITTER_MOVED (screen x and y of the
// release point) to the bar's parent.
#include <wx/window.h>

#include <atomic>

namespace marlin {

class CSplitterBar : public wxWindow {
  public:
    CSplitterBar(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);

    // Whether a split drag is in progress anywhere in the process.
    static bool Dragging() { return dragging_; }

    // Where the tracking line may go for a pointer at screen x, inside a
    // window that starts at screen x `left` and is `width` wide: far enough
    // from both edges to leave the tree and the list usable.
    static int ClampSplitX(int x, int left, int width);
    static constexpr int kMinTreeWidth = 100;
    static constexpr int kMinListWidth = 150;

  private:
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void DrawTrackingLine(int x);  // inverting: drawing twice erases
    void EndDrag();

    int lineX_ = 0;
    int lineY_ = 0;
    static std::atomic<bool> dragging_;
};

}  // namespace marlin
