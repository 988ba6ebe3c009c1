#include "i18n/lang_string.h"

#include <filesystem>
#include <system_error>

#include "i18n/ini_file.h"
#include "i18n/language_state.h"
#include "res/string_table.h"

namespace marlin {
namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
}

// Pack names come from settings that may have been written on a system whose
// file names ignore case, so a name that misses exactly is matched without
// regard to case.
std::filesystem::path ResolvePackFile(const std::filesystem::path& folder,
                                      const std::string& name) {
    std::filesystem::path exact = folder / name;
    std::error_code error;
    if (std::filesystem::exists(exact, error)) {
        return exact;
    }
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
        return folder.string();
    }
    return ResolvePackFile(folder, name).string();
}

std::string GetLangControlValue(std::string_view section, std::string_view key) {
    std::string value = ReadIniValue(GetLangFilePath(), section, key);
    ReplaceAll(value, "\\n", "\n");
    return value;
}

std::string GetLangValue(std::string_view section, std::string_view key) {
    std::string value = GetLangControlValue(section, key);
    ReplaceAll(value, "\\t", "\t");
    return value;
}

std::string LoadLangString(int id) {
    std::string value = GetLangValue("STRING", std::to_string(id));
    if (!value.empty()) {
        return value;
    }
    return std::string(BuiltinString(id));
}

}  // namespace marlin
