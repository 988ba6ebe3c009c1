#pragma once
// The About box: one picture with rounded corners and the program's
// version; a left click anywhere closes it.
#include <wx/dialog.h>

namespace marlin {

class CAboutDlg : public wxDialog {
  public:
    static constexpr int kTemplateId = 100;
    explicit CAboutDlg(wxWindow* parent);
};

}  // namespace marlin
