// Texts are fetched from worker threads too (the play thread's codec
// message) while the user-interface thread may switch packs.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "i18n/lang_string.h"
#include "i18n/language_state.h"
#include "tests/i18n/temp_lang_folder.h"

namespace marlin {
namespace {

TEST(LookupThreads, LookupsDuringPackSwitchesSeeOneOfThePacks) {
    testing::TempLangFolder folder;
    folder.Write("lang_ger.ini", "[STRING]\n32841=Bitte Codec w\xC3\xA4hlen\n");
    folder.Write("lang_fre.ini", "[STRING]\n32841=Choisissez un codec\n");
    std::atomic<bool> stop{false};
    std::atomic<int> unexpected{0};
    std::atomic<int> lookups{0};
    std::thread reader([&] {
        while (!stop) {
            std::string text = LoadLangString(32841);
            if (text != "Bitte Codec w\xC3\xA4hlen" && text != "Choisissez un codec" &&
                text != "Choose Correct Codec For Recording") {
                ++unexpected;
            }
            ++lookups;
        }
    });
    // Switch until the reader has looked up often enough to overlap.
    for (int i = 0; lookups < 300; ++i) {
        SetLanguageChoice({false, i % 2 ? "lang_ger.ini" : "lang_fre.ini"});
        SetLanguageChoice({true, ""});
    }
    stop = true;
    reader.join();
    EXPECT_EQ(unexpected, 0);
    EXPECT_GE(lookups, 300);
}

}  // namespace
}  // namespace marlin
