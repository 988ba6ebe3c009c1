#include "app/converter_app.h"

#include <csignal>

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/stdpaths.h>

#include "app/app_settings.h"
#include "app/main_dlg.h"
#include "app/settings_owners.h"
#include "app/shell_paths.h"
#include "convert/encoder_program.h"
#include "i18n/lang_string.h"
#include "res/message_box.h"

namespace marlin {
namespace {

constexpr int kExitEncoderMissing = 1;
constexpr int kInstallationCorruptStringId = 32786;

// A request to end from outside (logout, kill, Ctrl+C in a terminal) is
// taken as the user closing the main window, so settings are saved and the
// working folder is cleared as at any normal exit. wx calls this from the
// event loop, not from the signal itself.
void CloseMainWindowOnSignal(int /*signal*/) {
    if (wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr) {
        top->Close();
    }
}

}  // namespace

void CConverterApp::ReportMissingEncoder() {
    MarlinMessageBox(wxString("not find ") + EncoderProgramName());
    MarlinMessageBox(wxString::FromUTF8(LoadLangString(kInstallationCorruptStringId)));
}

bool CConverterApp::OnInit() {
    // The base class would parse the command line; the program takes no options.
    SetAppName("Marlin");
    SetVendorName("Quillby");
    // Settings go only through our own store, read once and written once.
    wxConfigBase::DontCreateOnDemand();

    moduleFolder_ = GetModuleFolder();
    wxSetWorkingDirectory(wxString::FromUTF8(moduleFolder_));

    if (FindEncoderProgram(moduleFolder_).empty()) {
        ReportMissingEncoder();
        exitCode_ = kExitEncoderMissing;
        return true;  // OnRun ends the process with this code
    }

    workingFolder_ = WorkingFolder::Prepare(SystemTempFolder(), moduleFolder_);
    documentsFolder_ =
        QuillbyDocumentsFolder(std::string(wxStandardPaths::Get().GetDocumentsDir().utf8_str()));
    CreateFolderPath(documentsFolder_);

    MainDlgPlaces places;
    places.moduleFolder = moduleFolder_;
    places.workingFolder = workingFolder_->Path();
    places.documentsFolder = documentsFolder_;
    mainDlg_ = new CMainDlg(nullptr, std::move(places));
    SetTopWindow(mainDlg_);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SetSignalHandler(signal, &CloseMainWindowOnSignal);
    }

    settingsStore_ = ConfigSettingsStore::OpenUserStore();
    HandToOwners(LoadAppSettings(*settingsStore_, documentsFolder_));
    ready_ = true;
    return true;
}

int CConverterApp::OnRun() {
    if (!ready_) {
        return exitCode_;
    }
    mainDlg_->ShowModal();

    SaveAppSettings(*settingsStore_, CollectFromOwners());
    settingsStore_->Flush();
    workingFolder_->EmptyAndRemove();

    mainDlg_->Destroy();
    mainDlg_ = nullptr;
    return 0;
}

}  // namespace marlin
