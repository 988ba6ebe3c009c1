// The recording session end to end without a window: real player, real
// encoder, the private sound server of tests/support/with-pulse.sh.
#include "record/recording_session.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "i18n/lang_string.h"
#include "record/fourcc.h"
#include "record/session_clock.h"
#include "record/sound_capture.h"
#include "tests/record/test_media.h"
#include "tests/record/test_movies.h"

namespace marlin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Records posted messages and lets a test wait for one.
class RecordingPoster : public MessagePoster {
  public:
    // Appends under the lock and notifies after releasing it, so a waiting WaitFor rechecks with
    // the new message in place; both arguments are ignored.
    void Post(int message, std::intptr_t, std::intptr_t) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(message);
        }
        changed_.notify_all();
    }
    // Counts every message of that kind since the poster was made, not since the call, so tests
    // pass running totals such as 2 for a second release.
    bool WaitFor(int message, int count, std::chrono::milliseconds wait) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, wait, [&] {
            return std::count(messages_.begin(), messages_.end(), message) >= count;
        });
    }
    int Count(int message) {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(std::count(messages_.begin(), messages_.end(), message));
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> messages_;
};

class RecordingUi : public SessionUi {
  public:
    // The session may show messages from its own threads, hence the lock; Messages returns a copy.
    void ShowMessage(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back(text);
    }
    std::vector<std::string> Messages() {
        std::lock_guard<std::mutex> lock(mutex_);
        return messages_;
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> messages_;
};

// The steady clock, which a test can stop the play thread on: while held,
// the play thread's next look at the clock waits.
class HoldableClock : public SessionClock {
  public:
    // While held, the caller counts itself as waiting and wakes HoldAndWait, then blocks until
    // Release; the time is read only after release, so the held span shows as elapsed time.
    std::int64_t NowMs() override {
        std::unique_lock<std::mutex> lock(mutex_);
        if (hold_) {
            ++waiting_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return !hold_; });
            --waiting_;
        }
        return SteadySessionClock().NowMs();
    }
    void SleepUntilMs(std::int64_t tickMs) override { SteadySessionClock().SleepUntilMs(tickMs); }
    // Holds the clock and returns once the play thread waits on it.
    void HoldAndWait() {
        // Blocks until some thread calls NowMs, so a play thread must be running when a test calls
        // this.
        std::unique_lock<std::mutex> lock(mutex_);
        hold_ = true;
        changed_.wait(lock, [this] { return waiting_ > 0; });
    }
    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Notifies after unlocking so blocked NowMs calls wake and decrement waiting_.
            hold_ = false;
        }
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool hold_ = false;
    int waiting_ = 0;
};

// Time that moves only when the play thread sleeps: each sleep ends on time
// or late by less than half a period at 15 fps, and one sleep after
// `stallAt` ends `stallMs` late, like a tick the system delivered late.
class VirtualClock : public SessionClock {
  public:
    std::int64_t NowMs() override { return now_.load(); }
    void SleepUntilMs(std::int64_t tickMs) override {
        // Each lateness stays at or below 31 ms, under half of the 66 ms period, and the pattern
        // repeats every 7 sleeps.
        static constexpr int kLateness[] = {0, 30, 0, 12, 0, 31, 0};
        // Time never goes back: from now 1000000, a tick at 1000066 on the second sleep ends at
        // 1000066 + 30 = 1000096.
        std::int64_t until = std::max(now_.load(), tickMs) + kLateness[sleeps_++ % 7];
        const std::int64_t stallAt = stallAt_.load();
        if (stallAt != 0 && until >= stallAt) {
            until += stallMs_;
            // Resetting to 0 makes the stall happen once; 0 means no stall pending.
            stallAt_.store(0);
        }
        now_.store(until);
        std::this_thread::sleep_for(1ms);  // let the test thread run
    }
    void StallOnceAfter(std::int64_t atMs, std::int64_t stallMs) {
        // stallMs_ is written before the atomic store of stallAt_, so a play thread that sees the
        // new stallAt_ also sees the new stallMs_.
        stallMs_ = stallMs;
        stallAt_.store(atMs);
    }

