/*
 * Moves the loaded settings into the places that hold them at run time and gathers them back for
 * saving. HandToOwners and CollectFromOwners copy the same fields in opposite directions across
 * the shell settings, the recording settings and the language choice. A field added to one must be
 * added to the other, or it will not survive a save.
 */
#include "app/settings_owners.h"

#include "i18n/language_state.h"

namespace marlin {

// A function-local static, built on first call and shared by every caller for the rest of the
// process.
ShellSettings& ProcessShellSettings() {
    static ShellSettings settings;
    return settings;
}

void HandToOwners(const AppSettings& s) {
    ShellSettings& shell = ProcessShellSettings();
    shell.lastPath = s.lastPath;
    shell.profileIndex = s.profileIndex;
    shell.outputFolder = s.outputFolder;
    shell.languageCommandId = s.languageCommandId;
    shell.compactMode = s.compactMode;

    RecordSettings& record = ProcessRecordSettings();
    record.quality = s.quality;
    record.framesPerSecond = s.framesPerSecond;
    record.useSourceFps = s.useSourceFps;
    record.useVirtualSound = s.useVirtualSound;
    record.showRecordTip = s.showRecordTip;
    record.compressorFourcc = s.compressorFourcc;

    // Any non-zero "AutoLang" means the choice follows the system language.
    SetLanguageChoice(LanguageChoice{s.autoLanguage != 0, s.languageFile});
}

AppSettings CollectFromOwners() {
    AppSettings s;
    const ShellSettings& shell = ProcessShellSettings();
    s.lastPath = shell.lastPath;
    s.profileIndex = shell.profileIndex;
    s.outputFolder = shell.outputFolder;
    s.languageCommandId = shell.languageCommandId;
    s.compactMode = shell.compactMode;

    const RecordSettings& record = ProcessRecordSettings();
    s.quality = record.quality;
    s.framesPerSecond = record.framesPerSecond;
    s.useSourceFps = record.useSourceFps;
    s.useVirtualSound = record.useVirtualSound;
    s.showRecordTip = record.showRecordTip;
    s.compressorFourcc = record.compressorFourcc;

    const LanguageChoice language = GetLanguageChoice();
    // A round trip turns any non-zero stored AutoLang, say 2, into 1.
    s.autoLanguage = language.autoLanguage ? 1 : 0;
    s.languageFile = language.languageFile;
    return s;
}

}  // namespace marlin
