// The movie's own sound in a recording, against the private sound server of
// tests/support/with-pulse.sh: the player plays it live, the capture records
// it, and the tone starts in the WAV where the picture changes in the AVI.
// With the virtual device on the same holds and the default output stays.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <thread>

#include "record/fourcc.h"
#include "record/recording_session.h"
#include "record/sound_server.h"
#include "record/sound_source.h"
#include "swf/writer/sound_encoder.h"
#include "swf/writer/swf_writer.h"
#include "tests/record/test_media.h"

namespace marlin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kFps = 15;
constexpr int kToneFrame = 45;  // the picture turns white and the tone starts here
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A dark stage that turns white at kToneFrame, when its 440 Hz stream
// (44,100 Hz PCM, one block per frame) leaves silence.
bool WriteToneMovie(const std::string& path) {
    using namespace swf;
    writer::MovieWriter movie(kWidth, kHeight, kFps);
    movie.Background({0, 0, 0, 255});
    writer::ShapeBuilder box;
    box.SetStyles(box.AddFill(writer::SolidFill({255, 255, 255, 255})), 0, 0)
        .Rect(0, 0, kWidth * 20, kHeight * 20);
    const std::uint16_t white = movie.DefineShape(box.Build());
    SoundStream stream;
    stream.stream.coding = static_cast<std::uint8_t>(SoundCoding::LittleEndianPcm);
    stream.stream.rateCode = 3;
    stream.playback = stream.stream;
    stream.samplesPerBlock = 44100 / kFps;
    movie.StreamHeadTag(stream);
    for (int f = 0; f < 90; ++f) {
        std::vector<std::int16_t> samples(stream.samplesPerBlock, 0);
        for (int i = 0; f >= kToneFrame && i < stream.samplesPerBlock; ++i) {
            const double t = (f * stream.samplesPerBlock + i) / 44100.0;
            samples[i] =
                static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * 440 * t));
        }
        SoundStreamBlock block;
        block.data = writer::EncodePcm16(samples);
        movie.StreamBlockTag(block, stream);
        if (f == kToneFrame) {
            movie.Place(white, 1);
        }
        movie.ShowFrame();
    }
    return movie.WriteFile(path);
}

// The left channel of a 16-bit stereo WAV's data chunk.
std::vector<std::int16_t> WavLeft(const std::vector<std::uint8_t>& wav) {
    std::vector<std::int16_t> left;
    for (std::size_t at = 12; at + 8 <= wav.size();) {
        const std::uint32_t size = test::Le32At(wav, at + 4);
        if (std::memcmp(wav.data() + at, "data", 4) == 0) {
            for (std::size_t i = at + 8; i + 4 <= wav.size() && i < at + 8 + size; i += 4) {
                left.push_back(static_cast<std::int16_t>(wav[i] | (wav[i + 1] << 8)));
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return left;
}

class MovieSoundTest : public testing::TestWithParam<bool> {};

TEST_P(MovieSoundTest, RecordedToneLinesUpWithThePictures) {
    const bool virtualSound = GetParam();
    std::unique_ptr<SoundServer> server = ConnectSoundServer();
    ASSERT_TRUE(server) << "no sound server: run under tests/support/with-pulse.sh";
    const std::string defaultSink = server->DefaultSink();
    if (virtualSound) {
        // As the main window does at start when the setting is on.
        ASSERT_EQ(EnsureVirtualDevice(server.get()), 0);
    }

    test::TempDir dir;
    fs::create_directories(dir.path() / "work");
    ASSERT_TRUE(WriteToneMovie(dir.File("tone.swf")));
    RecordSettings settings;
    settings.framesPerSecond = kFps;
    settings.quality = 80;
    settings.compressorFourcc = MakeFourcc("MJPG");
    settings.useVirtualSound = virtualSound;
    RecordingSession session(dir.File("work") + "/", nullptr, settings, [] { return 0; });
    session.StartPlayback(MovieToPlay{dir.path().string() + "/", "tone", kWidth, kHeight,
                                      ViewRectangle{0, 0, kWidth, kHeight}});
    // The recording starts after the output has woken up, as a user's would.
    std::this_thread::sleep_for(1500ms);
    session.StartRecording();
    std::this_thread::sleep_for(3000ms);
    session.StopRecording();
    ASSERT_TRUE(session.WaitReleased(5000));
    ASSERT_TRUE(session.WaitSoundFinished(10000));

    EXPECT_EQ(server->DefaultSink(), defaultSink) << "the default output was changed";
    if (virtualSound) {
        EXPECT_TRUE(server->HasSink(kVirtualSoundDevice));
    }

    // The picture: the first AVI frame that is mostly white.
    const std::string gray = test::RunAndRead("ffmpeg -v error -i '" + session.AviPath() +
                                              "' -f rawvideo -pix_fmt gray -");
    const std::size_t frameBytes =
        static_cast<std::size_t>(std::stoi(test::ProbeStream(session.AviPath(), "width"))) *
        std::stoi(test::ProbeStream(session.AviPath(), "height"));
    int whiteFrame = -1;
    for (std::size_t f = 0; (f + 1) * frameBytes <= gray.size(); ++f) {
        double sum = 0;
        for (std::size_t i = 0; i < frameBytes; ++i) {
            sum += static_cast<std::uint8_t>(gray[f * frameBytes + i]);
        }
        if (sum / frameBytes > 128) {
            whiteFrame = static_cast<int>(f);
            break;
        }
    }
    ASSERT_GT(whiteFrame, 0) << "the picture never turned white after the first frame";

    // The sound: where the tone starts, and that it is 440 Hz.
    const std::vector<std::int16_t> left = WavLeft(test::ReadFileBytes(session.WavPath()));
    const auto loud =
        std::find_if(left.begin(), left.end(), [](std::int16_t v) { return std::abs(v) > 3000; });
    ASSERT_NE(loud, left.end()) << "the WAV holds no tone";
    const std::size_t onset = static_cast<std::size_t>(loud - left.begin());
    const double onsetFrames = onset / 48000.0 * kFps;
    EXPECT_NEAR(onsetFrames, whiteFrame, 2.0)
        << "tone at " << onset << " of 48 kHz, picture at frame " << whiteFrame;
    ASSERT_GE(left.size(), onset + 24000);
    int crossings = 0;
    for (std::size_t i = onset + 1; i < onset + 24000; ++i) {
        crossings += (left[i - 1] < 0) != (left[i] < 0);
    }
    EXPECT_NEAR(crossings, 440, 12) << "zero crossings in half a second";
}

INSTANTIATE_TEST_SUITE_P(Output, MovieSoundTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "VirtualDevice" : "DefaultOutput";
                         });

}  // namespace
}  // namespace marlin
