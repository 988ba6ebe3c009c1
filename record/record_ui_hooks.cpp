#include "record/record_ui_hooks.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "res/message_box.h"

namespace marlin {
namespace {

// Runs on the user-interface thread, whichever thread asks.
template <typename F>
void OnUiThread(F&& work) {
    if (wxTheApp != nullptr) {
        wxTheApp->CallAfter(std::forward<F>(work));
    }
}

}  // namespace

void WxSoundSourceUi::StartVolumeControl() {
    OnUiThread([] {
        // A desktop without it gets the warning alone, not a second error box.
        wxLogNull quiet;
        wxExecute("pavucontrol --tab=2", wxEXEC_ASYNC);
    });
}

void WxSoundSourceUi::ShowWarning(const std::string& text) {
    OnUiThread([text] { MarlinMessageBox(wxString::FromUTF8(text)); });
}

void WxSessionUi::ShowMessage(const std::string& text) {
    // The write-failure box has no owner and the default caption.
    OnUiThread([text] { MarlinMessageBox(wxString::FromUTF8(text)); });
}

}  // namespace marlin
