/*
 * Lists the pack files in the lang/ folder by their name pattern and reads each one's language
 * name. It also looks up the pack for a language id in the lookup file. Each call reads the files
 * again.
 */
#include "i18n/language_packs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "i18n/ini_file.h"
#include "i18n/language_state.h"

namespace marlin {
namespace {

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// "lang_" + any three characters + ".ini", without regard to case.
bool IsPackFileName(const std::string& lowerName) {
    // The length of 12 is five characters for "lang_", three free characters and four for ".ini";
    // the name is already lower case.
    return lowerName.size() == 12 && lowerName.starts_with("lang_") && lowerName.ends_with(".ini");
}

}  // namespace

std::string LanguageIdKey(std::uint16_t langId) {
    char key[8];
    // The id is written as four upper-case hex digits with leading zeros: id 0x407 gives "0x0407",
    // which fits the buffer with its terminator.
    std::snprintf(key, sizeof key, "0x%04X", static_cast<unsigned>(langId));
    return key;
}

std::string LookupLanguagePack(std::uint16_t langId) {
    return ReadIniValue(GetLanguageModuleFolder() / "lang" / "language_lookup.ini", "LANGUAGE",
                        LanguageIdKey(langId));
}

std::vector<LanguagePack> FindLanguagePacks() {
    std::vector<LanguagePack> packs;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(GetLanguageModuleFolder() / "lang", error)) {
        // The stored name is the lower-cased one, even when the file on disk differs in case.
        std::string name = Lower(entry.path().filename().string());
        if (!IsPackFileName(name)) {
            continue;
        }
        std::string language = ReadIniValue(entry.path(), "General", "Language");
        if (!language.empty()) {
            packs.push_back({name, language});
        }
    }
    std::sort(packs.begin(), packs.end(),
              [](const LanguagePack& a, const LanguagePack& b) { return a.fileName < b.fileName; });
    return packs;
}

}  // namespace marlin
