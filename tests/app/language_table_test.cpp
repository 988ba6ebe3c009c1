// The Language submenu's entries: Auto first, the packs behind it, room for
// 64 entries, and what choosing or storing an id means.
#include <gtest/gtest.h>

#include "app/language_table.h"

namespace marlin {
namespace {

constexpr int kAuto = LanguageTable::kFirstCommandId;

TEST(LanguageTable, AutoThenThePacksInTheirOrder) {
    LanguageTable table;
    table.Build("lang_ger.ini", {{"lang_eng.ini", "English"},
                                 {"lang_xyz.ini", ""},  // no language name: not listed
                                 {"lang_ger.ini", "Deutsch"}});
    ASSERT_EQ(table.Count(), 3);
    EXPECT_EQ(table.EntryOf(kAuto)->shownName, "Auto");
    EXPECT_EQ(table.EntryOf(kAuto + 1)->shownName, "English");
    EXPECT_EQ(table.EntryOf(kAuto + 2)->packFile, "lang_ger.ini");
    EXPECT_EQ(table.EntryOf(kAuto + 3), nullptr);
    EXPECT_EQ(table.EntryOf(kAuto - 1), nullptr);
}

TEST(LanguageTable, ChoosingAnIdSetsTheChoiceOfTheTextLookup) {
    LanguageTable table;
    table.Build("lang_ger.ini", {{"lang_eng.ini", "English"}, {"lang_ger.ini", "Deutsch"}});
    struct Case {
        int id;
        bool autoLanguage;
        const char* file;
    };
    const Case cases[] = {
        {kAuto, true, "lang_ger.ini"},  // Auto takes the lookup's pack
        {kAuto + 2, false, "lang_ger.ini"},
        {kAuto + 5, false, ""},  // never filled: built-in texts
    };
    for (const Case& c : cases) {
        const LanguageChoice choice = table.ChoiceFor(c.id);
        EXPECT_EQ(choice.autoLanguage, c.autoLanguage) << c.id;
        EXPECT_EQ(choice.languageFile, c.file) << c.id;
    }
}

TEST(LanguageTable, CheckMarkOfAStoredChoice) {
    LanguageTable table;
    table.Build("", {{"lang_eng.ini", "English"}, {"lang_ger.ini", "Deutsch"}});
    EXPECT_EQ(table.CheckedIdFor({false, "LANG_GER.INI"}), kAuto + 2);  // case ignored
    EXPECT_EQ(table.CheckedIdFor({false, "lang_fre.ini"}), 0);
    // Auto without a pack for the system language carries no check mark.
    EXPECT_EQ(table.CheckedIdFor({true, ""}), 0);
    table.Build("lang_eng.ini", {});
    EXPECT_EQ(table.CheckedIdFor({true, ""}), kAuto);
}

TEST(LanguageTable, NoEntryBeyondSixtyFour) {
    std::vector<LanguagePack> packs;
    for (int i = 0; i < 80; ++i) {
        packs.push_back({"lang_" + std::to_string(100 + i) + ".ini", "L" + std::to_string(i)});
    }
    LanguageTable table;
    table.Build("", packs);
    EXPECT_EQ(table.Count(), LanguageTable::kCapacity);
    EXPECT_EQ(table.EntryOf(kAuto + 63)->shownName, "L62");
    EXPECT_EQ(table.EntryOf(kAuto + 64), nullptr);
}

}  // namespace
}  // namespace marlin
