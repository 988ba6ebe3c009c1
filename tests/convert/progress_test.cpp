// Reading progress from the encoder's status text, and what the progress
// display and the outcome make of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "convert/conversion_outcome.h"
#include "convert/progress_parse.h"

namespace marlin {
namespace {

// Both "time=3.00" and "time=00:01:05.20" are read, and the fraction is dropped: 1*60+5 gives 65,
// 5*60+7 gives 307 and 01:00:00.99 gives 3600. A time that comes to zero seconds, a negative time,
// N/A or no time field gives no value. A field cut off at the end of the chunk is skipped, and the
// last complete field before it counts.
TEST(ProgressParseTest, ReadsWholeSecondsOfTheTimeField) {
    struct Case {
        std::string chunk;
        std::optional<std::int64_t> seconds;
    };
    // The summary line has no time field; the case that puts it after a status line and a "\r"
    // shows that the earlier time of 12 is still read.
    const std::string summary =
        "video:120kB audio:30kB global headers:0kB muxing overhead 1.2%\r\n";
    const std::vector<Case> cases = {
        {"frame= 75 fps= 30 q=2.0 size= 256kB time=3.00 bitrate= 699.1kbits/s", 3},
        {"frame= 75 fps= 30 q=2.0 size= 256kB time=00:01:05.20 bitrate= 699.1kbits/s", 65},
        {"size= 1kB time=01:00:00.99 bitrate=1k", 3600},
        {"time=05:07.5 x", 307},
        {summary, std::nullopt},
        {"frame= 300 time=12.00 bitrate= 1k\r" + summary, 12},
        {"time=00:00:00.52 bitrate=", std::nullopt},  // under one second
        {"time=N/A bitrate=N/A", std::nullopt},
        {"size= 0kB time=-577014:32:22.77 bitrate=", std::nullopt},
        {"frame= 1 time=00:00:0", std::nullopt},  // continues in the next chunk
        {"time=2.00 x time=00:00:0", 2},          // then the last complete field counts
        {"Stream mapping: Stream #0:0 -> #0:0 (mjpeg -> mpeg4)", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseProgressSeconds(c.chunk), c.seconds) << c.chunk;
    }
}

// The cases fit seconds*1000*168/durationMs, truncated and capped at 168 pixels: 1 s of 3000 ms
// gives 56 pixels and 33 percent. 90 s of 60 s is capped at 168 and 100, and a duration of zero or
// less shows as full. 20000 s against 40000000 ms needs 20000*1000*168 = 3.36e9, which is beyond
// 32 bits.
TEST(ProgressDisplayTest, BarAndPercentUseWideArithmetic) {
    struct Case {
        std::int64_t seconds;
        std::int64_t durationMs;
        int pixels;
        int percent;
    };
    const std::vector<Case>
        cases =
            {
                {30, 60000, 84, 50},       {90, 60000, 168, 100}, {1, 3000, 56, 33},
                {0, 60000, 0, 0},          {5, 0, 168, 100},      {5, -10, 168, 100},
                {20000, 40000000, 84, 50},  // beyond what 32-bit products hold
            };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressBarPixels(c.seconds, c.durationMs), c.pixels) << c.seconds;
        EXPECT_EQ(ProgressPercent(c.seconds, c.durationMs), c.percent) << c.seconds;
    }
}

// Cancelling wins over any exit. Success needs a normal exit with code 0 and written output; every
// other combination fails, including a clean exit with nothing written.
TEST(ConversionOutcomeTest, ExitStatusDecides) {
    using K = ChildExit::Kind;
    struct Case {
        bool cancelled;
        ChildExit exit;
        bool written;
        ConversionOutcome outcome;
    };
    const std::vector<Case> cases = {
        {true, {K::Exited, 0}, true, ConversionOutcome::Cancelled},
        {true, {K::KilledByUs, 0}, true, ConversionOutcome::Cancelled},
        {false, {K::Exited, 0}, true, ConversionOutcome::Succeeded},
        {false, {K::Exited, 0}, false, ConversionOutcome::Failed},
        {false, {K::Exited, 1}, true, ConversionOutcome::Failed},
        {false, {K::CouldNotStart, 0}, false, ConversionOutcome::Failed},
        {false, {K::Crashed, 11}, true, ConversionOutcome::Failed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecideOutcome(c.cancelled, c.exit, c.written), c.outcome);
    }
}

TEST(ConversionOutcomeTest, Mp43CodesGoOnlyIntoAviLayouts) {
    // Only the codec name "msmpeg4" together with an ".avi" extension, in any case, asks for the
    // rewrite; "msmpeg4v2" does not.
    EXPECT_TRUE(NeedsMp43Fixup("msmpeg4", "/out/a.avi"));
    EXPECT_TRUE(NeedsMp43Fixup("msmpeg4", "/out/a.AVI"));
    EXPECT_FALSE(NeedsMp43Fixup("msmpeg4", "/out/a.mp4"));
    EXPECT_FALSE(NeedsMp43Fixup("msmpeg4v2", "/out/a.avi"));

    // The process id in the name keeps concurrent test runs from sharing the file.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("marlin-mp43-" + std::to_string(::getpid()) + ".avi");
    // A zero-filled, AVI-shaped buffer. The stream header sits at 100, its type at 108 and its
    // handler code at 112 (100+8+4). The stream format sits at 164, and its bitmap compression
    // code is at 188 (164+8+16).
    std::string bytes(240, '\0');
    auto put = [&](std::size_t at, const char* fourcc) { bytes.replace(at, 4, fourcc); };
    put(0, "RIFF");
    put(8, "AVI ");
    put(100, "strh");
    put(108, "vids");
    put(112, "DIV3");
    put(164, "strf");
    put(188, "DIV3");
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // WriteMp43Codes opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_TRUE(WriteMp43Codes(path.string()));
    std::ifstream in(path, std::ios::binary);
    std::string after((std::istreambuf_iterator<char>(in)), {});
    // Only the two DIV3 codes may change; every other byte must come back as written.
    std::string expected = bytes;
    expected.replace(112, 4, "MP43");
    expected.replace(188, 4, "MP43");
    EXPECT_EQ(after, expected);

    // Another layout is left alone.
    std::string other(240, 'z');
    // A file without the RIFF/AVI layout makes WriteMp43Codes return false and leaves the bytes as
    // they were.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << other;
    EXPECT_FALSE(WriteMp43Codes(path.string()));
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), other);
    std::filesystem::remove(path);
    // The file is gone at this point, and a missing file also gives false.
    EXPECT_FALSE(WriteMp43Codes(path.string()));
}

}  // namespace
}  // namespace marlin
