/*
 * Converts between AppSettings and a SettingsStore. Loading reads each named value through small
 * typed readers that fall back to the struct's defaults. Saving writes each field back, with flags
 * as 0 or 1 and the compressor code as decimal text. The file also holds the single process-wide
 * RecordSettings object.
 */
#include "app/app_settings.h"

#include <cctype>
#include <cstdio>
#include <limits>

namespace marlin {
namespace {

// Integers are 32-bit values in the store; anything outside that range is
// as unreadable as a missing value.
int ReadInt32(const SettingsStore& store, const std::string& name, int fallback) {
    // Where long is wider than int, a stored value such as 4294967296 fails the range check and
    // gives the fallback instead of being truncated.
    std::optional<long> value = store.ReadInt(name);
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max()) {
        return fallback;
    }
    return static_cast<int>(*value);
}

// Flags are on only for exactly 1; any other number reads as off.
bool ReadFlag(const SettingsStore& store, const std::string& name, bool fallback) {
    // The fallback goes through ReadInt32 as 1 or 0. A stored 2 or -1 reads as false, while a
    // missing value keeps the default.
    return ReadInt32(store, name, fallback ? 1 : 0) == 1;
}

std::string ReadText(const SettingsStore& store, const std::string& name,
                     const std::string& fallback) {
    std::optional<std::string> value = store.ReadString(name);
    // Only a missing value gives the fallback; a stored empty string is returned as it is.
    return value ? *value : fallback;
}

}  // namespace

std::uint32_t ParseCompressorFourcc(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])) != 0) {
        ++pos;
    }
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    std::uint64_t code = 0;
    // Parsing stops at the first non-digit: "  42abc" gives 42, and text with no leading digit
    // gives 0.
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        code = code * 10 + static_cast<std::uint64_t>(text[pos] - '0');
        // Before each step, code is at most kMax, so code * 10 + 9 stays well inside 64 bits. The
        // first value past 32 bits returns the largest code.
        if (code > kMax) {
            return static_cast<std::uint32_t>(kMax);
        }
    }
    return static_cast<std::uint32_t>(code);
}

std::string FormatCompressorFourcc(std::uint32_t code) {
    // 16 bytes hold the ten digits of the largest 32-bit value plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(code));
    return text;
}

AppSettings LoadAppSettings(const SettingsStore& store, const std::string& documentsFolder) {
    // A default-constructed AppSettings supplies every fallback except the two folders.
    const AppSettings defaults;
    AppSettings s;
    s.lastPath = ReadText(store, "LastPath", documentsFolder);
    s.profileIndex = ReadInt32(store, "Profile", defaults.profileIndex);
    s.outputFolder = ReadText(store, "Output", documentsFolder);
    s.quality = ReadInt32(store, "Quality", defaults.quality);
    s.framesPerSecond = ReadInt32(store, "FramePerSec", defaults.framesPerSecond);
    s.useSourceFps = ReadFlag(store, "UseSrcFps", defaults.useSourceFps);
    s.useVirtualSound = ReadFlag(store, "UsrVirtualSound", defaults.useVirtualSound);
    s.showRecordTip = ReadFlag(store, "ShowRecordTipWnd", defaults.showRecordTip);
    s.autoLanguage = ReadInt32(store, "AutoLang", defaults.autoLanguage);
    s.languageFile = ReadText(store, "IniFileName", defaults.languageFile);
    s.languageCommandId = ReadInt32(store, "cur_language_id", defaults.languageCommandId);
    // The default code is passed as text so that a missing entry parses back to exactly that
    // default.
    s.compressorFourcc = ParseCompressorFourcc(
        ReadText(store, "CompressorFOURCC", FormatCompressorFourcc(defaults.compressorFourcc)));
    s.compactMode = ReadInt32(store, "mini_shap", defaults.compactMode);
    return s;
}

void SaveAppSettings(SettingsStore& store, const AppSettings& s) {
    store.WriteString("LastPath", s.lastPath);
    store.WriteInt("Profile", s.profileIndex);
    store.WriteString("Output", s.outputFolder);
    store.WriteInt("Quality", s.quality);
    store.WriteInt("FramePerSec", s.framesPerSecond);
    store.WriteInt("UseSrcFps", s.useSourceFps ? 1 : 0);
    store.WriteInt("UsrVirtualSound", s.useVirtualSound ? 1 : 0);
    store.WriteInt("ShowRecordTipWnd", s.showRecordTip ? 1 : 0);
    store.WriteString("CompressorFOURCC", FormatCompressorFourcc(s.compressorFourcc));
    store.WriteInt("AutoLang", s.autoLanguage);
    store.WriteInt("mini_shap", s.compactMode);
    store.WriteInt("cur_language_id", s.languageCommandId);
    store.WriteString("IniFileName", s.languageFile);
}

RecordSettings& ProcessRecordSettings() {
    // This function-local static is built on the first call, its initialisation is thread-safe,
    // and every caller gets the same object.
    static RecordSettings settings;
    return settings;
}

}  // namespace marlin
