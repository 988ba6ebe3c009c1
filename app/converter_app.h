#pragma once
// The application object. OnInit prepares the run: the module folder becomes
// the current folder, the encoder must be present, the working and documents
// folders are made, the main window is built and the settings handed to
// their owners. OnRun shows the main window modally and, once it has
// closed, saves the settings and clears the working folder; its result is the
// process's exit code.
#include <wx/app.h>

#include <memory>
#include <optional>
#include <string>

#include "app/config_settings_store.h"
#include "app/working_folder.h"

namespace marlin {

class CMainDlg;

class CConverterApp : public wxApp {
  public:
    bool OnInit() override;
    int OnRun() override;

    // Without a trailing separator.
    const std::string& ModuleFolder() const { return moduleFolder_; }
    // Both end with a separator; empty when start-up stopped early.
    std::string WorkingFolderPath() const {
        return workingFolder_ ? workingFolder_->Path() : std::string();
    }
    const std::string& DocumentsFolder() const { return documentsFolder_; }

  private:
    // What the user sees when the encoder program is missing.
    static void ReportMissingEncoder();

    int exitCode_ = 0;
    bool ready_ = false;
    std::string moduleFolder_;
    std::optional<WorkingFolder> workingFolder_;
    std::string documentsFolder_;
    std::unique_ptr<ConfigSettingsStore> settingsStore_;
    CMainDlg* mainDlg_ = nullptr;
};

}  // namespace marlin

wxDECLARE_APP(marlin::CConverterApp);
