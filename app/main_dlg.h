#pragma once
// The main window. For now a plain window that the user can close; closing
// ends the modal run of the application.
#include <wx/dialog.h>

namespace marlin {

class CMainDlg : public wxDialog {
  public:
    explicit CMainDlg(wxWindow* parent = nullptr);

  private:
    void OnClose(wxCloseEvent& event);
};

}  // namespace marlin
