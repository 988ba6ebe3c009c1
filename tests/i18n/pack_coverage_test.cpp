// The shipped packs against the program: every text id the code asks for is
// built in and in the English pack, the English pack says what the built-in
// table says, and every translation covers the English pack with the same
// format placeholders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "i18n/ini_file.h"
#include "i18n/lang_string.h"
#include "i18n/language_packs.h"
#include "i18n/language_state.h"
#include "res/string_table.h"
#include "tests/i18n/temp_lang_folder.h"

namespace marlin {
namespace {

namespace fs = std::filesystem;

fs::path SourceDir() {
    const char* dir = std::getenv("MARLIN_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(MARLIN_TEST_SOURCE_DIR);
}

fs::path PackDir() {
    return SourceDir() / "i18n" / "lang";
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The program's own sources: everything but build trees and tests.
std::vector<std::string> ProgramSources() {
    std::vector<std::string> texts;
    const fs::path root = SourceDir();
    for (auto it = fs::recursive_directory_iterator(root); it != fs::end(it); ++it) {
        const fs::path& path = it->path();
        std::string top = fs::relative(path, root).begin()->string();
        if (it->is_directory() && (top == "build" || top == "tests" || top.starts_with("."))) {
            it.disable_recursion_pending();
            continue;
        }
        std::string ext = path.extension().string();
        if (it->is_regular_file() && (ext == ".cpp" || ext == ".h")) {
            texts.push_back(ReadFile(path));
        }
    }
    return texts;
}

// Ids passed to the text lookup, as numbers or as named constants (kName or
// NAME, possibly qualified) whose definition ("kName = 32790" or
// "kName{32790}") is somewhere in the sources. Plain variables are the
// lookup's own parameters and are left alone.
std::set<int> StringIdsUsedInCode() {
    const std::vector<std::string> sources = ProgramSources();
    const std::regex call(
        R"((?:LoadLangString|BuiltinString)\s*\(\s*(?:[\w]+::)*(k[A-Z]\w*|[A-Z][A-Z0-9_]+|\d+)\s*\))");
    std::set<int> ids;
    std::set<std::string> names;
    // The regular expressions only run over files that can match (speed).
    auto mentions = [](const std::string& text, std::string_view word) {
        return text.find(word) != std::string::npos;
    };
    for (const std::string& text : sources) {
        if (!mentions(text, "LoadLangString") && !mentions(text, "BuiltinString")) {
            continue;
        }
        for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
            std::string arg = (*m)[1];
            if (std::isdigit(static_cast<unsigned char>(arg[0]))) {
                ids.insert(std::stoi(arg));
            } else {
                names.insert(arg);
            }
        }
    }
    // Tables of string ids (tooltip and caption records) hold named constants
    // such as kCancelCaptionStringId; every constant so named counts.
    const std::regex namedId(R"(\bk\w*(?:String|Text)\w*Id\s*=\s*(\d+))");
    for (const std::string& text : sources) {
        if (!mentions(text, "StringId") && !mentions(text, "TextId")) {
            continue;
        }
        for (std::sregex_iterator m(text.begin(), text.end(), namedId), end; m != end; ++m) {
            ids.insert(std::stoi((*m)[1]));
        }
    }
    for (const std::string& name : names) {
        const std::regex definition("\\b" + name + R"(\s*(?:=|\{)\s*(\d+))");
        for (const std::string& text : sources) {
            std::smatch m;
            if (mentions(text, name) && std::regex_search(text, m, definition)) {
                ids.insert(std::stoi(m[1]));
                break;
            }
        }
    }
    return ids;
}

// The printf placeholders of a text in order ("%s", "%d", ...; "%%" is none).
std::vector<std::string> Placeholders(const std::string& text) {
    std::vector<std::string> found;
    const std::regex spec(R"(%%|%[-+ #0]*\d*(?:\.\d+)?[a-zA-Z])");
    for (std::sregex_iterator m(text.begin(), text.end(), spec), end; m != end; ++m) {
        if (m->str() != "%%") {
            found.push_back(m->str());
        }
    }
    return found;
}

TEST(PackCoverage, EveryIdTheCodeUsesIsBuiltInAndInTheEnglishPack) {
    const IniFile english = IniFile::Load(PackDir() / "lang_eng.ini");
    std::set<int> ids = StringIdsUsedInCode();
    // The program shows at least the broken-installation message this way,
    // so an empty scan means the scan itself is broken.
    ASSERT_TRUE(ids.contains(32786));
    for (int id : BuiltinStringIds()) {
        ids.insert(id);
    }
    for (int id : ids) {
        EXPECT_FALSE(BuiltinString(id).empty()) << "no built-in text for string " << id;
        EXPECT_FALSE(english.Value("STRING", std::to_string(id)).empty())
            << "lang_eng.ini lacks string " << id;
    }
}

TEST(PackCoverage, EnglishPackSaysWhatTheBuiltInTableSays) {
    testing::TempLangFolder folder;
    folder.UsePack("lang_eng.ini", ReadFile(PackDir() / "lang_eng.ini"));
    for (int id : BuiltinStringIds()) {
        EXPECT_EQ(LoadLangString(id), BuiltinString(id)) << "string " << id;
    }
    EXPECT_EQ(GetLangValue("General", "Language"), "English");
}

TEST(PackCoverage, TranslationsCoverTheEnglishPackWithTheSamePlaceholders) {
    const IniFile english = IniFile::Load(PackDir() / "lang_eng.ini");
    for (const char* name : {"lang_ger.ini", "lang_fre.ini"}) {
        const IniFile pack = IniFile::Load(PackDir() / name);
        EXPECT_FALSE(pack.Value("General", "Language").empty()) << name;
        int compared = 0;
        for (const IniFile::Section& section : english.Sections()) {
            if (section.name == "General") {
                continue;
            }
            for (const IniFile::Entry& entry : section.entries) {
                std::string translated = pack.Value(section.name, entry.key);
                EXPECT_FALSE(translated.empty())
                    << name << " lacks " << section.name << "/" << entry.key;
                EXPECT_EQ(Placeholders(translated), Placeholders(entry.value))
                    << name << " " << section.name << "/" << entry.key;
                EXPECT_EQ(std::count(translated.begin(), translated.end(), '\n'),
                          std::count(entry.value.begin(), entry.value.end(), '\n'))
                    << name << " " << section.name << "/" << entry.key;
                ++compared;
            }
        }
        EXPECT_GT(compared, 50) << name;
    }
}

TEST(PackCoverage, LookupNamesShippedPacksForTheirLanguages) {
    const IniFile lookup = IniFile::Load(PackDir() / "language_lookup.ini");
    const std::map<std::string, std::string> expected = {
        {"0x0409", "lang_eng.ini"}, {"0x0809", "lang_eng.ini"}, {"0x0407", "lang_ger.ini"},
        {"0x0807", "lang_ger.ini"}, {"0x0C07", "lang_ger.ini"}, {"0x040C", "lang_fre.ini"},
        {"0x080C", "lang_fre.ini"}, {"0x0C0C", "lang_fre.ini"}, {"0x100C", "lang_fre.ini"},
    };
    for (const auto& [key, pack] : expected) {
        EXPECT_EQ(lookup.Value("LANGUAGE", key), pack) << key;
    }
    ASSERT_EQ(lookup.Sections().size(), 1u);
    for (const IniFile::Entry& entry : lookup.Sections()[0].entries) {
        EXPECT_TRUE(fs::is_regular_file(PackDir() / entry.value))
            << entry.key << "=" << entry.value;
    }
}

TEST(PackCoverage, BuildTreeShipsThePacksNextToTheProgram) {
    const char* moduleDir = std::getenv("MARLIN_MODULE_DIR");
    if (moduleDir == nullptr) {
        moduleDir = MARLIN_TEST_MODULE_DIR;
    }
    fs::path saved = GetLanguageModuleFolder();
    SetLanguageModuleFolder(moduleDir);
    std::vector<LanguagePack> packs = FindLanguagePacks();
    SetLanguageModuleFolder(saved);
    ASSERT_EQ(packs.size(), 3u);
    EXPECT_EQ(packs[0].fileName, "lang_eng.ini");
    EXPECT_EQ(packs[0].languageName, "English");
    EXPECT_EQ(packs[1].fileName, "lang_fre.ini");
    EXPECT_EQ(packs[1].languageName,
              "Fran\xC3\xA7"
              "ais");
    EXPECT_EQ(packs[2].fileName, "lang_ger.ini");
    EXPECT_EQ(packs[2].languageName, "Deutsch");
}

}  // namespace
}  // namespace marlin
