// Runs against the private sound server of tests/support/with-pulse.sh.
#include "record/sound_capture.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "record/wave_file_writer.h"
#include "tests/record/test_media.h"

extern char** environ;

namespace marlin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Writes `seconds` of a stereo sine tone in the capture format.
void WriteTone(const std::string& path, double hertz, double seconds) {
    CWaveFileWriter writer;
    ASSERT_EQ(writer.Open(path, CaptureWaveFormat()), S_OK);
    const int frames = static_cast<int>(48000 * seconds);
    std::vector<std::uint8_t> pcm;
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * hertz * i / 48000.0));
        for (int channel = 0; channel < 2; ++channel) {
            pcm.push_back(static_cast<std::uint8_t>(v));
            pcm.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
        }
    }
    std::uint32_t written = 0;
    ASSERT_EQ(writer.Write(static_cast<std::uint32_t>(pcm.size()), pcm.data(), &written), S_OK);
    ASSERT_EQ(writer.Close(), S_OK);
}

// Starts a program and returns its process id (0 on failure).
pid_t Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

void StopProcess(pid_t pid) {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
}

// Frequency of the left channel from the typical distance between rising
// zero crossings (a median, so a short dropout of the player does not count).
double LeftChannelHertz(const std::vector<std::uint8_t>& pcm) {
    std::vector<std::size_t> periods;
    std::size_t lastCrossing = 0;
    std::int16_t previous = 0;
    for (std::size_t i = 0; i < pcm.size() / 4; ++i) {
        const auto v = static_cast<std::int16_t>(pcm[i * 4] | (pcm[i * 4 + 1] << 8));
        if (previous < 0 && v >= 0) {
            if (lastCrossing != 0)
                periods.push_back(i - lastCrossing);
            lastCrossing = i;
        }
        previous = v;
    }
    if (periods.size() < 10)
        return 0;
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    return 48000.0 / static_cast<double>(periods[periods.size() / 2]);
}

TEST(SoundCapture, ToneIntoTheSinkLandsAsWholeBlocksOfThatFrequency) {
    ASSERT_NE(std::getenv("PULSE_SERVER"), nullptr) << "run through tests/support/with-pulse.sh";
    test::TempDir dir;
    const std::string tone = dir.File("tone.wav");
    WriteTone(tone, 440, 10);
    // A player that asks for a short latency, as a movie's sound does; once
    // it has played a while the output renders in short periods.
    const pid_t player = Spawn({"paplay", "--latency-msec=40", tone});
    ASSERT_GT(player, 0);
    std::this_thread::sleep_for(2500ms);

    const std::string path = dir.File("intro.wav");
    ASSERT_TRUE(StartSoundCapture(path));
    ASSERT_TRUE(RunSoundCapture());
    std::this_thread::sleep_for(1300ms);
    // The play thread may be the one that stops a capture.
    std::thread([] { EXPECT_TRUE(StopSoundCapture()); }).join();
    EXPECT_TRUE(StopSoundCapture());  // a second stop finds nothing to do
    ASSERT_TRUE(WaitSoundCaptureFinished(10000));
    StopProcess(player);

    const std::vector<std::uint8_t> file = test::ReadFileBytes(path);
    ASSERT_GE(file.size(), 56u);
    EXPECT_EQ(test::Le32At(file, 44), 0u) << "the file was finished";
    const std::uint32_t data = test::Le32At(file, 52);
    EXPECT_EQ(data % kCaptureBlockBytes, 0u);
    EXPECT_GE(data, 8 * kCaptureBlockBytes);
    EXPECT_LE(data, 11 * kCaptureBlockBytes);
    EXPECT_EQ(file.size(), 56u + data);
    const std::vector<std::uint8_t> pcm(file.begin() + 56, file.end());
    // One sample of period error is 4 Hz at this frequency.
    EXPECT_NEAR(LeftChannelHertz(pcm), 440.0, 5.0);
}

// Stalls the private sound server while it lives and lets it go on after.
class StalledServer {
  public:
    StalledServer() {
        const char* pid = std::getenv("MARLIN_TEST_PULSE_PID");
        pid_ = pid != nullptr ? std::atoi(pid) : 0;
        if (pid_ > 0) {
            ::kill(pid_, SIGSTOP);
        }
    }
    ~StalledServer() { Resume(); }
    bool Stalled() const { return pid_ > 0; }
    void Resume() {
        if (pid_ > 0) {
            ::kill(pid_, SIGCONT);
            pid_ = 0;
        }
    }

