/*
 * Runs one child program per Open and passes its output from a reader thread to the derived
 * class's OnOutput and OnError. Open splits the command line and starts the child, a stop event
 * and the reader. The reader polls the pipe every kPollIntervalMs until the child ends, a stop is
 * signalled or reading fails, then calls Close itself. mutex_ guards child_, stop_,
 * readerRunning_, reader_, readerId_ and lastExit_, and each user of child_ copies the shared
 * pointer under that lock, so a concurrent Close cannot free the child while it is in use. Close
 * and WaitForReader wait on readerEnded_, which the reader signals as its last step.
 */
#include "convert/console_runner.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <vector>

#include "convert/command_line_split.h"

namespace marlin {
namespace {

// Formats the code in hexadecimal, so a code of 26 reads "1a". The fixed text, at most eight
// digits and CRLF fit in 64 bytes.
std::string RedirectError(int code) {
    char text[64];
    std::snprintf(text, sizeof text, "Redirect console error: %x\r\n", static_cast<unsigned>(code));
    return text;
}

}  // namespace

CConsoleRunner::~CConsoleRunner() {
    Close();
}

bool CConsoleRunner::Open(const std::string& commandLine) {
    Close();  // a runner runs one child at a time

    std::vector<std::string> args = SplitCommandLine(commandLine);
    // An empty or blank line yields no arguments and so an empty program, which is reported as
    // ENOENT without starting anything.
    std::string program = args.empty() ? std::string() : ResolveProgramPath(args[0]);
    auto child = std::make_shared<ChildProcess>();
    int error = program.empty() ? ENOENT : child->Start(program, args);
    auto stop = std::make_shared<StopEvent>();
    // A stop event that could not be created is reported as EMFILE, and the child that did start
    // is terminated below.
    if (error == 0 && !stop->Valid()) {
        error = EMFILE;
    }
    if (error != 0) {
        // Terminating here also covers a child that started before the stop event failed, so a
        // false return leaves no child running.
        child->Terminate();
        {
            std::lock_guard lock(mutex_);
            lastExit_ = {ChildExit::Kind::CouldNotStart, 0};
        }
        OnError(RedirectError(error));
        return false;
    }

    int threadError = 0;
    {
        std::lock_guard lock(mutex_);
        child_ = child;
        stop_ = stop;
        lastExit_ = {ChildExit::Kind::Running, 0};
        readerRunning_ = true;
        try {
            // The thread starts while mutex_ is held, and its first step locks mutex_. It
            // therefore cannot read child_, stop_ or readerId_ before all three are set.
            reader_ = std::thread(&CConsoleRunner::ReaderMain, this);
            readerId_ = reader_.get_id();
        } catch (const std::system_error& e) {
            threadError = e.code().value();
            readerRunning_ = false;
            child_.reset();
            stop_.reset();
            lastExit_ = {ChildExit::Kind::CouldNotStart, 0};
        }
    }
    if (threadError != 0) {
        child->Terminate();
        OnError(RedirectError(threadError));
        return false;
    }
    return true;
}

void CConsoleRunner::ReaderMain() {
    std::shared_ptr<ChildProcess> child;
    std::shared_ptr<StopEvent> stop;
    {
        std::lock_guard lock(mutex_);
        child = child_;
        stop = stop_;
    }
    if (child && stop) {
        // The ReadOutcome values keep the loop going only while the pipe is intact (1). A closed
        // pipe (0) or a failure (-1) ends it before any wait.
        int read = ReadAvailable();
        while (read > 0) {
            // Waiting on the child and the stop event together lets a Close from another thread
            // wake the reader at once, not after the full poll interval.
            ChildProcess::WaitResult woke = child->WaitForEndOrStop(*stop, kPollIntervalMs);
            if (woke == ChildProcess::WaitResult::ChildEnded) {
                ReadAvailable();  // drain what the child left in the pipe
                break;
            }
            if (woke == ChildProcess::WaitResult::Stopped) {
                break;
            }
            read = ReadAvailable();
        }
    }
    // The reader releases the child itself. Close sees that it runs on the reader thread and does
    // not wait for itself.
    Close();
    std::lock_guard lock(mutex_);
    readerRunning_ = false;
    // readerRunning_ is cleared only after Close has finished, so a waiter in Close or
    // WaitForReader wakes with the child already terminated and lastExit_ recorded.
    readerEnded_.notify_all();
}

int CConsoleRunner::ReadAvailable() {
    std::shared_ptr<ChildProcess> child;
    {
        std::lock_guard lock(mutex_);
        child = child_;
    }
    if (!child) {
        return static_cast<int>(ReadOutcome::Failed);
    }
    // The extra byte beyond kChunkBytes holds the terminating zero.
    char buffer[kChunkBytes + 1];
    // Loops until the pipe reports empty, so one call passes on everything already buffered, in
    // chunks of at most kChunkBytes.
    while (true) {
        std::size_t got = 0;
        switch (child->ReadAvailable(buffer, kChunkBytes, &got)) {
            case ChildProcess::ReadResult::Data:
                buffer[got] = '\0';
                OnOutput(std::string(buffer));  // the text ends at its first zero byte
                break;
            case ChildProcess::ReadResult::Empty:
                return static_cast<int>(ReadOutcome::Intact);
            case ChildProcess::ReadResult::Closed:
                return static_cast<int>(ReadOutcome::PipeClosed);
            case ChildProcess::ReadResult::Failed:
                OnError("Read stdout pipe error\r\n");
                return static_cast<int>(ReadOutcome::Failed);
        }
    }
}

void CConsoleRunner::Close() {
    bool onReader = false;
    {
        std::unique_lock lock(mutex_);
        // Waiting on the reader thread would deadlock, because readerRunning_ is cleared only
        // after this call returns there.
        onReader = readerRunning_ && std::this_thread::get_id() == readerId_;
        if (!onReader) {
            if (readerRunning_ && stop_) {
                stop_->Set();
            }
            readerEnded_.wait(lock, [this] { return !readerRunning_; });
        }
    }
    if (!onReader) {
        // The join happens outside the lock because the reader takes mutex_ on its way out.
        JoinFinishedReader();
    }

    std::shared_ptr<ChildProcess> child;
    {
        std::lock_guard lock(mutex_);
        // Moving the pointer out means only the first of concurrent Close calls terminates the
        // child and records its exit. A Close with no child keeps the lastExit_ already set, such
        // as CouldNotStart.
        child = std::move(child_);
        stop_.reset();
    }
    if (child) {
        child->Terminate();
        ChildExit exit = child->Exit();
        std::lock_guard lock(mutex_);
        lastExit_ = exit;
    }
}

bool CConsoleRunner::WaitForReader(std::uint32_t milliseconds) {
    {
        std::unique_lock lock(mutex_);
        if (std::this_thread::get_id() == readerId_ && readerRunning_) {
            return false;  // the reader cannot wait for itself
        }
        auto ended = [this] { return !readerRunning_; };
        // kInfinite selects the untimed wait; any other value is a timeout in milliseconds.
        if (milliseconds == kInfinite) {
            readerEnded_.wait(lock, ended);
        } else if (!readerEnded_.wait_for(lock, std::chrono::milliseconds(milliseconds), ended)) {
            return false;
        }
    }
    // Joining here leaves reader_ not joinable, so a later Open can assign a new thread to it.
    JoinFinishedReader();
    return true;
}

void CConsoleRunner::JoinFinishedReader() {
    std::thread finished;
    {
        std::lock_guard lock(mutex_);
        if (!readerRunning_ && reader_.joinable()) {
            // Moving the thread out under the lock lets only one caller join it, and the join then
            // waits without holding mutex_.
            finished = std::move(reader_);
        }
    }
    if (finished.joinable()) {
        finished.join();
    }
}

bool CConsoleRunner::IsChildRunning() {
    std::shared_ptr<ChildProcess> child;
    {
        std::lock_guard lock(mutex_);
        child = child_;
    }
    // The copied pointer keeps the child alive even if Close runs at the same time on another
    // thread.
    return child && child->IsRunning();
}

ChildExit CConsoleRunner::LastExit() {
    std::shared_ptr<ChildProcess> child;
    {
        std::lock_guard lock(mutex_);
        child = child_;
        if (!child) {
            return lastExit_;
        }
    }
    // While a child is held, its live status is reported. After Close, the exit recorded then is
    // returned.
    return child->Exit();
}

}  // namespace marlin
