#pragma once
// Where each persisted value lives while the program runs. The recording
// values are process-wide atomics (RecordSettings); the language choice is
// the text lookup's process-wide state (i18n/language_state.h). The values
// that belong to windows (file browser, output options panel, main window)
// wait here from start-up until their window reads them in its
// initialisation, and the window puts its current value back here before the
// settings are saved.
// Everything here is touched only by the user-interface thread.
#include <string>

#include "app/app_settings.h"

namespace marlin {

struct ShellSettings {
    std::string lastPath;                            // file browser's current folder
    int profileIndex = 0;                            // output options panel
    std::string outputFolder;                        // output options panel
    int languageCommandId = kAutoLanguageCommandId;  // main window's Language menu
    int compactMode = 0;                             // main window's compact skin
};
ShellSettings& ProcessShellSettings();

// Gives each loaded value to its owner.
void HandToOwners(const AppSettings& settings);
// Asks each owner for its current value.
AppSettings CollectFromOwners();

}  // namespace marlin
