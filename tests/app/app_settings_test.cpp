// Loading and saving the persisted options, through the in-memory store and
// through the real configuration file.
#include "app/app_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "app/config_settings_store.h"
#include "app/memory_settings_store.h"
#include "app/settings_owners.h"
#include "i18n/language_state.h"
#include "tests/app/temp_folder.h"

namespace marlin {
namespace {

// Passed to every load as the folder that last path and output folder take when they are unset.
const std::string kDocuments = "/home/user/Quillby/";

// Every key the settings use, in the order LoadAppSettings reads them; the save test also expects
// each one present afterwards.
const std::vector<std::string> kAllNames = {
    "LastPath",        "Profile",          "Output",           "Quality",  "FramePerSec",
    "UseSrcFps",       "UsrVirtualSound",  "ShowRecordTipWnd", "AutoLang", "IniFileName",
    "cur_language_id", "CompressorFOURCC", "mini_shap"};

// Each store kind behind one interface: seed raw text, reopen as a new run
// would (from disk for the file store).
class StoreKind {
  public:
    virtual ~StoreKind() = default;
    virtual SettingsStore& Store() = 0;
    virtual void Seed(const std::string& name, const std::string& text) = 0;
    virtual SettingsStore& Reopen() = 0;
};

class MemoryKind : public StoreKind {
  public:
    SettingsStore& Store() override { return store_; }
    void Seed(const std::string& name, const std::string& text) override {
        store_.Seed(name, text);
    }
    // Memory values live in the object itself, so reopening yields the same store.
    SettingsStore& Reopen() override { return store_; }

  private:
    MemorySettingsStore store_;
};

class FileKind : public StoreKind {
  public:
    FileKind() : file_((folder_ / "config/Quillby/Marlin.conf").string()) {
        store_ = std::make_unique<ConfigSettingsStore>(file_);
    }
    SettingsStore& Store() override { return *store_; }
    // Seeding writes through the store and reopens at once, so the next Store() reads the value
    // back from the file, not from memory.
    void Seed(const std::string& name, const std::string& text) override {
        store_->WriteString(name, text);
        Reopen();
    }
    SettingsStore& Reopen() override {
        // Flushes before replacing the store so the new one, which loads the file, sees every
        // pending write.
        store_->Flush();
        store_ = std::make_unique<ConfigSettingsStore>(file_);
        return *store_;
    }
    const std::string& File() const { return file_; }

