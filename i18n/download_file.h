#pragma once
// Fetches one file over HTTP into a local file. Whatever body the server
// sends is stored, error pages included: the status is not examined. Every
// wait is bounded, and a transfer can be cancelled from another thread at
// once, so a dead network never holds a window or the program's exit.
#include <filesystem>
#include <mutex>
#include <string>

namespace marlin {

struct DownloadTimeouts {
    long connectMs = 4000;  // name lookup and connection
    long totalMs = 8000;    // the whole transfer
};

// Shared between the downloading thread and whoever may stop it.
class DownloadCancel {
  public:
    // Stops a running transfer (it then fails) and any later one.
    void Cancel();
    bool IsCancelled() const;

  private:
    friend class TransferScope;
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    void* running_ = nullptr;  // the transfer to wake, while one runs
};

// True when the server answered and its whole body is in `localPath`
// (created or truncated). False on a connection, protocol or file error, a
// timeout or a cancel; the file is then not to be trusted.
bool DownloadFile(const std::string& url, const std::filesystem::path& localPath,
                  const DownloadTimeouts& timeouts = {}, DownloadCancel* cancel = nullptr);

}  // namespace marlin
