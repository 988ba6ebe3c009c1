#pragma once
// The report list of the file browser: one row per SWF file of a folder with
// its frame rate, frame count and stage size.
#include <wx/listctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace marlin {

class CSwfListCtrl : public wxListCtrl {
  public:
    CSwfListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);

    // Replaces the rows with the SWF files of folder (which ends with a
    // separator). Each file goes to the top, so the rows come out in the
    // reverse order of the folder's enumeration.
    void FillList(const std::string& folder);

    // Column titles from the language pack, with their final widths.
    void ApplyColumnTitles();
    // Widens the number columns to their texts; the name takes the rest.
    void FitColumns();

    // The file's name as on disk (the shown name lacks the extension, whose
    // case may differ from ".swf").
    std::string FileNameOf(long row) const;

    // Called with the row under a left click, or -1 for empty space, after
    // the list has handled the click itself.
    void SetClickHandler(std::function<void(long)> handler) { onClick_ = std::move(handler); }

    // The window that receives the mouse clicks on the rows.
    wxWindow* ClickTarget();

  private:
    void OnLeftUp(wxMouseEvent& event);

    std::vector<std::string> fileNames_;  // indexed by each row's item data
    std::function<void(long)> onClick_;
};

}  // namespace marlin
