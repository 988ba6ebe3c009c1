/*
 * Covers the path from locale to language pack. Locale names map to Windows language ids, and the
 * messages locale is read with LC_ALL over LC_MESSAGES over LANG. The id becomes a "0x" key looked
 * up in language_lookup.ini, and pack files are listed by their General/Language name. ScopedEnv
 * sets or clears one variable for a scope and puts back the earlier state when it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "i18n/lang_string.h"
#include "i18n/language_packs.h"
#include "i18n/language_state.h"
#include "i18n/system_language.h"
#include "i18n/windows_language_id.h"
#include "tests/i18n/temp_lang_folder.h"

namespace marlin {
namespace {

TEST(WindowsLanguageId, MapsLocaleNames) {
    struct Case {
        const char* locale;
        unsigned expected;
    };
    // Region, '-' or '_', codeset, "@" modifier and letter case all enter the mapping. An unknown
    // region falls back to the language's main id (de_BE → 0x0407), C and POSIX give 0x0409, and
    // an unknown or empty name gives 0.
    const Case cases[] = {
        {"de_DE.UTF-8", 0x0407}, {"de_AT", 0x0C07}, {"de_CH.utf8", 0x0807}, {"de", 0x0407},
        {"de_BE", 0x0407},  // unknown region: main one
        {"fr_FR.UTF-8", 0x040C}, {"fr_CA", 0x0C0C}, {"fr-BE", 0x080C},      {"en_GB.UTF-8", 0x0809},
        {"en_US", 0x0409},       {"C", 0x0409},     {"POSIX", 0x0409},      {"C.UTF-8", 0x0409},
        {"pt_BR", 0x0416},       {"zh_TW", 0x0404}, {"zh_Hant", 0x0404},    {"zh", 0x0804},
        {"sr_RS@latin", 0x0C1A}, {"DE_de", 0x0407}, {"xx_YY", 0},           {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowsLanguageIdFromLocale(c.locale), c.expected) << c.locale;
    }
}

class ScopedEnv {
  public:
    // Only the pointer to the name is kept, so the name must outlive the object; the cases here
    // pass string literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // A variable that was unset before is unset again rather than set to an empty value.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// The guards are destroyed in reverse order, so each one puts back what was there before it.
// LC_MESSAGES beats LANG, LANG counts once LC_MESSAGES is cleared, and LC_ALL beats both.
TEST(SystemLanguage, ReadsTheMessagesLocale) {
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", "fr_CA.UTF-8");
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(SystemDefaultLangId(), 0x0C0C);
    ScopedEnv noMessages("LC_MESSAGES", nullptr);
    EXPECT_EQ(SystemDefaultLangId(), 0x0407);
    ScopedEnv overrideAll("LC_ALL", "en_GB.UTF-8");
    EXPECT_EQ(SystemDefaultLangId(), 0x0809);
}

// The German pack is found only through a "0x0407" line in language_lookup.ini. When that line is
// missing, the pack name is empty, and an automatic choice with an empty name keeps the built-in
// text "Name".
TEST(LanguageLookup, GermanSystemFindsItsPackOnlyWithALookupLine) {
    ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    testing::TempLangFolder folder;
    folder.Write("lang_ger.ini", "[General]\nLanguage=Deutsch\n[STRING]\n32835=Dateiname\n");
    ASSERT_EQ(LanguageIdKey(SystemDefaultLangId()), "0x0407");

    folder.Write("language_lookup.ini", "[LANGUAGE]\n0x0409=lang_eng.ini\n0x0407=lang_ger.ini\n");
    std::string pack = LookupLanguagePack(SystemDefaultLangId());
    EXPECT_EQ(pack, "lang_ger.ini");
    SetLanguageChoice({true, pack});
    EXPECT_EQ(LoadLangString(32835), "Dateiname");

    folder.Write("language_lookup.ini", "[LANGUAGE]\n0x0409=lang_eng.ini\n");
    pack = LookupLanguagePack(SystemDefaultLangId());
    EXPECT_EQ(pack, "");
    SetLanguageChoice({true, pack});
    EXPECT_EQ(LoadLangString(32835), "Name");
}

TEST(LanguageLookup, KeyIsUpperCaseHexWithFourDigits) {
    EXPECT_EQ(LanguageIdKey(0x0407), "0x0407");
    EXPECT_EQ(LanguageIdKey(0x0c0c), "0x0C0C");
    EXPECT_EQ(LanguageIdKey(0), "0x0000");
}

// The upper-case file is listed under its lower-case name. Files without a Language name,
// "lang_long.ini" with its long name, the lookup file and the .txt file are all left out, and the
// rest are sorted by file name.
TEST(LanguagePacks, ListsNamedPacksInFileNameOrder) {
    testing::TempLangFolder folder;
    folder.Write("lang_ger.ini", "[General]\nLanguage=Deutsch\n");
    folder.Write("LANG_ENG.INI", "[General]\nLanguage=English\n");
    folder.Write("lang_xyz.ini", "[STRING]\n32835=no language name\n");
    folder.Write("lang_long.ini", "[General]\nLanguage=too long a name\n");
    folder.Write("language_lookup.ini", "[LANGUAGE]\n0x0407=lang_ger.ini\n");
    folder.Write("lang_fre.txt", "[General]\nLanguage=Francais\n");

    auto packs = FindLanguagePacks();
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[0].fileName, "lang_eng.ini");
    EXPECT_EQ(packs[0].languageName, "English");
    EXPECT_EQ(packs[1].fileName, "lang_ger.ini");
    EXPECT_EQ(packs[1].languageName, "Deutsch");

    // The lower-case name a listing hands out finds the file again.
    SetLanguageChoice({false, packs[0].fileName});
    EXPECT_EQ(GetLangValue("General", "Language"), "English");
}

}  // namespace
}  // namespace marlin
