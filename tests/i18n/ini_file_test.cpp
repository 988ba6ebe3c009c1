#include "i18n/ini_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/i18n/temp_lang_folder.h"

namespace marlin {
namespace {

const char kSample[] =
    "; comment=ignored\r\n"
    "[General]\r\n"
    "Language = English  \r\n"
    "[STRING]\n"
    "  32835 =\t Name \n"
    "32835=second\n"
    "quoted=\"  keeps blanks  \"\n"
    "half=\"only one quote\n"
    "empty=\n"
    "no equals sign\n"
    "[ Dialog_IDD_224 ]\n"
    "1000=Record Option\n"
    "[string]\n"
    "later=from a repeated section\n";

TEST(IniFile, LooksUpValuesByItsRules) {
    IniFile ini = IniFile::Parse(kSample);
    struct Case {
        const char* section;
        const char* key;
        std::string expected;
    };
    const Case cases[] = {
        {"General", "Language", "English"},        // blanks around key and value go
        {"general", "LANGUAGE", "English"},        // names ignore case
        {"STRING", "32835", "Name"},               // the first of two equal keys wins
        {"STRING", "quoted", "  keeps blanks  "},  // a quoted value keeps inner blanks
        {"STRING", "half", "\"only one quote"},    // an unmatched quote stays
        {"STRING", "empty", ""},
        {"STRING", "no equals sign", ""},
        {"dialog_idd_224", "1000", "Record Option"},  // section name is trimmed
        {"STRING", "later", "from a repeated section"},
        {"STRING", "missing", ""},
        {"Missing", "Language", ""},
        {"", "comment", ""},  // comments are no entries
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.Value(c.section, c.key), c.expected) << c.section << "/" << c.key;
    }
}

TEST(IniFile, CutsValuesAt1023Characters) {
    IniFile ascii = IniFile::Parse("[S]\nk=" + std::string(1500, 'x') + "\n");
    EXPECT_EQ(ascii.Value("S", "k"), std::string(1023, 'x'));

    // Characters, not bytes: 1500 two-byte letters keep 1023 whole letters.
    std::string umlauts;
    for (int i = 0; i < 1500; ++i) {
        umlauts += "\xC3\xA4";
    }
    std::string cut = IniFile::Parse("[S]\nk=" + umlauts).Value("S", "k");
    EXPECT_EQ(cut.size(), 2u * 1023);
    EXPECT_EQ(cut, umlauts.substr(0, 2 * 1023));
}

TEST(IniFile, DecodesUtf16AndBadUtf8) {
    auto utf16 = [](std::u16string_view text, bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t unit : text) {
            char hi = static_cast<char>(unit >> 8);
            char lo = static_cast<char>(unit & 0xFF);
            bytes += bigEndian ? hi : lo;
            bytes += bigEndian ? lo : hi;
        }
        return bytes;
    };
    const std::u16string text = u"[General]\r\nLanguage=Fran\u00E7ais \U0001F600\r\n";
    const std::string expected =
        "Fran\xC3\xA7"
        "ais \xF0\x9F\x98\x80";
    EXPECT_EQ(IniFile::Parse(DecodeTextFile(utf16(text, false))).Value("General", "Language"),
              expected);
    EXPECT_EQ(IniFile::Parse(DecodeTextFile(utf16(text, true))).Value("General", "Language"),
              expected);

    EXPECT_EQ(DecodeTextFile("\xEF\xBB\xBF[A]"), "[A]");
    // A Latin-1 byte that is no UTF-8 still shows as its letter.
    EXPECT_EQ(DecodeTextFile("Gr\xF6\xDF"
                             "e"),
              "Gr\xC3\xB6\xC3\x9F"
              "e");
    // A lone surrogate cannot be kept.
    EXPECT_EQ(DecodeTextFile(std::string("\xFF\xFE\x00\xD8"
                                         "A\x00",
                                         6)),
              "\xEF\xBF\xBD"
              "A");
}

TEST(IniFile, MissingOrUnreadableFileReadsEmpty) {
    testing::TempLangFolder folder;
    EXPECT_EQ(ReadIniValue(folder.LangDir() / "absent.ini", "General", "Language"), "");
    // A folder where a file is expected reads as empty, not as an error.
    EXPECT_EQ(ReadIniValue(folder.LangDir(), "General", "Language"), "");
    auto path = folder.Write("x.ini", "[General]\nLanguage=Deutsch\n");
    EXPECT_EQ(ReadIniValue(path, "GENERAL", "language"), "Deutsch");
}

}  // namespace
}  // namespace marlin
