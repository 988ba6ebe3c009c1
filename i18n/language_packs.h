#pragma once
// The installed language packs and the automatic choice among them. Packs
// are lang/lang_???.ini files next to the program; lang/language_lookup.ini
// maps a Windows language id ("0x0407") to the pack for that language in its
// section "LANGUAGE".
#include <cstdint>
#include <string>
#include <vector>

namespace marlin {

struct LanguagePack {
    std::string fileName;      // lower case, for instance "lang_ger.ini"
    std::string languageName;  // the pack's "General"/"Language" value
};

// "0x%04X" of the id, the key of the lookup file.
std::string LanguageIdKey(std::uint16_t langId);

// The pack file name that the lookup file gives for a language id, empty
// when the file or the line is missing.
std::string LookupLanguagePack(std::uint16_t langId);

// Every pack that names its language, ordered by file name. Files without a
// language name are left out.
std::vector<LanguagePack> FindLanguagePacks();

}  // namespace marlin
