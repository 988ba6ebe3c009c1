/*
 * Reads texts from the active pack. On every call it forms the pack's path from the current
 * language choice and reads one INI value. It then turns the escapes \n and \t into control
 * characters. String ids fall back to the built-in table.
 */
#include "i18n/lang_string.h"

#include <filesystem>
#include <system_error>

#include "i18n/ini_file.h"
#include "i18n/language_state.h"
#include "res/string_table.h"

namespace marlin {
namespace {

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    // Matches are replaced from left to right without overlapping, and the text after the last
    // match is kept.
    for (std::size_t pos = text.find(from); pos != std::string_view::npos;
         pos = text.find(from, start)) {
        out.append(text.substr(start, pos - start));
        out.append(to);
        start = pos + from.size();
    }
    out.append(text.substr(start));
    return out;
}

// Pack names come from settings that may have been written on a system whose
// file names ignore case, so a name that misses exactly is matched without
// regard to case.
std::filesystem::path ResolvePackFile(const std::filesystem::path& folder,
                                      const std::string& name) {
    std::filesystem::path exact = folder / name;
    std::error_code error;
    // An error from exists counts as a miss and leads on to the scan.
    if (std::filesystem::exists(exact, error)) {
        return exact;
    }
    // An unreadable folder gives an empty scan. The exact path is then returned, and reading it
    // gives empty values.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (EqualsNoCase(entry.path().filename().string(), name)) {
            return entry.path();
        }
    }
    return exact;
}

}  // namespace

std::string GetLangFilePath() {
    std::filesystem::path folder = GetLanguageModuleFolder() / "lang";
    std::string name = GetLanguageChoice().languageFile;
    if (name.empty()) {
        // ReadIniValue returns empty for this path because it is not a regular file.
        return folder.string();
    }
    return ResolvePackFile(folder, name).string();
}

std::string GetLangControlValue(std::string_view section, std::string_view key) {
    return ReplaceAll(ReadIniValue(GetLangFilePath(), section, key), "\\n", "\n");
}

std::string GetLangValue(std::string_view section, std::string_view key) {
    return ReplaceAll(GetLangControlValue(section, key), "\\t", "\t");
}

std::string LoadLangString(int id) {
    std::string value = GetLangValue("STRING", std::to_string(id));
    // An empty pack value counts as missing, so a pack cannot blank out a built-in text.
    if (!value.empty()) {
        return value;
    }
    return std::string(BuiltinString(id));
}

}  // namespace marlin
