/*
 * Checks how printf conversions are picked out of a format text, and that a language pack entry
 * whose conversions differ from the built-in text's is replaced by the built-in text.
 */
#include "i18n/format_placeholders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/i18n/temp_lang_folder.h"

namespace marlin {
namespace {

using Specs = std::vector<std::string>;

// "%%" is no conversion, and a lone trailing "%" is kept as an entry. After the unknown letter in
// "%y", the entry runs on through "%s", so the whole text becomes one entry.
TEST(FormatPlaceholders, ListsConversionsInOrder) {
    EXPECT_EQ(FormatPlaceholders("Your version is:   %d.%d.%d"), (Specs{"%d", "%d", "%d"}));
    EXPECT_EQ(FormatPlaceholders("%-10s|%05.2f|%lu|%*d"), (Specs{"%-10s", "%05.2f", "%lu", "%*d"}));
    EXPECT_EQ(FormatPlaceholders("100%% done"), Specs{});
    EXPECT_EQ(FormatPlaceholders("50% off"), (Specs{"% o"}));  // "% o" is a valid octal spec
    EXPECT_EQ(FormatPlaceholders("broken %"), (Specs{"%"}));
    EXPECT_EQ(FormatPlaceholders("%y and %s"), (Specs{"%y and %s"}));
}

// Only the entries whose conversion list matches the built-in one are kept: 32783 has one %s, and
// 32781 has only "%%". Two %s where one is built in, %s where %d.%d.%d is built in, and an extra
// %n all give the built-in English text.
TEST(LoadLangFormat, PackTextWithOtherPlaceholdersFallsBackToTheBuiltInOne) {
    testing::TempLangFolder folder;
    folder.UsePack("lang_tst.ini",
                   "[STRING]\n"
                   "32783=Updates f\xC3\xBCr %s suchen\n"
                   "32777=Pr\xC3\xBC"
                   "fe %s auf %s\n"
                   "32778=Version %s\n"
                   "32780=Aktuell: %d.%d.%d %n\n"
                   "32781=Neueste Version (100%%)\n");
    EXPECT_EQ(LoadLangFormat(32783), "Updates f\xC3\xBCr %s suchen");
    EXPECT_EQ(LoadLangFormat(32777), "Checking if a newer version of %s is available...");
    EXPECT_EQ(LoadLangFormat(32778), "Your version is:           %d.%d.%d");
    EXPECT_EQ(LoadLangFormat(32780), "Current version is:       %d.%d.%d");
    EXPECT_EQ(LoadLangFormat(32781), "Neueste Version (100%%)");
}

}  // namespace
}  // namespace marlin
