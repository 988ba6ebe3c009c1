/*
 * Implements the update check. The server address and cache path come from the environment; the
 * version file is downloaded into the cache and read back as three numbers, and the result becomes
 * one posted message. RunUpdateCheck chains FetchLatestVersion and CompareWithLatest, and
 * UpdateCheckThread runs it on its own thread with a cancel flag that its destructor sets before
 * joining.
 */
#include "i18n/update_check.h"

#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "i18n/ini_file.h"

#ifndef MARLIN_UPDATE_URL
// Used when neither the build nor the environment names a server.
#define MARLIN_UPDATE_URL "http://updates.marlin.invalid"
#endif

namespace marlin {
namespace {

constexpr const char* kVersionSection = "Gerneral";

std::string WithoutTrailingSlash(std::string base) {
    // All trailing slashes go, so "host//" plus "/download.html" gives a single slash.
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base;
}

std::filesystem::path CacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored, as the XDG base directory rules require.
    if (cache != nullptr && std::filesystem::path(cache).is_absolute()) {
        return cache;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".cache";
    }
    std::error_code ignored;
    // When even the temporary folder is unknown the path comes back empty, and the version file
    // lands under a relative marlin/version.ini.
    return std::filesystem::temp_directory_path(ignored);
}

// A number as INI readers commonly take it: an optional sign and the decimal
// digits that follow ("12abc" is 12); anything else is 0.
int ProfileInt(const std::string& value) {
    std::size_t i = 0;
    const bool negative = !value.empty() && value[0] == '-';
    if (!value.empty() && (value[0] == '-' || value[0] == '+')) {
        i = 1;
    }
    std::uint32_t number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = number * 10u + static_cast<std::uint32_t>(value[i] - '0');
    }
    // Example: "-12abc" skips the sign, reads 12 and negates it in unsigned arithmetic, giving
    // -12; "abc" reads no digit and gives 0.
    return static_cast<int>(negative ? 0u - number : number);
}

VersionTriple FromIni(const IniFile& ini) {
    return VersionTriple{ProfileInt(ini.Value(kVersionSection, "major_version")),
                         ProfileInt(ini.Value(kVersionSection, "minor_version")),
                         ProfileInt(ini.Value(kVersionSection, "build"))};
}

}  // namespace

UpdateCheckConfig DefaultUpdateCheckConfig() {
    UpdateCheckConfig config;
    const char* url = std::getenv("MARLIN_UPDATE_URL");
    config.serverBase =
        WithoutTrailingSlash(url != nullptr && *url != '\0' ? url : MARLIN_UPDATE_URL);
    config.versionFile = CacheFolder() / "marlin" / "version.ini";
    return config;
}

std::string VersionFileUrl(const std::string& serverBase) {
    return WithoutTrailingSlash(serverBase) + "/mrl_version.ini";
}

std::string DownloadPageUrl(const std::string& serverBase) {
    return WithoutTrailingSlash(serverBase) + "/download.html";
}

VersionTriple ReadVersionFile(const std::filesystem::path& file) {
    return FromIni(IniFile::Load(file));
}

VersionTriple ParseVersionFile(std::string_view bytes) {
    return FromIni(IniFile::Parse(DecodeTextFile(bytes)));
}

int FetchLatestVersion(const UpdateCheckConfig& config, VersionTriple& latest,
                       DownloadCancel* cancel) {
    std::error_code error;
    // Errors are ignored here; if the folder is missing, the download's own result decides.
    std::filesystem::create_directories(config.versionFile.parent_path(), error);
    if (!DownloadFile(VersionFileUrl(config.serverBase), config.versionFile, config.timeouts,
                      cancel)) {
        return -1;
    }
    // The numbers come from the stored copy on disk.
    latest = ReadVersionFile(config.versionFile);
    return 0;
}

int CompareWithLatest(const UpdateCheckConfig& config, const VersionTriple& own,
                      VersionTriple& latest, DownloadCancel* cancel) {
    // A local keeps `latest` unchanged when the fetch fails.
    VersionTriple site;
    if (FetchLatestVersion(config, site, cancel) != 0) {
        return -1;
    }
    latest = site;
    return IsOlder(own, site) ? 0 : 1;
}

void RunUpdateCheck(MessagePoster& window, const VersionTriple& own,
                    const UpdateCheckConfig& config, DownloadCancel* cancel) {
    VersionTriple latest;
    const int result = CompareWithLatest(config, own, latest, cancel);
    // Checked after the download returns, so a cancel that arrives during it suppresses the
    // message even if a result came in.
    if (cancel != nullptr && cancel->IsCancelled()) {
        return;
    }
    if (result < 0) {
        window.Post(WM_UPDATE_FAILED, 0, 0);
    } else {
        window.Post(result == 0 ? WM_UPDATE_AVAILABLE : WM_UPDATE_CURRENT,
                    PackVersionWParam(latest), PackVersionLParam(latest));
    }
}

UpdateCheckThread::UpdateCheckThread(MessagePoster& window, const VersionTriple& own,
                                     UpdateCheckConfig config)
    : thread_([this, &window, own, config = std::move(config)] {
          RunUpdateCheck(window, own, config, &cancel_);
          // Cleared only after the message is posted or skipped.
          running_.store(false);
      }) {}

UpdateCheckThread::~UpdateCheckThread() {
    // Cancelling first lets the running download stop before the join waits on it.
    cancel_.Cancel();
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace marlin