  private:
    pid_t pid_ = 0;
};

TEST(SoundCapture, StopReturnsWhileAStalledServerOwesSoundAndTheFileStillGetsIt) {
    ASSERT_NE(std::getenv("MARLIN_TEST_PULSE_PID"), nullptr)
        << "run through tests/support/with-pulse.sh";
    test::TempDir dir;
    const std::string tone = dir.File("tone.wav");
    WriteTone(tone, 440, 10);
    const pid_t player = Spawn({"paplay", "--latency-msec=40", tone});
    ASSERT_GT(player, 0);
    std::this_thread::sleep_for(1500ms);

    const std::string path = dir.File("stalled.wav");
    ASSERT_TRUE(StartSoundCapture(path));
    ASSERT_TRUE(RunSoundCapture());
    std::this_thread::sleep_for(1500ms);
    StalledServer server;
    ASSERT_TRUE(server.Stalled());
    std::this_thread::sleep_for(300ms);

    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(StopSoundCapture());
    const auto stopMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
            .count();
    // The capture still waits for the sound the server owes: the stop did not.
    EXPECT_FALSE(WaitSoundCaptureFinished(0)) << "the stop waited for the capture";
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(WaitSoundCaptureFinished(0));
    server.Resume();
    ASSERT_TRUE(WaitSoundCaptureFinished(10000));
    StopProcess(player);
    std::cout << "stop with a stalled server returned after " << stopMs << " ms\n";

    const std::vector<std::uint8_t> file = test::ReadFileBytes(path);
    ASSERT_GE(file.size(), 56u);
    EXPECT_EQ(test::Le32At(file, 44), 0u) << "the file was finished";
    const std::uint32_t data = test::Le32At(file, 52);
    EXPECT_EQ(data % kCaptureBlockBytes, 0u);
    EXPECT_EQ(file.size(), 56u + data);
    // 1.5 s ran before the stall: at least its whole blocks are in the file.
    EXPECT_GE(data, 11 * kCaptureBlockBytes);
    const std::vector<std::uint8_t> pcm(file.begin() + 56, file.end());
    EXPECT_NEAR(LeftChannelHertz(pcm), 440.0, 5.0);
}

TEST(SoundCapture, RefusedPathsAndAMissingServerFailQuietly) {
    test::TempDir dir;
    SoundCaptureFailure why = SoundCaptureFailure::None;
    EXPECT_FALSE(StartSoundCapture("", kDefaultMonitorSource, &why));
    EXPECT_EQ(why, SoundCaptureFailure::BadPath);
    EXPECT_FALSE(StartSoundCapture("/" + std::string(kMaxCapturePath, 'a')));
    EXPECT_FALSE(StartSoundCapture(dir.File("no/such/folder/x.wav"), kDefaultMonitorSource, &why));
    EXPECT_EQ(why, SoundCaptureFailure::FileFailed);
    // A source the server does not have: no device, no file, no thread.
    EXPECT_FALSE(StartSoundCapture(dir.File("nodevice.wav"), "no_such_output.monitor", &why));
    EXPECT_EQ(why, SoundCaptureFailure::NoSource);
    EXPECT_FALSE(fs::exists(dir.File("nodevice.wav")));

    const std::string saved = std::getenv("PULSE_SERVER") ? std::getenv("PULSE_SERVER") : "";
    ::setenv("PULSE_SERVER", ("unix:" + dir.File("no-server")).c_str(), 1);
    const std::string path = dir.File("silent.wav");
    EXPECT_FALSE(StartSoundCapture(path, kDefaultMonitorSource, &why));
    EXPECT_EQ(why, SoundCaptureFailure::NoServer);
    EXPECT_TRUE(RunSoundCapture());  // nothing prepared: no thread, recording goes on
    EXPECT_TRUE(StopSoundCapture());
    EXPECT_TRUE(StopSoundCapture());
    EXPECT_FALSE(fs::exists(path));
    if (saved.empty()) {
        ::unsetenv("PULSE_SERVER");
    } else {
        ::setenv("PULSE_SERVER", saved.c_str(), 1);
    }
}

}  // namespace
}  // namespace marlin
