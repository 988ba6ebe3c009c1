#pragma once
// A temporary program folder with a lang/ subfolder that the language lookup
// is pointed at for one test; the previous choice is restored afterwards.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "i18n/language_state.h"

namespace marlin::testing {

class TempLangFolder {
  public:
    TempLangFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "marlin-i18n-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        std::filesystem::create_directories(LangDir());
        savedFolder_ = GetLanguageModuleFolder();
        savedChoice_ = GetLanguageChoice();
        SetLanguageModuleFolder(root_);
    }
    ~TempLangFolder() {
        SetLanguageModuleFolder(savedFolder_);
        SetLanguageChoice(savedChoice_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempLangFolder(const TempLangFolder&) = delete;
    TempLangFolder& operator=(const TempLangFolder&) = delete;

    std::filesystem::path LangDir() const { return root_ / "lang"; }

    // Writes a file into lang/ byte for byte.
    std::filesystem::path Write(const std::string& name, std::string_view bytes) const {
        std::filesystem::path path = LangDir() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Writes a pack and makes it the active one.
    void UsePack(const std::string& name, std::string_view text) const {
        Write(name, text);
        SetLanguageChoice({false, name});
    }

  private:
    std::filesystem::path root_;
    std::filesystem::path savedFolder_;
    LanguageChoice savedChoice_;
};

}  // namespace marlin::testing
