#pragma once
// The thirteen options that survive a restart. They are read once at start
// and written once at exit through a SettingsStore; in between each value
// lives with its owner. Values that the recording threads read sit in
// RecordSettings as single atomics, written only by the user-interface thread.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlin {

// "XVID" as the number whose bytes, lowest first, are the four characters.
constexpr std::uint32_t kDefaultCompressorFourcc = 1145656920u;
constexpr int kAutoLanguageCommandId = 9900;

struct AppSettings {
    std::string lastPath;                                       // "LastPath"
    int profileIndex = 0;                                       // "Profile"
    std::string outputFolder;                                   // "Output"
    int quality = 80;                                           // "Quality"
    int framesPerSecond = 15;                                   // "FramePerSec"
    bool useSourceFps = false;                                  // "UseSrcFps"
    bool useVirtualSound = false;                               // "UsrVirtualSound"
    bool showRecordTip = true;                                  // "ShowRecordTipWnd"
    int autoLanguage = 1;                                       // "AutoLang"
    std::string languageFile;                                   // "IniFileName"
    int languageCommandId = kAutoLanguageCommandId;             // "cur_language_id"
    std::uint32_t compressorFourcc = kDefaultCompressorFourcc;  // "CompressorFOURCC"
    int compactMode = 0;                                        // "mini_shap"

    bool operator==(const AppSettings&) const = default;
};

// Where the values are kept between runs (wxConfig in the program, a map in
// tests). A missing value reads as nullopt.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual std::optional<long> ReadInt(const std::string& name) const = 0;
    virtual std::optional<std::string> ReadString(const std::string& name) const = 0;
    virtual void WriteInt(const std::string& name, long value) = 0;
    virtual void WriteString(const std::string& name, const std::string& value) = 0;
};

// Reads the thirteen values in their fixed order; a missing or unreadable
// value gives its default. The two folders default to `documentsFolder`.
AppSettings LoadAppSettings(const SettingsStore& store, const std::string& documentsFolder);

// Writes all thirteen values in their fixed order; flags as 0 or 1.
void SaveAppSettings(SettingsStore& store, const AppSettings& settings);

// The stored compressor text as a code: leading blanks skipped, decimal
// digits up to the first other character, 0 when there are none; a number
// too large for 32 bits gives the largest code.
std::uint32_t ParseCompressorFourcc(std::string_view text);
// The code as the unsigned decimal text that is stored.
std::string FormatCompressorFourcc(std::uint32_t code);

// Process-wide recording options, read by the play and capture threads
// without a lock.
struct RecordSettings {
    std::atomic<int> quality{80};
    std::atomic<int> framesPerSecond{15};
    std::atomic<bool> useSourceFps{false};
    std::atomic<bool> useVirtualSound{false};
    std::atomic<bool> showRecordTip{true};
    std::atomic<std::uint32_t> compressorFourcc{kDefaultCompressorFourcc};
};
RecordSettings& ProcessRecordSettings();

}  // namespace marlin
