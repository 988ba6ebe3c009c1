#pragma once
// The process-wide choice of language pack. The settings store hands the
// loaded "AutoLang" and "IniFileName" values here at start-up, the Language
// submenu changes them, and every text lookup reads them (possibly from a
// worker thread, hence the copies under a lock).
#include <filesystem>
#include <string>

namespace marlin {

struct LanguageChoice {
    bool autoLanguage = true;  // the "Auto" entry is chosen
    std::string languageFile;  // file name of the active pack inside lang/, may be empty
};

LanguageChoice GetLanguageChoice();
void SetLanguageChoice(const LanguageChoice& choice);

// The folder that holds lang/: the program's own folder unless set (tests
// point it at a temporary folder).
std::filesystem::path GetLanguageModuleFolder();
void SetLanguageModuleFolder(const std::filesystem::path& folder);

}  // namespace marlin