  private:
    // Declared before file_ so the folder exists when the constructor's initializer builds the
    // path from it.
    test::TempFolder folder_;
    std::string file_;
    std::unique_ptr<ConfigSettingsStore> store_;
};

// The parameter picks the store: true for the configuration file, false for memory.
class AppSettingsTest : public ::testing::TestWithParam<bool> {
  protected:
    AppSettingsTest() {
        if (GetParam()) {
            kind_ = std::make_unique<FileKind>();
        } else {
            kind_ = std::make_unique<MemoryKind>();
        }
    }
    std::unique_ptr<StoreKind> kind_;
};

TEST_P(AppSettingsTest, EmptyStoreGivesEveryDefault) {
    AppSettings s = LoadAppSettings(kind_->Store(), kDocuments);
    EXPECT_EQ(s.lastPath, kDocuments);
    EXPECT_EQ(s.profileIndex, 0);
    EXPECT_EQ(s.outputFolder, kDocuments);
    EXPECT_EQ(s.quality, 80);
    EXPECT_EQ(s.framesPerSecond, 15);
    EXPECT_FALSE(s.useSourceFps);
    EXPECT_FALSE(s.useVirtualSound);
    EXPECT_TRUE(s.showRecordTip);
    EXPECT_EQ(s.autoLanguage, 1);
    EXPECT_EQ(s.languageFile, "");
    EXPECT_EQ(s.languageCommandId, 9900);
    EXPECT_EQ(s.compressorFourcc, 0x44495658u);  // 'X' 'V' 'I' 'D', lowest byte first
    EXPECT_EQ(s.compactMode, 0);
}

// Every field differs from its default, so a value lost in saving or loading fails the final
// comparison.
TEST_P(AppSettingsTest, SavedValuesAllExistAndReadBack) {
    AppSettings changed;
    changed.lastPath = "/media/films/";
    changed.profileIndex = 4;
    changed.outputFolder = "/home/user/Out dir/";
    changed.quality = 35;
    changed.framesPerSecond = 24;
    changed.useSourceFps = true;
    changed.useVirtualSound = true;
    changed.showRecordTip = false;
    changed.autoLanguage = 0;
    changed.languageFile = "lang_deu.ini";
    changed.languageCommandId = 9903;
    changed.compressorFourcc = 0x47504A4Du;  // MJPG
    changed.compactMode = 1;
    SaveAppSettings(kind_->Store(), changed);

    SettingsStore& reopened = kind_->Reopen();
    for (const std::string& name : kAllNames) {
        EXPECT_TRUE(reopened.ReadString(name).has_value()) << name;
    }
    // The code is stored as decimal text: 0x47504A4D is 1196444237.
    EXPECT_EQ(reopened.ReadString("CompressorFOURCC"), "1196444237");
    EXPECT_EQ(LoadAppSettings(reopened, kDocuments), changed);
}

TEST_P(AppSettingsTest, FlagsAreOnOnlyForExactlyOneAndWrittenAsZeroOrOne) {
    struct Case {
        const char* stored;
        bool on;
        const char* written;
    };
    // Only the exact text 1 turns a flag on; 2, -1 and 0 are all off, and saving writes them back
    // as 0.
    for (const Case& c : {Case{"1", true, "1"}, Case{"2", false, "0"}, Case{"-1", false, "0"},
                          Case{"0", false, "0"}}) {
        // All three flags get the same text on each pass; with the file store each Seed reopens,
        // so the load reads from disk.
        kind_->Seed("UseSrcFps", c.stored);
        kind_->Seed("UsrVirtualSound", c.stored);
        kind_->Seed("ShowRecordTipWnd", c.stored);
        AppSettings s = LoadAppSettings(kind_->Store(), kDocuments);
        EXPECT_EQ(s.useSourceFps, c.on) << c.stored;
        EXPECT_EQ(s.useVirtualSound, c.on) << c.stored;
        EXPECT_EQ(s.showRecordTip, c.on) << c.stored;

        SaveAppSettings(kind_->Store(), s);
        SettingsStore& reopened = kind_->Reopen();
        EXPECT_EQ(reopened.ReadString("UseSrcFps"), c.written) << c.stored;
        EXPECT_EQ(reopened.ReadString("ShowRecordTipWnd"), c.written) << c.stored;
    }
}

TEST_P(AppSettingsTest, CompressorCodeIsReadAsLeadingDecimalDigits) {
    struct Case {
        const char* stored;
        std::uint32_t code;
    };
    // Leading spaces are skipped and trailing junk ignored; empty text, text not starting with a
    // digit, and a minus sign give 0; a number too large for 32 bits saturates at 4294967295.
    for (const Case& c :
         {Case{"abc", 0u}, Case{"1145656920xyz", 1145656920u}, Case{"  1196444237", 1196444237u},
          Case{"", 0u}, Case{"-5", 0u}, Case{"99999999999", 4294967295u}}) {
        kind_->Seed("CompressorFOURCC", c.stored);
        AppSettings s = LoadAppSettings(kind_->Store(), kDocuments);
        EXPECT_EQ(s.compressorFourcc, c.code) << "stored: '" << c.stored << "'";

        SaveAppSettings(kind_->Store(), s);
        // Saving writes the parsed number in decimal, so junk and spaces do not survive a round
        // trip.
        EXPECT_EQ(kind_->Reopen().ReadString("CompressorFOURCC"), std::to_string(c.code));
    }
}

// Unlike the compressor code, ordinary numbers that fail to parse or overflow 32 bits fall back to
// their defaults, 80 and 15, instead of saturating.
TEST_P(AppSettingsTest, UnreadableNumbersGiveTheirDefaults) {
    kind_->Seed("Quality", "high");
    kind_->Seed("FramePerSec", "99999999999");  // not a 32-bit number
    AppSettings s = LoadAppSettings(kind_->Store(), kDocuments);
    EXPECT_EQ(s.quality, 80);
    EXPECT_EQ(s.framesPerSecond, 15);
}

// Runs each parameterized test once per store, named by its kind.
INSTANTIATE_TEST_SUITE_P(Stores, AppSettingsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ConfigFile" : "Memory"; });

// Uses the memory store directly because it records the names read and written in order; loading
// an empty store and saving the result touches every key.
TEST(AppSettingsOrder, LoadsInTableOrderAndSavesInItsOwnOrder) {
    MemorySettingsStore store;
    SaveAppSettings(store, LoadAppSettings(store, kDocuments));
    // The compressor code is read as text only, so each name is read once.
    EXPECT_EQ(store.Reads(), kAllNames);
    // Save order differs from load order: the compressor code comes before the language and
    // compact-mode keys.
    EXPECT_EQ(store.Writes(),
              (std::vector<std::string>{"LastPath", "Profile", "Output", "Quality", "FramePerSec",
                                        "UseSrcFps", "UsrVirtualSound", "ShowRecordTipWnd",
                                        "CompressorFOURCC", "AutoLang", "mini_shap",
                                        "cur_language_id", "IniFileName"}));
}

// Loading alone must leave the disk untouched; only a write plus Flush creates the folders and the
// file, which groups its keys under a Settings section.
TEST(ConfigSettingsStore, KeepsValuesInTheSettingsGroupOfAFileMadeOnlyByWriting) {
    test::TempFolder folder;
    const std::string file = (folder / "cfg/Quillby/Marlin.conf").string();
    {
        ConfigSettingsStore store(file);
        LoadAppSettings(store, kDocuments);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "cfg")) << "reading alone created files";

    {
        ConfigSettingsStore store(file);
        store.WriteString("LastPath", "$HOME/a b/");
        EXPECT_TRUE(store.Flush());
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[Settings]"), std::string::npos) << text.str();
    ConfigSettingsStore reopened(file);
    EXPECT_EQ(reopened.ReadString("LastPath"), "$HOME/a b/");  // taken literally
}

// HandToOwners spreads the fields over their owners, and CollectFromOwners gathers them back,
// including any change an owner made in between.
TEST(SettingsOwners, EachValueReachesItsOwnerAndComesBack) {
    AppSettings s;
    s.lastPath = "/srv/swf/";
    s.profileIndex = 7;
    s.outputFolder = "/srv/out/";
    s.quality = 12;
    s.framesPerSecond = 30;
    s.useSourceFps = true;
    s.useVirtualSound = true;
    s.showRecordTip = false;
    s.autoLanguage = 0;
    s.languageFile = "lang_fra.ini";
    s.languageCommandId = 9901;
    s.compressorFourcc = 42;
    s.compactMode = 1;
    HandToOwners(s);

    const RecordSettings& record = ProcessRecordSettings();
    EXPECT_EQ(record.quality, 12);
    EXPECT_EQ(record.framesPerSecond, 30);
    EXPECT_TRUE(record.useSourceFps);
    EXPECT_EQ(record.compressorFourcc, 42u);
    EXPECT_EQ(ProcessShellSettings().outputFolder, "/srv/out/");
    EXPECT_EQ(GetLanguageChoice().languageFile, "lang_fra.ini");
    EXPECT_FALSE(GetLanguageChoice().autoLanguage);

    ProcessRecordSettings().quality = 55;  // an owner changes its value during the run
    AppSettings collected = CollectFromOwners();
    EXPECT_EQ(collected.quality, 55);
    // Undoes the owner's change so every other field can be compared against the original in one
    // check.
    collected.quality = s.quality;
    EXPECT_EQ(collected, s);
}

}  // namespace
}  // namespace marlin
