#include "i18n/lang_string.h"

#include <gtest/gtest.h>

#include <string>

#include "i18n/language_state.h"
#include "res/string_table.h"
#include "tests/i18n/temp_lang_folder.h"

namespace marlin {
namespace {

TEST(LoadLangString, PackValueReplacesBuiltinText) {
    testing::TempLangFolder folder;
    folder.UsePack("lang_tst.ini",
                   "[STRING]\n"
                   "32835=Two\\nLines\n"
                   "32836=Col\\tumn\n"
                   "32837=\n");
    EXPECT_EQ(LoadLangString(32835), "Two\nLines");
    EXPECT_EQ(LoadLangString(32836), "Col\tumn");
    // An empty value or a missing key falls back to the built-in text.
    EXPECT_EQ(LoadLangString(32837), "Frame");
    EXPECT_EQ(LoadLangString(32838), "Size");
    EXPECT_EQ(LoadLangString(99999), "");
}

TEST(LoadLangString, LongValueIsCutTo1023Characters) {
    testing::TempLangFolder folder;
    folder.UsePack("lang_tst.ini", "[STRING]\n32835=" + std::string(1500, 'w') + "\n");
    EXPECT_EQ(LoadLangString(32835), std::string(1023, 'w'));
}

TEST(LoadLangString, EscapesAreReplacedAfterTheCut) {
    // The reader cuts the raw value; "\n" counts as its two characters there.
    testing::TempLangFolder folder;
    folder.UsePack("lang_tst.ini", "[STRING]\n32835=" + std::string(1021, 'a') + "\\nXYZ\n");
    EXPECT_EQ(LoadLangString(32835), std::string(1021, 'a') + "\n");
}

TEST(LoadLangString, WithoutUsablePackTheBuiltinTextsStay) {
    testing::TempLangFolder folder;
    folder.Write("lang_ger.ini", "[STRING]\n32835=Nom\n");

    SetLanguageChoice({false, "lang_missing.ini"});
    EXPECT_EQ(LoadLangString(32835), "Name");

    // Auto without a lookup match: the path names lang/ itself.
    SetLanguageChoice({true, ""});
    EXPECT_EQ(GetLangFilePath(), folder.LangDir().string());
    EXPECT_EQ(LoadLangString(32835), "Name");
    EXPECT_EQ(std::string(BuiltinString(32835)), "Name");
}

TEST(LoadLangString, PackNameIgnoresCaseAndChangesTakeEffectAtOnce) {
    testing::TempLangFolder folder;
    folder.Write("lang_ger.ini", "[STRING]\n32835=Nom\n");
    SetLanguageChoice({false, "LANG_GER.INI"});
    EXPECT_EQ(GetLangFilePath(), (folder.LangDir() / "lang_ger.ini").string());
    EXPECT_EQ(LoadLangString(32835), "Nom");

    // Nothing is cached: an edited pack shows at the next lookup.
    folder.Write("lang_ger.ini", "[STRING]\n32835=Nouveau\n");
    EXPECT_EQ(LoadLangString(32835), "Nouveau");
}

TEST(GetLangValue, OnlyControlValuesKeepTabsLiteral) {
    testing::TempLangFolder folder;
    folder.UsePack("lang_tst.ini", "[DIALOG_IDD_224]\n1063=A\\tB\\nC\n");
    EXPECT_EQ(GetLangValue("DIALOG_IDD_224", "1063"), "A\tB\nC");
    EXPECT_EQ(GetLangControlValue("DIALOG_IDD_224", "1063"), "A\\tB\nC");
    EXPECT_EQ(GetLangControlValue("DIALOG_IDD_224", "1064"), "");
}

}  // namespace
}  // namespace marlin
