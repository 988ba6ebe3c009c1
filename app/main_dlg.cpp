#include "app/main_dlg.h"

namespace marlin {

CMainDlg::CMainDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Marlin", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX) {
    SetClientSize(FromDIP(wxSize(640, 480)));
    // Enter and Escape never close the main window; only a close request does.
    SetEscapeId(wxID_NONE);
    SetAffirmativeId(wxID_NONE);
    Bind(wxEVT_CLOSE_WINDOW, &CMainDlg::OnClose, this);
}

void CMainDlg::OnClose(wxCloseEvent& /*event*/) {
    if (IsModal()) {
        EndModal(wxID_CLOSE);
    } else {
        Destroy();
    }
}

}  // namespace marlin
