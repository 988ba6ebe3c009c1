/*
 * Runs one HTTP or HTTPS download on the calling thread. DownloadFile sets up a curl easy handle
 * whose body goes through WriteBody into a Sink, and Perform then drives it in a multi handle,
 * polling for at most a second at a time. While Perform runs, TransferScope keeps the multi handle
 * in the DownloadCancel, so Cancel on another thread can wake the poll. The loop checks the cancel
 * flag before each step and stops with an aborted result.
 */
#include "i18n/download_file.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>

namespace marlin {

// Registers a running transfer with its cancel object so that Cancel can
// wake it from its wait.
class TransferScope {
  public:
    // Stores the handle under the same lock Cancel takes, so Cancel only wakes a handle that is
    // still registered.
    TransferScope(DownloadCancel* cancel, CURLM* multi) : cancel_(cancel) {
        if (cancel_ != nullptr) {
            std::lock_guard lock(cancel_->mutex_);
            cancel_->running_ = multi;
        }
    }
    ~TransferScope() {
        if (cancel_ != nullptr) {
            std::lock_guard lock(cancel_->mutex_);
            cancel_->running_ = nullptr;
        }
    }
    TransferScope(const TransferScope&) = delete;
    TransferScope& operator=(const TransferScope&) = delete;

  private:
    DownloadCancel* cancel_;
};

// A cancel before the transfer starts only sets the flag. Perform then never enters its loop and
// returns an aborted result.
void DownloadCancel::Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    if (running_ != nullptr) {
        curl_multi_wakeup(static_cast<CURLM*>(running_));
    }
}

bool DownloadCancel::IsCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

namespace {

void InitCurlOnce() {
    // A function-local static is initialised once, even with concurrent callers; its value is not
    // used afterwards.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The local file is created when the server's body starts (or, for an
// empty body, once the transfer is done), not before the connection.
struct Sink {
    std::filesystem::path path;
    std::unique_ptr<std::FILE, FileCloser> file;
    bool failed = false;

    // Opens at most once. After a failed fopen, failed stays set and later calls return false
    // without retrying.
    bool Open() {
        if (!file && !failed) {
            file.reset(std::fopen(path.c_str(), "wb"));
            failed = !file;
        }
        return !failed;
    }
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    // Returning CURL_WRITEFUNC_ERROR makes curl end the transfer with a write error, so a short
    // write fails the download.
    if (!sink->Open() || std::fwrite(data, 1, bytes, sink->file.get()) != bytes) {
        sink->failed = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return bytes;
}

// Runs the transfer in a multi handle so that a cancel can interrupt any
// wait (name lookup included) instead of waiting for a timeout.
CURLcode Perform(CURL* easy, DownloadCancel* cancel) {
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK) {
        return CURLE_FAILED_INIT;
    }
    // Declared after multi, so it is destroyed first and running_ is cleared before the multi
    // handle is cleaned up.
    TransferScope scope(cancel, multi.get());
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    int running = 1;
    while (cancel == nullptr || !cancel->IsCancelled()) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int queued = 0;
            // This stays the result when the finished transfer left no done message.
            result = CURLE_RECV_ERROR;
            while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
                if (message->msg == CURLMSG_DONE) {
                    result = message->data.result;
                }
            }
            break;
        }
        // Waits for activity for at most 1000 ms, or until Cancel's wakeup; the loop then checks
        // the flag again.
        if (curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    curl_multi_remove_handle(multi.get(), easy);
    return result;
}

}  // namespace

bool DownloadFile(const std::string& url, const std::filesystem::path& localPath,
                  const DownloadTimeouts& timeouts, DownloadCancel* cancel) {
    InitCurlOnce();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        return false;
    }
    // Always the server's current file: no cache may answer for it.
    std::unique_ptr<curl_slist, SlistDeleter> headers(
        curl_slist_append(nullptr, "Cache-Control: no-cache"));
    // curl_slist_append returns the list's head, which goes back into the owner. The list must
    // stay alive until the transfer ends.
    headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));

    Sink sink{localPath, nullptr, false};
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_PROXY, "");  // direct access, never a proxy
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeouts.totalMs);
    // Stops curl from raising signals for its timeouts, as needed when it runs off the main
    // thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 8192L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &sink);

    // sink.failed also catches a file that could not be opened.
    if (Perform(e, cancel) != CURLE_OK || sink.failed) {
        return false;
    }
    if (!sink.Open()) {  // an empty body still leaves an (empty) file
        return false;
    }
    // Buffered data is written at fclose, so its result counts toward success. release keeps the
    // closer from closing the file a second time.
    const bool closed = std::fclose(sink.file.release()) == 0;
    return closed;
}

}  // namespace marlin
