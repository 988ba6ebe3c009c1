// The runner with real child processes: start failures, output chunks, and
// stopping a child from other threads.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "convert/console_runner.h"
#include "convert/encoder_runner.h"

namespace marlin {
namespace {

// Collects what the runner reports. Both lists are guarded by a mutex because the tests read them
// while the runner may still be calling in from another thread.
class RecordingRunner : public CConsoleRunner {
  public:
    // Closing here stops any child before the lists and the mutex are destroyed.
    ~RecordingRunner() override { Close(); }

    std::vector<std::string> Chunks() {
        std::lock_guard lock(mutex_);
        return chunks_;
    }
    std::vector<std::string> Errors() {
        std::lock_guard lock(mutex_);
        return errors_;
    }
    // Joins the chunks in arrival order, so chunk boundaries do not affect comparisons.
    std::string Output() {
        std::string all;
        for (const std::string& c : Chunks()) {
            all += c;
        }
        return all;
    }
    // When set, OnOutput calls Close from inside the callback.
    std::atomic<bool> closeOnOutput{false};

  protected:
    void OnOutput(const std::string& text) override {
        {
            std::lock_guard lock(mutex_);
            chunks_.push_back(text);
        }
        // Close runs only after the lock is released.
        if (closeOnOutput) {
            Close();
        }
    }
    void OnError(const std::string& text) override {
        std::lock_guard lock(mutex_);
        errors_.push_back(text);
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> chunks_;
    std::vector<std::string> errors_;
};

TEST(ConsoleRunnerTest, MissingProgramFailsOpenWithOneDiagnostic) {
    RecordingRunner runner;
    EXPECT_FALSE(runner.Open("marlin-no-such-program --help"));
    ASSERT_EQ(runner.Errors().size(), 1u);
    // The diagnostic starts with a fixed prefix and ends with CR LF. Open fails and no child
    // exists, so the reader wait returns at once.
    EXPECT_EQ(runner.Errors()[0].rfind("Redirect console error: ", 0), 0u);
    EXPECT_EQ(runner.Errors()[0], "Redirect console error: 2\r\n");
    EXPECT_TRUE(runner.WaitForReader(CConsoleRunner::kInfinite));
    EXPECT_FALSE(runner.IsChildRunning());
    EXPECT_EQ(runner.LastExit().kind, ChildExit::Kind::CouldNotStart);
    // A second Close right after the first must be harmless.
    runner.Close();
    runner.Close();
}

TEST(ConsoleRunnerTest, SilentChildNeverCallsOnOutputAndKeepsItsExitCode) {
    // Both a zero and a nonzero exit code must come back unchanged in LastExit.
    for (int code : {0, 3}) {
        RecordingRunner runner;
        ASSERT_TRUE(runner.Open("/bin/sh -c \"exit " + std::to_string(code) + "\""));
        EXPECT_TRUE(runner.WaitForReader(CConsoleRunner::kInfinite));
        EXPECT_TRUE(runner.Chunks().empty());
        EXPECT_TRUE(runner.Errors().empty());
        ChildExit exit = runner.LastExit();
        EXPECT_EQ(exit.kind, ChildExit::Kind::Exited);
        EXPECT_EQ(exit.code, code);
    }
}

TEST(ConsoleRunnerTest, OutputArrivesInChunksOfAtMost255Bytes) {
    RecordingRunner runner;
    // Standard error shares the pipe with standard output.
    ASSERT_TRUE(runner.Open("/bin/sh -c \"head -c 1000 /dev/zero | tr '\\0' x 1>&2\""));
    runner.WaitForReader(CConsoleRunner::kInfinite);
    std::vector<std::string> chunks = runner.Chunks();
    // 1000 bytes in chunks of at most 255 need at least 4 chunks, since 3 × 255 = 765 < 1000.
    EXPECT_GE(chunks.size(), 4u);
    for (const std::string& c : chunks) {
        EXPECT_LE(c.size(), 255u);
    }
    EXPECT_EQ(runner.Output(), std::string(1000, 'x'));
}

TEST(ConsoleRunnerTest, BytesAfterAZeroByteAreDroppedFromTheirChunk) {
    RecordingRunner runner;
    ASSERT_TRUE(runner.Open("/bin/sh -c \"printf 'abc\\000def'\""));
    runner.WaitForReader(CConsoleRunner::kInfinite);
    // Output stops at the zero byte; the "def" after it is never delivered.
    EXPECT_EQ(runner.Output(), "abc");
}

TEST(ConsoleRunnerTest, ArgumentsReachTheChildAsTheWindowsRulesSplitThem) {
    RecordingRunner runner;
    ASSERT_TRUE(runner.Open("printf \"[%s]\" \"a b\" c \\\"d\\\""));
    runner.WaitForReader(CConsoleRunner::kInfinite);
    // The backslash-escaped quotes arrive as literal quotes, and "a b" stays one argument.
    EXPECT_EQ(runner.Output(), "[a b][c][\"d\"]");
}

TEST(ConsoleRunnerTest, CloseFromAnotherThreadStopsALongRunningChild) {
    RecordingRunner runner;
    ASSERT_TRUE(runner.Open("sleep 60"));
    EXPECT_TRUE(runner.IsChildRunning());
    // One thread waits on the reader while another closes. Both joins finishing shows that Close
    // releases the waiting thread.
    std::thread worker([&] { EXPECT_TRUE(runner.WaitForReader(CConsoleRunner::kInfinite)); });
    std::thread window([&] { runner.Close(); });
    window.join();
    worker.join();
    EXPECT_FALSE(runner.IsChildRunning());
    EXPECT_EQ(runner.LastExit().kind, ChildExit::Kind::KilledByUs);
}

TEST(ConsoleRunnerTest, TwoThreadsClosingAtOnceAreSafe) {
    // Repeated to give the race between the two Close calls several chances.
    for (int round = 0; round < 5; ++round) {
        RecordingRunner runner;
        ASSERT_TRUE(runner.Open("sleep 60"));
        std::thread worker([&] { runner.WaitForReader(CConsoleRunner::kInfinite); });
        std::thread a([&] { runner.Close(); });
        std::thread b([&] { runner.Close(); });
        a.join();
        b.join();
        worker.join();
        EXPECT_EQ(runner.LastExit().kind, ChildExit::Kind::KilledByUs);
    }
}

TEST(ConsoleRunnerTest, TheReaderThreadMayCloseItself) {
    RecordingRunner runner;
    runner.closeOnOutput = true;
    ASSERT_TRUE(runner.Open("/bin/sh -c \"echo started; exec sleep 60\""));
    // The first chunk makes the reader's own callback close the runner, which kills the sleep.
    EXPECT_TRUE(runner.WaitForReader(CConsoleRunner::kInfinite));
    EXPECT_EQ(runner.Output(), "started\n");
    EXPECT_EQ(runner.LastExit().kind, ChildExit::Kind::KilledByUs);
    // The runner can run again afterwards.
    runner.closeOnOutput = false;
    ASSERT_TRUE(runner.Open("/bin/sh -c \"echo again\""));
    runner.WaitForReader(CConsoleRunner::kInfinite);
    // The recorder keeps its chunks across runs, so the second run's output is appended to the
    // first.
    EXPECT_EQ(runner.Output(), "started\nagain\n");
}

// Keeps the seconds from each progress message and ignores every other message.
class RecordingPoster : public MessagePoster {
  public:
    void Post(int message, std::intptr_t wParam, std::intptr_t) override {
        std::lock_guard lock(mutex_);
        if (message == WM_CONVERT_PROGRESS) {
            seconds.push_back(wParam);
        }
    }
    std::vector<std::intptr_t> Seconds() {
        std::lock_guard lock(mutex_);
        return seconds;
    }

  private:
    std::mutex mutex_;
    std::vector<std::intptr_t> seconds;
};

TEST(EncoderRunnerTest, PostsTheEncodersTimeAsProgress) {
    RecordingPoster poster;
    CEncoderRunner runner;
    runner.SetNotifyWindow(&poster);
    ASSERT_TRUE(runner.Open(
        "/bin/sh -c \"printf 'frame= 75 size= 256kB time=00:01:05.20 bitrate= 1k\\r'; sleep 0.3; "
        "printf 'frame= 90 time=3.00 bitrate= 699.1kbits/s\\r'\""));
    runner.WaitForReader(CConsoleRunner::kInfinite);
    // time=00:01:05.20 gives 65 and time=3.00 gives 3, with the fractions dropped. The sleep makes
    // the two lines arrive separately.
    EXPECT_EQ(poster.Seconds(), (std::vector<std::intptr_t>{65, 3}));
}

}  // namespace
}  // namespace marlin
