// The headless converter's logic without a child: its command line, the
// profile choice, and how a movie's numbers become a rendering plan.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/headless/command_line_options.h"
#include "convert/headless/frame_producer.h"
#include "convert/headless/profile_choice.h"
#include "convert/headless/progress_display.h"
#include "convert/headless/render_plan.h"
#include "convert/output_profile.h"
#include "swf/writer/swf_writer.h"

namespace marlin {
namespace {

// The argument list starts with the first option; no program name is passed.
HeadlessCommand Parse(std::vector<std::string> args) {
    return ParseHeadlessCommandLine(args);
}

// Both "--set key=value" and "--set=key=value" are accepted, and so is "--fps=30". Overrides keep
// their order. "--" ends the options, so "--b.swf" counts as a movie. The short name dvd-pal
// selects profile 3.
TEST(HeadlessCommandLineTest, ReadsEveryOption) {
    const HeadlessCommand c =
        Parse({"--profile", "dvd-pal", "--out", "videos", "--set", "frameRate=12",
               "--set=videoBitRate=900k", "--fps=30", "--length", "2.5", "--size", "640x360",
               "--jobs", "3", "--quiet", "a.swf", "--", "--b.swf"});
    ASSERT_EQ(c.action, HeadlessCommand::Action::Convert) << c.error;
    const HeadlessOptions& o = c.options;
    EXPECT_EQ(o.profile, 3);
    EXPECT_EQ(o.outputFolder, "videos");
    ASSERT_EQ(o.overrides.size(), 2u);
    EXPECT_EQ(o.overrides[0], (std::pair<std::string, std::string>{"frameRate", "12"}));
    EXPECT_EQ(o.overrides[1], (std::pair<std::string, std::string>{"videoBitRate", "900k"}));
    EXPECT_EQ(o.fps, 30);
    EXPECT_EQ(o.lengthSeconds, 2.5);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_EQ(o.jobs, 3);
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.files, (std::vector<std::string>{"a.swf", "--b.swf"}));
}

// Every case must give Action::Error with a message. Rejected are: a zero or non-integer rate or
// job count, a negative length, a size without two positive sides, an unknown profile, parameter
// or option, an empty or missing override value, and an option at the end with no value.
TEST(HeadlessCommandLineTest, RefusesWhatItCannotUse) {
    const std::vector<std::vector<std::string>> bad = {
        {},                                // no movie
        {"--profile", "10", "a.swf"},      // no such profile
        {"--profile", "divx", "a.swf"},    //
        {"--set", "bitrate=1", "a.swf"},   // no such parameter
        {"--set", "frameRate=", "a.swf"},  // empty value
        {"--set", "frameRate", "a.swf"},   // no value at all
        {"--fps", "0", "a.swf"},           //
        {"--fps", "12fps", "a.swf"},       //
        {"--length", "-1", "a.swf"},       //
        {"--size", "640", "a.swf"},        //
        {"--size", "0x480", "a.swf"},      //
        {"--jobs", "0", "a.swf"},          //
        {"--jobs", "1.5", "a.swf"},        //
        {"--frobnicate", "a.swf"},         // unknown option
        {"a.swf", "--out"},                // value missing
    };
    for (const auto& args : bad) {
        std::string joined;
        for (const auto& a : args) {
            joined += a + " ";
        }
        SCOPED_TRACE(joined);
        const HeadlessCommand c = Parse(args);
        EXPECT_EQ(c.action, HeadlessCommand::Action::Error);
        EXPECT_FALSE(c.error.empty());
    }
    // Help, version and the profile list are actions of their own. --help takes effect even after
    // a file name.
    EXPECT_EQ(Parse({"a.swf", "--help"}).action, HeadlessCommand::Action::Help);
    EXPECT_EQ(Parse({"--version"}).action, HeadlessCommand::Action::Version);
    EXPECT_EQ(Parse({"--list-profiles"}).action, HeadlessCommand::Action::ListProfiles);
}

// Profiles are found by number, 0 to 9, or by short name in any case. An empty string or "11"
// gives -1.
TEST(HeadlessProfileTest, NumbersAndShortNamesNameTheTenProfiles) {
    const char* names[] = {"mp4",   "psp",    "dvd-ntsc", "dvd-pal", "mpeg1",
                           "mpeg2", "mobile", "avi",      "3gp",     "flv"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(FindProfile(std::to_string(i)), i);
        EXPECT_EQ(FindProfile(names[i]), i);
        EXPECT_STREQ(ProfileShortName(i), names[i]);
    }
    EXPECT_EQ(FindProfile("DVD-PAL"), 3);
    EXPECT_EQ(FindProfile(""), -1);
    EXPECT_EQ(FindProfile("11"), -1);

    // SetEncoderParameter matches parameter names in any case and stores the value as typed. It
    // refuses to change the extension.
    ConversionParams p = ProfileConversionParams(3, "/out");
    EXPECT_EQ(p.frameSize, "720x576");
    EXPECT_EQ(p.extension, ".mpg");
    EXPECT_TRUE(SetEncoderParameter(p, "framesize", "352x288"));  // any case, as typed
    EXPECT_EQ(p.frameSize, "352x288");
    EXPECT_FALSE(SetEncoderParameter(p, "extension", ".avi"));
}

// The movie runs at 12 fps for 60 frames on a 550x401 stage, so its length is 60 / 12 = 5 s.
// Output frames are that length times the output rate: 30 fps gives 150, and a 2 s length at 12
// fps gives 24. Odd sides drop to even, so 401 becomes 400 and 641x481 becomes 640x480.
TEST(HeadlessPlanTest, LengthRateAndSizeFollowTheMovieUnlessGiven) {
    const MovieFacts movie{12, 60, 550, 401};
    ConversionParams mp4 = ProfileConversionParams(0, "/out");  // 320x240
    ConversionParams original = mp4;
    original.frameSize = "Original";

    struct Case {
        const char* what;
        HeadlessOptions options;
        // A reference lets cases point at mp4 or original without copying them; both must outlive
        // the array.
        const ConversionParams& params;
        double fps;
        std::int64_t frames;
        int width, height;
    };
    HeadlessOptions fps30;
    fps30.fps = 30;
    HeadlessOptions twoSeconds;
    twoSeconds.lengthSeconds = 2;
    HeadlessOptions sized;
    sized.width = 641;
    sized.height = 481;
    const Case cases[] = {
        {"defaults: the timeline once at its rate, the profile's size", {}, mp4, 12, 60, 320, 240},
        {"another rate keeps the length", fps30, mp4, 30, 150, 320, 240},
        {"a given length", twoSeconds, mp4, 12, 24, 320, 240},
        {"Original: the stage, sides made even", {}, original, 12, 60, 550, 400},
        {"a given size, made even", sized, mp4, 12, 60, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RenderPlan plan = PlanRendering(movie, c.options, c.params);
        ASSERT_TRUE(plan.ok()) << plan.error;
        EXPECT_EQ(plan.fps, c.fps);
        EXPECT_EQ(plan.frames, c.frames);
        EXPECT_EQ(plan.width, c.width);
        EXPECT_EQ(plan.height, c.height);
    }

    // A one-frame movie has no length of its own; nor has a movie without a rate.
    EXPECT_NE(PlanRendering({12, 1, 100, 100}, {}, mp4).error.find("--length"), std::string::npos);
    // With a length given, the one-frame movie plans fine. Each error names the option that
    // supplies what is missing: --length for a single frame, --fps for a zero rate.
    EXPECT_TRUE(PlanRendering({12, 1, 100, 100}, twoSeconds, mp4).ok());
    EXPECT_NE(PlanRendering({0, 10, 100, 100}, {}, mp4).error.find("--fps"), std::string::npos);
}

// MovieStepsAt(k, output rate, movie rate) gives how many movie frames have passed by output frame
// k.
TEST(HeadlessPlanTest, EveryOutputFrameShowsTheMovieAtItsTime) {
    // Equal rates: one step per frame, exactly, over a long movie.
    for (std::int64_t k = 0; k < 100000; k += 997) {
        // Equal rates must give exactly k, even at 29.97 across 100,000 frames, so rounding can
        // never slip a step.
        EXPECT_EQ(MovieStepsAt(k, 29.97, 29.97), k);
    }
    // Double rate: each movie frame twice; half rate: every other one.
    EXPECT_EQ(MovieStepsAt(5, 24, 12), 2);
    // 5 / 24 × 12 is 2.5, which becomes 2; 5 / 6 × 12 is exactly 10.
    EXPECT_EQ(MovieStepsAt(5, 6, 12), 10);
    // The sound before frame k is k / fps seconds of it, with no drift.
    EXPECT_EQ(SoundFramesBefore(1, 12), 3675);
    // Counts are 44,100 Hz sample frames: 44100 / 12 = 3675, and 3 × 44100 / 29.97 is 4414.4,
    // which becomes 4414. 299,700 frames at 29.97 fps are exactly 10,000 s, or 441,000,000
    // samples, so no drift may build up.
    EXPECT_EQ(SoundFramesBefore(3, 29.97), 4414);
    EXPECT_EQ(SoundFramesBefore(2997 * 100, 29.97), 44100LL * 10000);
}

// Time left is remaining frames over the rate: 750 at 250 fps shows 0:03. Five frames at 100 fps
// shows 0:01, so parts of a second round up. A rate of 0 shows -:--. The ten-cell bar is half
// filled at 50%.
TEST(HeadlessProgressTest, LinesShowPercentRateAndTimeLeft) {
    EXPECT_EQ(ProgressDisplay::PlainLine("a.swf", 750, 1500, 250),
              "a.swf: 50% (750/1500 frames, 250 fps, 0:03 left)");
    EXPECT_EQ(ProgressDisplay::BarLine("a.swf", 5, 10, 100, 10),
              "a.swf                    [#####.....]  50%    100 fps  0:01 left");
    EXPECT_EQ(ProgressDisplay::PlainLine("a.swf", 1, 10, 0),
              "a.swf: 10% (1/10 frames, 0 fps, -:-- left)");
}

// Several drawing threads, each with a player of its own, hand over the same
// pictures in the same order as one thread does.
TEST(HeadlessFramesTest, AnyNumberOfDrawingThreadsGivesTheSameFrames) {
    // A 64x48, 10 fps movie of 30 frames; the red square shifts on every frame after the first.
    swf::writer::MovieWriter w(64, 48, 10);
    swf::writer::ShapeBuilder box;
    box.SetStyles(box.AddFill(swf::writer::SolidFill({200, 40, 40, 255})), 0, 0)
        .Rect(0, 0, 300, 300);
    const std::uint16_t id = w.DefineShape(box.Build());
    w.Place(id, 1);
    w.ShowFrame();
    for (int f = 1; f < 30; ++f) {
        swf::Matrix m;
        m.tx = f * 35;
        m.ty = f * 20;
        w.Move(1, m);
        w.ShowFrame();
    }
    const std::string movie =
        (std::filesystem::temp_directory_path() / "headless-frames-test.swf").string();
    ASSERT_TRUE(w.WriteFile(movie));
    RenderPlan plan;
    // 70 frames at 25 fps cover 2.8 s, which is 28 of the movie's 30 frames.
    plan.fps = 25;  // 2.5 output frames per movie frame: some repeat, none is skipped
    plan.frames = 70;
    plan.width = 64;
    plan.height = 48;
    // Frames are asked for in order and released once copied. A failed Start or a null picture
    // ends the loop early, and the size and equality checks then catch it.
    auto framesWith = [&](int threads) {
        FrameProducer producer(plan, 10, threads);
        std::vector<std::vector<std::uint8_t>> frames;
        if (!producer.Start(movie, 0)) {
            return frames;
        }
        for (std::int64_t k = 0; k < plan.frames; ++k) {
            const std::vector<std::uint8_t>* picture = producer.WaitFrame(k);
            if (picture == nullptr) {
                break;
            }
            frames.push_back(*picture);
            producer.Release(k);
        }
        return frames;
    };
    const auto one = framesWith(1);
    ASSERT_EQ(one.size(), 70u);
    EXPECT_NE(one.front(), one.back()) << "the movie moves";
    // Each thread count must hand back byte-identical pictures in the same order as the one-thread
    // run.
    for (int threads : {2, 3, 5}) {
        EXPECT_EQ(framesWith(threads), one) << threads << " threads";
    }
    // A missing movie makes Start itself fail before any frame is awaited.
    FrameProducer broken(plan, 10, 2);
    EXPECT_FALSE(broken.Start(movie + ".missing", 0));
    std::remove(movie.c_str());
}

}  // namespace
}  // namespace marlin
