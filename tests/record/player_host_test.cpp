#include "record/player_host.h"

#include <gtest/gtest.h>

#include "record/avi_movie_writer.h"
#include "record/fourcc.h"
#include "record/frame_grabber.h"
#include "record/frame_pacer.h"
#include "tests/record/test_media.h"
#include "tests/record/test_movies.h"

namespace marlin {
namespace {

TEST(ComputePlayerRect, ScalesClampsRaisesAndCentres) {
    struct Case {
        ViewRectangle view;
        int stageWidth, stageHeight;
        PlayerRect expected;
    };
    const Case cases[] = {
        // The stage is taller than the view: height less 4, width by the aspect.
        {{10, 20, 510, 320}, 550, 400, {10 + 46, 20 + 0, 408, 300}},
        // The scaled width does not fit: clamped to the view, then raised.
        {{0, 0, 400, 300}, 550, 400, {-2, 0, 404, 300}},
        // A small stage keeps its size, raised to the next multiple of 4.
        {{0, 0, 800, 600}, 320, 240, {238, 178, 324, 244}},
        // No stage size (unreadable header): the view's own size.
        {{0, 0, 400, 300}, 0, 0, {-2, -2, 404, 304}},
        {{0, 0, 400, 300}, 550, 0, {-2, -2, 404, 304}},
        // A view with no room still gives the smallest window.
        {{0, 0, 0, 0}, 550, 400, {-2, -2, 4, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComputePlayerRect(c.view, c.stageWidth, c.stageHeight), c.expected)
            << c.stageWidth << "x" << c.stageHeight << " in " << c.view.Width() << "x"
            << c.view.Height();
    }
}

TEST(FramePacer, FramesFollowTheWallClockAt15Fps) {
    FramePacer pacer(1000 / 15);
    ASSERT_EQ(pacer.PeriodMs(), 66);
    const struct {
        std::int64_t tick;
        std::int64_t total;
    } ticks[] = {{1000, 1}, {1066, 1}, {1140, 3}, {1200, 4}, {1201, 4}, {1500, 8}};
    for (const auto& t : ticks) {
        pacer.FramesForTick(t.tick);
        EXPECT_EQ(pacer.FramesWritten(), t.total) << "tick at " << t.tick - 1000;
        EXPECT_EQ(pacer.RecordedMs(), t.tick - 1000);
    }
}

TEST(FrameGrabber, BufferIsABottomUpDibOfTheWindowSize) {
    FrameGrabber grabber;
    ASSERT_TRUE(grabber.Prepare(404, 300, 32));
    EXPECT_EQ(grabber.ImageSize(), 484800u);
    ASSERT_TRUE(grabber.Prepare(324, 244, 24));
    EXPECT_EQ(grabber.ImageSize(), 237168u);
    EXPECT_FALSE(grabber.Prepare(0, 244, 24));
    EXPECT_FALSE(grabber.Prepare(324, 244, 8));
}

TEST(PlayerHost, PlayWindowDrawsTheMovieIntoTheGrabber) {
    test::TempDir dir;
    const std::string path = dir.File("box.swf");
    ASSERT_TRUE(test::WriteMovingShapesMovie(path, 320, 240, 15, 5));
    const PlayerRect rect = ComputePlayerRect({0, 0, 800, 600}, 320, 240);
    auto window = CreatePlayer(path, rect);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->player->HasMovie());
    EXPECT_TRUE(window->player->IsPlaying());
    FrameGrabber grabber;
    ASSERT_TRUE(grabber.Prepare(rect.width, rect.height));
    ASSERT_TRUE(grabber.Grab(*window->player));
    // The top-left corner (the last row of a bottom-up DIB) shows the
    // dark blue stage: blue, green, red.
    const std::uint8_t* topLeft =
        grabber.Bits() +
        static_cast<std::size_t>(swf::DibStride(rect.width, 32)) * (rect.height - 1);
    EXPECT_NEAR(topLeft[0], 90, 3);
    EXPECT_NEAR(topLeft[1], 30, 3);
    EXPECT_NEAR(topLeft[2], 20, 3);

    EXPECT_EQ(CreatePlayer(path, PlayerRect{0, 0, 0, 10}), nullptr);
    // A file that does not load still gives a window with an empty picture.
    auto empty = CreatePlayer(dir.File("missing.swf"), rect);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->player->HasMovie());
}

TEST(PlayerHost, GrabbedPictureIsTheFirstFrameOfTheRecording) {
    test::TempDir dir;
    const std::string movie = dir.File("shapes.swf");
    ASSERT_TRUE(test::WriteMovingShapesMovie(movie, 320, 240, 15, 5, 6));
    const PlayerRect rect = ComputePlayerRect({0, 0, 800, 600}, 320, 240);
    auto window = CreatePlayer(movie, rect);
    ASSERT_NE(window, nullptr);
    FrameGrabber grabber;
    ASSERT_TRUE(grabber.Prepare(rect.width, rect.height));
    ASSERT_TRUE(grabber.Grab(*window->player));
    const std::vector<std::uint8_t> grabbed(grabber.Bits(), grabber.Bits() + grabber.ImageSize());
    const std::string avi = dir.File("shapes.avi");
    {
        CAviMovieWriter writer(avi, MakeFourcc("XVID"), 80, 15);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(writer.AppendFrame(rect.width, rect.height, grabber.Bits(), grabber.Depth()),
                      S_OK);
            window->player->StepFrame();
            ASSERT_TRUE(grabber.Grab(*window->player));
        }
    }
    // Decoded by the real decoder, the picture differs only by what the
    // codec loses at its edges.
    const auto decoded = test::DecodeFrameBgr24(avi, 0);
    const double first = test::MeanDifference(grabbed, 32, decoded, rect.width, rect.height);
    EXPECT_LT(first, 4.0);
    // A later picture of the moving shapes is told apart by the same measure.
    const std::vector<std::uint8_t> later(grabber.Bits(), grabber.Bits() + grabber.ImageSize());
    EXPECT_GT(test::MeanDifference(later, 32, decoded, rect.width, rect.height), 2 * first)
        << "first " << first;
}

TEST(PlayerHost, LogoMovieComesFromTheModuleFolder) {
    test::TempDir dir;
    ASSERT_TRUE(test::WriteMovingShapesMovie(dir.File("head.swf"), 200, 100, 12, 3));
    LogoPlayer logo(dir.path().string() + "/", {0, 0, 300, 200});
    EXPECT_EQ(logo.MoviePath(), dir.File("head.swf"));
    EXPECT_EQ(logo.Player(), nullptr);
    EXPECT_EQ(logo.ShowLogoMovie(true), 0);
    ASSERT_NE(logo.Player(), nullptr);
    EXPECT_TRUE(logo.Player()->HasMovie());
    EXPECT_TRUE(logo.Player()->IsPlaying());
    EXPECT_EQ(logo.Rect(), (PlayerRect{0, 0, 300, 200}));
    EXPECT_EQ(logo.ShowLogoMovie(false), 0);
    EXPECT_FALSE(logo.IsShown());
    EXPECT_FALSE(logo.Player()->IsPlaying());

    LogoPlayer missing(dir.File("elsewhere"), {0, 0, 300, 200});
    EXPECT_EQ(missing.ShowLogoMovie(true), 0);  // a missing logo only leaves the view empty
    EXPECT_FALSE(missing.Player()->HasMovie());
    LogoPlayer noView(dir.path().string(), {0, 0, 0, 0});
    EXPECT_EQ(noView.ShowLogoMovie(true), -1);
}

}  // namespace
}  // namespace marlin
