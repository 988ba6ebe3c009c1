#pragma once
// Whether the maker has published a newer version: the version file
// "/mrl_version.ini" is fetched from the update server into the user's cache
// folder, and its three numbers (section "Gerneral", spelled so on the
// server) are compared with the program's own. One check runs on a thread
// of its own and posts one of WM_UPDATE_AVAILABLE, WM_UPDATE_CURRENT or
// WM_UPDATE_FAILED to the window that asked.
#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "i18n/download_file.h"
#include "i18n/version_triple.h"
#include "res/messages.h"

namespace marlin {

struct UpdateCheckConfig {
    std::string serverBase;             // scheme and host (and port), no trailing "/"
    std::filesystem::path versionFile;  // where the fetched file is kept
    DownloadTimeouts timeouts;
};

// The server is MARLIN_UPDATE_URL from the environment when set, else the
// address the build compiled in; the file goes to the user's cache folder
// ($XDG_CACHE_HOME, else ~/.cache) under marlin/version.ini.
UpdateCheckConfig DefaultUpdateCheckConfig();

// The addresses of the version file and of the download page on a server.
std::string VersionFileUrl(const std::string& serverBase);
std::string DownloadPageUrl(const std::string& serverBase);

// The three numbers of a stored version file; a missing file, section or
// key, or a value that is no number, reads as 0.
VersionTriple ReadVersionFile(const std::filesystem::path& file);
// The same from the file's bytes, whatever the server sent.
VersionTriple ParseVersionFile(std::string_view bytes);

// 0 with the server's version in `latest`, -1 when the file could not be
// fetched or stored.
int FetchLatestVersion(const UpdateCheckConfig& config, VersionTriple& latest,
                       DownloadCancel* cancel = nullptr);

// 0 when the server has a newer version than `own`, 1 when `own` is up to
// date (equal counts as up to date), -1 on failure; `latest` gets the
// server's version unless the check failed.
int CompareWithLatest(const UpdateCheckConfig& config, const VersionTriple& own,
                      VersionTriple& latest, DownloadCancel* cancel = nullptr);

// One check from start to end: posts WM_UPDATE_AVAILABLE or
// WM_UPDATE_CURRENT with the server's version packed into the parameters,
// or WM_UPDATE_FAILED with both 0. A cancelled check posts nothing.
void RunUpdateCheck(MessagePoster& window, const VersionTriple& own,
                    const UpdateCheckConfig& config, DownloadCancel* cancel = nullptr);

// A check on a thread of its own. The thread keeps copies of everything but
// the poster, which must outlive this object; destroying the object cancels
// a running check at once and waits for the thread, so nothing is posted
// after that.
class UpdateCheckThread {
  public:
    UpdateCheckThread(MessagePoster& window, const VersionTriple& own, UpdateCheckConfig config);
    ~UpdateCheckThread();
    UpdateCheckThread(const UpdateCheckThread&) = delete;
    UpdateCheckThread& operator=(const UpdateCheckThread&) = delete;

    // True until the check has posted its message (or was cancelled).
    bool IsRunning() const { return running_.load(); }

  private:
    DownloadCancel cancel_;
    std::atomic<bool> running_{true};
    std::thread thread_;
};

}  // namespace marlin