  private:
    // Starts far from 0, so a stall time computed from NowMs is never the 0 that means none.
    std::atomic<std::int64_t> now_{1000000};
    std::atomic<std::int64_t> stallAt_{0};
    std::int64_t stallMs_ = 0;
    int sleeps_ = 0;
};

class RecordingSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        movies_ = dir_.path() / "movies";
        temp_ = dir_.path() / "work";
        fs::create_directories(movies_);
        fs::create_directories(temp_);
        // 3 seconds at 15 fps.
        ASSERT_TRUE(
            test::WriteMovingShapesMovie((movies_ / "intro.swf").string(), 320, 240, 15, 45));
        settings_.framesPerSecond = 15;
        settings_.quality = 80;
        settings_.compressorFourcc = MakeFourcc("XVID");
    }

    // The folder ends in a slash and the name has no extension; the session derives its paths from
    // both.
    MovieToPlay Intro() const {
        return MovieToPlay{movies_.string() + "/", "intro", 320, 240,
                           ViewRectangle{0, 0, 400, 300}};
    }

    std::string TempFolder() const { return temp_.string() + "/"; }

    // Waits until the play thread has shown a picture.
    static bool WaitForPicture(const RecordingSession& session) {
        PublishedFrame frame;
        // Polls up to 300 times every 10 ms, 3 s in all.
        for (int i = 0; i < 300; ++i) {
            if (session.CopyLatestFrame(frame)) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    test::TempDir dir_;
    fs::path movies_;
    fs::path temp_;
    RecordSettings settings_;
    RecordingPoster poster_;
    RecordingUi ui_;
};

TEST_F(RecordingSessionTest, RecordingForTwoSecondsGivesThePairInTheWorkingFolder) {
    RecordingSession session(
        TempFolder(), &poster_, settings_, [] { return 0; }, &ui_);
    session.StartPlayback(Intro());
    EXPECT_TRUE(session.IsPlaying());
    ASSERT_TRUE(WaitForPicture(session));
    // The 320 by 240 stage fits the 400 by 300 view and is raised to 324 by 244, then centred:
    // (400 - 324) / 2 = 38 and (300 - 244) / 2 = 28.
    EXPECT_EQ(session.CurrentPlayerRect(), (PlayerRect{38, 28, 324, 244}));

    session.StartRecording();
    std::this_thread::sleep_for(2000ms);
    session.StopRecording();
    // Stopping the recording ends the playback too.
    ASSERT_TRUE(poster_.WaitFor(WM_PLAYBACK_RELEASED, 1, 5000ms));
    EXPECT_FALSE(session.IsPlaying());
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_FALSE(session.PairWriteFailed());

    const std::string avi = temp_.string() + "/intro.avi";
    // Both files of the pair share the working folder and the movie's name: intro.avi and the
    // matching wav.
    EXPECT_EQ(session.TempBasePath(), temp_.string() + "/intro");
    EXPECT_EQ(session.AviPath(), avi);
    ASSERT_TRUE(fs::exists(avi));
    EXPECT_EQ(test::ProbeStream(avi, "r_frame_rate"), "15/1");
    EXPECT_EQ(test::ProbeStream(avi, "width"), "324");
    const int frames = std::stoi(test::ProbeStream(avi, "nb_read_frames"));
    // The count read back by decoding the file must equal the session's own count.
    EXPECT_EQ(frames, session.FramesWritten());
    // Frames follow the clock: one per begun period of 66 ms since the first.
    const int ms = session.RecordedMilliseconds();
    EXPECT_NEAR(ms, 2000, 200);
    // For ms = 2000, (2000 + 65) / 66 = 31 frames.
    EXPECT_NEAR(frames, (ms + 65) / 66, 1);

    // The sound capture finishes on its own after the stop, so its file is read only once it is
    // done.
    ASSERT_TRUE(session.WaitSoundFinished(10000));
    const auto wav = test::ReadFileBytes(session.WavPath());
    ASSERT_GE(wav.size(), 56u) << "the sound server of with-pulse.sh was not reached";
    const std::uint32_t data = test::Le32At(wav, 52);
    // The data size stored at offset 52 is always whole capture blocks; 12 blocks of 125 ms cover
    // 1.5 s, leaving margin below the 2 s recorded.
    EXPECT_EQ(data % kCaptureBlockBytes, 0u);
    EXPECT_GE(data, 12 * kCaptureBlockBytes);  // about 2 s in blocks of 125 ms
}

TEST_F(RecordingSessionTest, StopNeverWaitsForAStalledSoundServerAndTheWavIsFinishedAfter) {
    const char* daemon = std::getenv("MARLIN_TEST_PULSE_PID");
    ASSERT_NE(daemon, nullptr) << "run through tests/support/with-pulse.sh";
    const pid_t pid = std::atoi(daemon);
    RecordingSession session(
        TempFolder(), &poster_, settings_, [] { return 0; }, &ui_);
    session.StartPlayback(Intro());
    ASSERT_TRUE(WaitForPicture(session));
    session.StartRecording();
    std::this_thread::sleep_for(1500ms);

    // SIGSTOP freezes the server of with-pulse.sh, whose pid is in MARLIN_TEST_PULSE_PID, so the
    // capture blocks on it.
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    std::this_thread::sleep_for(200ms);
    const auto before = std::chrono::steady_clock::now();
    session.StopRecording();
    const double stopMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
            .count();
    // The capture still waits for the stalled server; the stop did not.
    const bool finishedAtStop = session.WaitSoundFinished(0);
    std::this_thread::sleep_for(300ms);
    ::kill(pid, SIGCONT);
    EXPECT_FALSE(finishedAtStop) << "the stop waited for the sound capture";
    std::cout << "stop with a stalled sound server returned after " << stopMs << " ms\n";

    ASSERT_TRUE(session.WaitSoundFinished(10000));
    const auto wav = test::ReadFileBytes(session.WavPath());
    ASSERT_GE(wav.size(), 56u);
    EXPECT_EQ(test::Le32At(wav, 44), 0u) << "the file was finished";
    const std::uint32_t data = test::Le32At(wav, 52);
    // The file is exactly its 56 header bytes plus the data size, and 11 blocks, 1375 ms, must
    // cover the 1.5 s before the stall.
    EXPECT_EQ(wav.size(), 56u + data);
    EXPECT_EQ(data % kCaptureBlockBytes, 0u);
    EXPECT_GE(data, 11 * kCaptureBlockBytes);  // the 1.5 s before the stall
    ASSERT_TRUE(poster_.WaitFor(WM_PLAYBACK_RELEASED, 1, 5000ms));
}

TEST_F(RecordingSessionTest, MissingSoundServerIsSaidAtTheFirstRecordingOnly) {
    const std::string saved = std::getenv("PULSE_SERVER") ? std::getenv("PULSE_SERVER") : "";
    ::setenv("PULSE_SERVER", ("unix:" + (temp_ / "no-server").string()).c_str(), 1);
    {
        RecordingSession session(
            TempFolder(), &poster_, settings_, [] { return 0; }, &ui_);
        for (int recording = 1; recording <= 2; ++recording) {
            session.StartPlayback(Intro());
            ASSERT_TRUE(WaitForPicture(session));
            session.StartRecording();
            EXPECT_TRUE(session.IsRecording());
            // After both recordings the list must still hold the message once.
            EXPECT_EQ(ui_.Messages(), std::vector<std::string>{LoadLangString(32842)})
                << "recording " << recording;
            std::this_thread::sleep_for(500ms);
            session.StopRecording();
            // The running total of releases equals the number of the recording.
            ASSERT_TRUE(poster_.WaitFor(WM_PLAYBACK_RELEASED, recording, 5000ms));
            EXPECT_TRUE(session.WaitSoundFinished(0));
            // The pictures are recorded; only the sound is missing.
            EXPECT_GT(session.FramesWritten(), 0);
            EXPECT_TRUE(fs::exists(session.AviPath()));
            // With no server reached, no wav is written while the avi is.
            EXPECT_FALSE(fs::exists(session.WavPath()));
            EXPECT_FALSE(session.PairWriteFailed());
        }
    }
    // Restored after the session's scope ends, so its destructor still runs with the missing
    // server.
    if (saved.empty()) {
        ::unsetenv("PULSE_SERVER");
    } else {
        ::setenv("PULSE_SERVER", saved.c_str(), 1);
    }
    // The message checked above must not be empty text.
    EXPECT_NE(LoadLangString(32842), "");
}

TEST_F(RecordingSessionTest, LateTicksRepeatThePictureButJitterDoesNot) {
    VirtualClock clock;
    RecordingSession session(
        TempFolder(), &poster_, settings_, [] { return 0; }, &ui_, &clock);
    session.StartPlayback(Intro());
    ASSERT_TRUE(WaitForPicture(session));
    session.StartRecording();
    // One sleep about a second in ends 300 ms late: three to five periods of
    // 66 ms are missed (as the stall falls within a wait) and filled with the
    // picture of the late tick. The other ticks come up to 31 ms late, which
    // must not repeat anything.
    clock.StallOnceAfter(clock.NowMs() + 1000, 300);
    // Waits until 2000 ms are recorded, polling every 2 ms up to 2000 times, 4 s of real time at
    // most.
    for (int i = 0; i < 2000 && session.RecordedMilliseconds() < 2000; ++i) {
        std::this_thread::sleep_for(2ms);
    }
    session.StopRecording();
    ASSERT_TRUE(poster_.WaitFor(WM_PLAYBACK_RELEASED, 1, 5000ms));
    const std::int64_t repeated = session.RepeatedFrames();
    EXPECT_GE(repeated, 3);
    EXPECT_LE(repeated, 5);
    const int ms = session.RecordedMilliseconds();
    // Each frame stands for one period after the first: ms = 1980 gives 1980 / 66 + 1 = 31.
    EXPECT_NEAR(session.FramesWritten(), ms / 66 + 1, 1) << ms << " ms";
    EXPECT_EQ(std::stoi(test::ProbeStream(session.AviPath(), "nb_read_frames")),
              session.FramesWritten());
}

TEST_F(RecordingSessionTest, RecordingStoppedBeforeItsFirstFrameLeavesNoAvi) {
    HoldableClock clock;
    RecordingSession session(
        TempFolder(), &poster_, settings_, [] { return 0; }, &ui_, &clock);
    // An older pair of the same name does not survive a new recording.
    { std::ofstream(temp_ / "intro.avi") << "old"; }
    session.StartPlayback(Intro());
    ASSERT_TRUE(WaitForPicture(session));
    // Holding the clock stops the play thread before the recording starts, so start and stop pass
    // with no frame written.
    clock.HoldAndWait();
    session.StartRecording();
    session.StopRecording();
    clock.Release();
    session.BeginRelease();
    ASSERT_TRUE(poster_.WaitFor(WM_PLAYBACK_RELEASED, 1, 5000ms));
    // The old intro.avi is gone, and no new one is written for a recording with no frame.
    EXPECT_FALSE(fs::exists(temp_ / "intro.avi"));
    EXPECT_EQ(session.RecordedMilliseconds(), 0);
    EXPECT_EQ(session.FramesWritten(), 0);
}

TEST_F(RecordingSessionTest, FrameWriteFailureStopsRecordingAndPlaybackWithAMessage) {
    // No encoder exists for ZZZZ, so writing the first frame fails.
    settings_.compressorFourcc = MakeFourcc("ZZZZ");
    RecordingSession session(
        TempFolder(), &poster_, settings_, [] { return 0; }, &ui_);
    session.StartPlayback(Intro());
    ASSERT_TRUE(WaitForPicture(session));
    session.StartRecording();
    // The failure alone must end recording and playback and post the release, with no call to
    // StopRecording.
    ASSERT_TRUE(poster_.WaitFor(WM_PLAYBACK_RELEASED, 1, 5000ms));
    EXPECT_FALSE(session.IsRecording());
    EXPECT_FALSE(session.IsPlaying());
    // Said once, and the pair is not to be converted.
    EXPECT_EQ(ui_.Messages(), std::vector<std::string>{LoadLangString(32841)});
    // PairWriteFailed marks the pair so it is not converted.
    EXPECT_TRUE(session.PairWriteFailed());
}

TEST_F(RecordingSessionTest, QuickRestartsNeverOverlapAndEachStopIsReported) {
    RecordingSession session(
        TempFolder(), &poster_, settings_, [] { return 0; }, &ui_);
    for (int i = 0; i < 3; ++i) {
        session.StartPlayback(Intro());
        // Each start is released at once, and each of the three must post its own release.
        session.BeginRelease();
    }
    ASSERT_TRUE(poster_.WaitFor(WM_PLAYBACK_RELEASED, 3, 8000ms));
    EXPECT_TRUE(session.WaitReleased(2000));
    // After the releases the session has no running playback.
    EXPECT_FALSE(session.IsRunning());
    // A movie that plays on is released by the destructor without a report.
    session.StartPlayback(Intro());
    ASSERT_TRUE(WaitForPicture(session));
}

TEST_F(RecordingSessionTest, StuckPlayThreadIsReportedInTimeAndNeverOverlapsTheNextOne) {
    HoldableClock clock;
    RecordingSession session(
        TempFolder(), &poster_, settings_, [] { return 0; }, &ui_, &clock);
    session.StartPlayback(Intro());
    ASSERT_TRUE(WaitForPicture(session));
    // The play thread now waits inside NowMs and cannot end on its own.
    clock.HoldAndWait();  // the play thread is stuck
    session.BeginRelease();
    // The stop is reported after the release wait although nothing was released.
    ASSERT_TRUE(poster_.WaitFor(WM_PLAYBACK_RELEASED, 1, 4000ms));
    EXPECT_FALSE(session.WaitReleased(0));

    PublishedFrame before;
    ASSERT_TRUE(session.CopyLatestFrame(before));
    session.StartPlayback(Intro());
    std::this_thread::sleep_for(300ms);
    PublishedFrame frame;
    // CopyLatestFrame with a serial returns true only for a newer picture; none may appear while
    // the old thread holds the player.
    EXPECT_FALSE(session.CopyLatestFrame(frame, before.serial))
        << "the new playback started while the old one still held its player";

    clock.Release();
    bool newer = false;
    // After release the new playback must show a newer picture within 300 polls of 10 ms.
    for (int i = 0; i < 300 && !newer; ++i) {
        newer = session.CopyLatestFrame(frame, before.serial);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(newer);
    EXPECT_TRUE(session.IsRunning());
    EXPECT_TRUE(session.IsPlaying());
}

TEST(RecordFrameRate, ChosenOrSourceRateKeptInRange) {
    struct Case {
        bool useSource;
        int chosen;
        int source;
        int expected;
    };
    // The rate is the chosen one unless the source rate is used and is above 0, kept between 1 and
    // 120: a source rate of 500 gives 120, and 0 chosen gives 1.
    const Case cases[] = {{false, 15, 30, 15}, {true, 15, 30, 30}, {true, 15, 0, 15},
                          {true, 0, 0, 1},     {false, 0, 0, 1},   {true, 15, 500, 120}};
    for (const Case& c : cases) {
        RecordSettings settings;
        settings.useSourceFps = c.useSource;
        settings.framesPerSecond = c.chosen;
        // No poster and no user interface; the session is built only to ask for its rate.
        RecordingSession session("/tmp/", nullptr, settings, [&c] { return c.source; });
        EXPECT_EQ(session.GetRecordFrameRate(), c.expected)
            << c.useSource << " " << c.chosen << " " << c.source;
    }
}

}  // namespace
}  // namespace marlin
