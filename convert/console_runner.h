#pragma once
// Runs a console program as a hidden child and hands everything it writes on
// standard output and standard error, chunk by chunk, to a handler on a
// reader thread of its own. The owner waits for the reader or stops the child
// from any thread at any time.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "convert/child_process.h"

namespace marlin {

class CConsoleRunner {
  public:
    static constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;
    static constexpr int kPollIntervalMs = 100;
    static constexpr std::size_t kChunkBytes = 255;

    CConsoleRunner() = default;
    // Derived classes call Close() in their own destructor, so that no chunk
    // reaches a handler that is already gone.
    virtual ~CConsoleRunner();
    CConsoleRunner(const CConsoleRunner&) = delete;
    CConsoleRunner& operator=(const CConsoleRunner&) = delete;

    // Splits the command line by the Windows rules, starts the program and the
    // reader thread. False (after one OnError) when anything fails; then no
    // child is left running.
    bool Open(const std::string& commandLine);

    // Waits until the reader thread has ended: at once when none runs.
    // True when it has ended within the time.
    bool WaitForReader(std::uint32_t milliseconds);

    // Stops the reader thread and the child and releases everything. Any
    // thread, including the reader thread, any number of times, also at once.
    void Close();

    // True while a child started by the last Open has not ended.
    bool IsChildRunning();

    // How the child of the last Open ended (kept after Close).
    ChildExit LastExit();

  protected:
    // One chunk of the child's output: at most 255 bytes, cut at a zero byte.
    virtual void OnOutput(const std::string& text) = 0;
    // A one-line diagnostic.
    virtual void OnError(const std::string& text) = 0;

  private:
    enum class ReadOutcome { Intact = 1, PipeClosed = 0, Failed = -1 };

    void ReaderMain();
    int ReadAvailable();
    void JoinFinishedReader();

    std::mutex mutex_;
    std::condition_variable readerEnded_;
    bool readerRunning_ = false;
    std::thread reader_;
    std::thread::id readerId_;
    std::shared_ptr<ChildProcess> child_;
    std::shared_ptr<StopEvent> stop_;
    ChildExit lastExit_;
};

}  // namespace marlin
