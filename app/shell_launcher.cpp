/*
 * Provides the one desktop ShellLauncher, which opens documents and web pages through the
 * wxWidgets default handlers and passes folders and sound settings on to other modules.
 */
#include "app/shell_launcher.h"

#include <wx/log.h>
#include <wx/utils.h>

#include "convert/file_manager.h"
#include "record/record_ui_hooks.h"

namespace marlin {
namespace {

class DesktopLauncher : public ShellLauncher {
  public:
    void OpenDocument(const std::string& path) override {
        // wxLogNull silences wxWidgets error messages only until it goes out of scope at the end
        // of the call.
        wxLogNull quiet;  // a missing handler or file shows nothing
        wxLaunchDefaultApplication(wxString::FromUTF8(path));
    }
    void OpenWebPage(const std::string& url) override {
        wxLogNull quiet;
        wxLaunchDefaultBrowser(wxString::FromUTF8(url));
    }
    void OpenFolder(const std::string& folder) override { OpenFolderInFileManager(folder); }
    void OpenSoundSettings() override { WxSoundSourceUi().StartVolumeControl(); }
};

}  // namespace

ShellLauncher& DesktopShellLauncher() {
    static DesktopLauncher launcher;
    return launcher;
}

}  // namespace marlin
