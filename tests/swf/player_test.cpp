// The player as the rest of the program uses it: loading by path, time-based
// and frame-by-frame playback, and pictures drawn into a bottom-up DIB.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "swf/player.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf {
namespace {

using writer::ActionList;
using writer::Compression;
using writer::MovieWriter;
using writer::ShapeBuilder;

class SwfPlayerTest : public ::testing::Test {
  protected:
    // mkdtemp replaces the XXXXXX in pattern in place, giving each test a fresh directory of its
    // own. TearDown deletes it with everything inside.
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "swfplayerXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Writes the movie under dir_ with the chosen compression and returns its path. A failed write
    // is recorded with EXPECT, and the path is returned either way.
    std::string Write(const MovieWriter& w, const std::string& name,
                      Compression c = Compression::None) {
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(w.WriteFile(path, c));
        return path;
    }

    std::filesystem::path dir_;
};

// A 100 x 100 stage on blue whose top half is red; `frames` frames.
MovieWriter HalfRedMovie(double fps, int frames) {
    // Coordinates are in twips, twenty per pixel. The 2000 by 1000 rectangle covers the full
    // 100-pixel width and the top 50 pixels.
    MovieWriter w(100, 100, fps);
    w.Background({0, 0, 255});
    ShapeBuilder b;
    b.SetStyles(b.AddFill(writer::SolidFill({255, 0, 0})), 0, 0).Rect(0, 0, 2000, 1000);
    const auto id = w.DefineShape(b.Build());
    // The shape is placed once at depth 1, and each ShowFrame adds a frame that still shows it, so
    // every frame draws the same picture.
    w.Place(id, 1);
    for (int i = 0; i < frames; ++i) {
        w.ShowFrame();
    }
    return w;
}

// Pixel (x, y) counted from the top of the picture, as B, G, R.
std::array<int, 3> PixelAt(const std::vector<std::uint8_t>& bits, int width, int height, int bpp,
                           int x, int y) {
    // DIB rows are stored bottom-up, so picture row y is buffer row height - 1 - y. Each row is
    // DibStride bytes, and each pixel takes bpp / 8 bytes: x = 15 at 24 bits sits 45 bytes into
    // its row.
    const int row = height - 1 - y;
    const std::size_t at = static_cast<std::size_t>(row) * DibStride(width, bpp) +
                           static_cast<std::size_t>(x) * bpp / 8;
    return {bits[at], bits[at + 1], bits[at + 2]};
}

TEST_F(SwfPlayerTest, LoadsByPathAndStartsAtTheFirstFramePlaying) {
    // The movie must load, with the same header numbers, under every compression.
    for (Compression c : {Compression::None, Compression::Zlib, Compression::Lzma}) {
        Player player;
        const LoadResult r = player.Load(Write(HalfRedMovie(12, 5), "movie.swf", c));
        ASSERT_TRUE(r.ok()) << r.message;
        EXPECT_TRUE(player.HasMovie());
        EXPECT_TRUE(player.IsPlaying());
        EXPECT_EQ(player.CurrentFrame(), 0);
        EXPECT_EQ(player.FrameCount(), 5);
        EXPECT_DOUBLE_EQ(player.FrameRate(), 12);
        EXPECT_EQ(player.StageWidth(), 100);
        EXPECT_EQ(player.StageHeight(), 100);
    }
}

TEST_F(SwfPlayerTest, MissingOrBrokenFilesLeaveAnEmptyPicture) {
    const std::string broken = (dir_ / "broken.swf").string();
    // A compressed signature followed by a body that will not inflate must fail as
    // DecompressError.
    std::ofstream(broken) << "CWS\x0a garbage that is not zlib";
    struct Case {
        std::string path;
        LoadStatus status;
    };
    for (const Case& c : {Case{(dir_ / "missing.swf").string(), LoadStatus::FileNotFound},
                          Case{broken, LoadStatus::DecompressError}}) {
        Player player;
        // Loading a good movie first shows that a failed Load drops the movie already held.
        ASSERT_TRUE(player.Load(Write(HalfRedMovie(12, 1), "good.swf")).ok());
        const LoadResult r = player.Load(c.path);
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_FALSE(player.HasMovie());
        EXPECT_EQ(player.FrameCount(), 0);
        EXPECT_EQ(player.AdvanceMs(1000), 0);
        // The buffer starts at 0x55, so the zero count below proves DrawInto wrote every byte, row
        // padding included.
        std::vector<std::uint8_t> bits(DibStride(8, 32) * 8, 0x55);
        EXPECT_TRUE(player.DrawInto(bits.data(), 8, 8, 32));
        EXPECT_EQ(std::count(bits.begin(), bits.end(), 0), static_cast<long>(bits.size()));
    }
}

TEST_F(SwfPlayerTest, AdvancesByElapsedTimeAtTheMoviesRate) {
    Player player;
    ASSERT_TRUE(player.Load(Write(HalfRedMovie(10, 20), "movie.swf")).ok());
    // At 10 fps a frame lasts 100 ms. 250 ms gives 2 frames and keeps 50 ms, which the next 50 ms
    // completes into a third.
    EXPECT_EQ(player.AdvanceMs(250), 2);
    EXPECT_EQ(player.CurrentFrame(), 2);
    EXPECT_EQ(player.AdvanceMs(50), 1) << "the 50 ms left over count";
    EXPECT_EQ(player.CurrentFrame(), 3);
    // Negative elapsed time advances nothing.
    EXPECT_EQ(player.AdvanceMs(-100), 0);
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.AdvanceMs(300), 3) << "time still passes for sprites";
    EXPECT_EQ(player.CurrentFrame(), 3) << "but the main timeline holds";
    player.Play();
    player.StepFrame();
    EXPECT_EQ(player.CurrentFrame(), 4);
    player.GotoFrame(1);
    EXPECT_EQ(player.CurrentFrame(), 1);
    // 1e12 ms at 100 ms a frame would be ten billion frames, but the count returned is capped at
    // 1000.
    EXPECT_EQ(player.AdvanceMs(1e12), 1000) << "a long stall is not replayed";
}

TEST_F(SwfPlayerTest, RateZeroNeverAdvances) {
    Player player;
    ASSERT_TRUE(player.Load(Write(HalfRedMovie(0, 3), "still.swf")).ok());
    EXPECT_EQ(player.AdvanceMs(1e9), 0);
    EXPECT_EQ(player.CurrentFrame(), 0);
    player.StepFrame();
    EXPECT_EQ(player.CurrentFrame(), 1) << "stepping still works";
}

TEST_F(SwfPlayerTest, StopActionHoldsPlayback) {
    MovieWriter w = HalfRedMovie(10, 2);
    // The Stop lands on the third frame, index 2. Without it, a second of play would be ten frames
    // and would carry playback past that frame.
    w.Actions(ActionList().Stop());
    w.ShowFrame();
    w.ShowFrame();
    Player player;
    ASSERT_TRUE(player.Load(Write(w, "stop.swf")).ok());
    player.AdvanceMs(1000);
    EXPECT_EQ(player.CurrentFrame(), 2);
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(SwfPlayerTest, DrawsBottomUpRowsInBothDepths) {
    Player player;
    ASSERT_TRUE(player.Load(Write(HalfRedMovie(12, 1), "movie.swf")).ok());
    // 30 x 20 at 24 bits has padded rows (90 -> 92 bytes); 200 x 100 shows
    // the square stage centred with blue bars on both sides.
    struct Case {
        int width, height, bpp;
    };
    // 31 x 31 at 32 bits tests an odd size whose rows need no padding, since 31 * 4 = 124 is a
    // multiple of 4.
    for (const Case& c :
         {Case{30, 30, 24}, Case{31, 31, 32}, Case{200, 100, 24}, Case{200, 100, 32}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "@" +
                     std::to_string(c.bpp));
        std::vector<std::uint8_t> bits(static_cast<std::size_t>(DibStride(c.width, c.bpp)) *
                                       c.height);
        ASSERT_TRUE(player.DrawInto(bits.data(), c.width, c.height, c.bpp));
        const int cx = c.width / 2;
        // The expected triples are in B, G, R order, so {0, 0, 255} is red and {255, 0, 0} is
        // blue. height / 5 falls in the top half and height * 4 / 5 in the bottom: rows 6 and 24
        // for a 30-row picture.
        EXPECT_EQ(PixelAt(bits, c.width, c.height, c.bpp, cx, c.height / 5),
                  (std::array<int, 3>{0, 0, 255}))
            << "top half red";
        EXPECT_EQ(PixelAt(bits, c.width, c.height, c.bpp, cx, c.height * 4 / 5),
                  (std::array<int, 3>{255, 0, 0}))
            << "bottom half the blue background";
        if (c.width == 200) {
            // (10, 10) lies in the left bar. The square stage scaled into 200 x 100 fills only the
            // middle 100 columns, leaving 50 on each side.
            EXPECT_EQ(PixelAt(bits, c.width, c.height, c.bpp, 10, 10),
                      (std::array<int, 3>{255, 0, 0}))
                << "letterbox bar";
        }
    }
    // 30 pixels at 3 bytes make 90 bytes, rounded up to the next multiple of 4, which is 92.
    EXPECT_EQ(DibStride(30, 24), 92);
}

TEST_F(SwfPlayerTest, DrawRefusesBadArguments) {
    Player player;
    ASSERT_TRUE(player.Load(Write(HalfRedMovie(12, 1), "movie.swf")).ok());
    std::vector<std::uint8_t> bits(64 * 64 * 4);
    // Each refused call has one bad argument: no buffer, zero width, negative height, 16 bits per
    // pixel, or a width of 100000.
    EXPECT_FALSE(player.DrawInto(nullptr, 8, 8, 32));
    EXPECT_FALSE(player.DrawInto(bits.data(), 0, 8, 32));
    EXPECT_FALSE(player.DrawInto(bits.data(), 8, -1, 32));
    EXPECT_FALSE(player.DrawInto(bits.data(), 8, 8, 16));
    EXPECT_FALSE(player.DrawInto(bits.data(), 100000, 8, 32));
    EXPECT_TRUE(player.DrawInto(bits.data(), 8, 8, 32));
}

}  // namespace
}  // namespace marlin::swf
