// marlin-render on movies the writer makes, and the logo movie the build
// makes: what the tool writes is what the player draws.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "swf/player.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf {
namespace {

using writer::ActionList;
using writer::MovieWriter;
using writer::ShapeBuilder;

// The directory holding the built tool and the logo movie, taken from MARLIN_MODULE_DIR. It is
// empty when the variable is unset, which SetUp rejects.
std::string ModuleDir() {
    const char* dir = std::getenv("MARLIN_MODULE_DIR");
    return dir ? dir : "";
}

struct ToolRun {
    int exitCode = -1;
    std::string out;
};

// Runs the tool through the shell with stderr discarded and gathers stdout 256 bytes at a time.
// exitCode stays -1 when popen fails or the tool does not exit normally, for example when a signal
// ends it.
ToolRun RunTool(const std::string& args) {
    ToolRun r;
    const std::string command = ModuleDir() + "/marlin-render " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return r;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        r.out += buffer;
    }
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class RenderCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without the variable the tool path would be wrong for every test, so fail before running
        // any.
        ASSERT_FALSE(ModuleDir().empty());
        std::string pattern = ::testing::TempDir() + "swfcliXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

// Frames 1, 2, 3 fill the stage red, green, blue; frame 1's action jumps to
// frame 3 only when `jump` is set.
std::string ColourMovie(const std::string& path, bool jump) {
    // Each shape's rectangle, 320*20 by 240*20 twips, covers the whole 320 x 240 stage, so the
    // centre pixel shows only the current frame's colour.
    MovieWriter w(320, 240, 12);
    std::vector<std::uint16_t> ids;
    for (Rgba c : {Rgba{255, 0, 0}, Rgba{0, 255, 0}, Rgba{0, 0, 255}}) {
        ShapeBuilder b;
        b.SetStyles(b.AddFill(writer::SolidFill(c)), 0, 0).Rect(0, 0, 320 * 20, 240 * 20);
        ids.push_back(w.DefineShape(b.Build()));
    }
    w.Place(ids[0], 1);
    if (jump) {
        // Index 2 is the third frame, the blue one, as the tests below expect.
        w.Actions(ActionList().GotoFrame(2).Stop());
    }
    w.ShowFrame();
    // Each later frame swaps the character at depth 1 for the next colour.
    w.Replace(1, ids[1]);
    w.ShowFrame();
    w.Replace(1, ids[2]);
    w.ShowFrame();
    EXPECT_TRUE(w.WriteFile(path));
    return path;
}

struct Png {
    int width = 0, height = 0;
    std::array<int, 3> centre{};  // R, G, B
};

Png ReadPng(const std::string& path) {
    Png png;
    // When the PNG cannot be read, width and height stay 0 and centre stays {0, 0, 0}. The surface
    // returned is destroyed either way.
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        png.width = cairo_image_surface_get_width(s);
        png.height = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        // Reads one 32-bit pixel from the middle of the middle row. Cairo holds red in bits 16-23,
        // green in 8-15 and blue in 0-7, and these are reordered here to R, G, B.
        const auto* px = reinterpret_cast<const std::uint32_t*>(data + (png.height / 2) * stride) +
                         png.width / 2;
        png.centre = {static_cast<int>((*px >> 16) & 0xFF), static_cast<int>((*px >> 8) & 0xFF),
                      static_cast<int>(*px & 0xFF)};
    }
    cairo_surface_destroy(s);
    return png;
}

TEST_F(RenderCliTest, InfoPrintsTheHeaderNumbers) {
    const ToolRun r = RunTool("--info " + ColourMovie(Path("m.swf"), false));
    EXPECT_EQ(r.exitCode, 0);
    // The whole output is compared, so the rate must print as a bare 12.
    EXPECT_EQ(r.out, "width: 320\nheight: 240\nfps: 12\nframes: 3\n");
}

TEST_F(RenderCliTest, WritesTheChosenFrameAtTheChosenSize) {
    const std::string movie = ColourMovie(Path("m.swf"), false);
    struct Case {
        std::string args;
        int width, height;
        std::array<int, 3> colour;
    };
    // With no --frame, the first frame is written at stage size. Frame 4 of a three-frame movie
    // wraps round to red.
    const std::vector<Case> cases = {
        {"", 320, 240, {255, 0, 0}},
        {"--frame 1 --size 640x480", 640, 480, {255, 0, 0}},
        {"--frame 2 --size 64x48", 64, 48, {0, 255, 0}},
        {"--frame 3", 320, 240, {0, 0, 255}},
        {"--frame 4", 320, 240, {255, 0, 0}},  // the movie loops
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string out = Path("out.png");
        // The previous case's file is removed, so a run that writes nothing cannot pass on stale
        // output.
        std::filesystem::remove(out);
        ASSERT_EQ(RunTool(movie + " " + c.args + " -o " + out).exitCode, 0);
        const Png png = ReadPng(out);
        EXPECT_EQ(png.width, c.width);
        EXPECT_EQ(png.height, c.height);
        EXPECT_EQ(png.centre, c.colour);
    }
}

TEST_F(RenderCliTest, FrameNIsThePictureAfterItsActionsRan) {
    const std::string movie = ColourMovie(Path("jump.swf"), true);
    // With two frames asked for, -o gets a four-digit frame suffix before its extension: j.png
    // gives j-0001.png and j-0002.png.
    ASSERT_EQ(RunTool(movie + " --frame 1 --frame 2 -o " + Path("j.png")).exitCode, 0);
    // Frame 1 shows blue, because its jump and stop ran before the picture was taken.
    EXPECT_EQ(ReadPng(Path("j-0001.png")).centre, (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(ReadPng(Path("j-0002.png")).centre, (std::array<int, 3>{0, 0, 255}))
        << "the jump stopped the movie";
}

TEST_F(RenderCliTest, AllWritesEveryFrame) {
    const std::string movie = ColourMovie(Path("m.swf"), false);
    ASSERT_EQ(RunTool(movie + " --frame all --size 32x24 -o " + Path("f.png")).exitCode, 0);
    EXPECT_EQ(ReadPng(Path("f-0001.png")).centre, (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(ReadPng(Path("f-0002.png")).centre, (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(ReadPng(Path("f-0003.png")).centre, (std::array<int, 3>{0, 0, 255}));
    // The output stops at the movie's three frames.
    EXPECT_FALSE(std::filesystem::exists(Path("f-0004.png")));
}

TEST_F(RenderCliTest, BadInputGivesAnErrorAndNoPicture) {
    const std::string movie = ColourMovie(Path("m.swf"), false);
    struct Case {
        std::string args;
        int exitCode;
    };
    // Usage mistakes give exit code 2: no movie, frame 0, a size without a height, zero width, an
    // unknown option. A file that cannot be loaded gives 1.
    for (const Case& c : {Case{"", 2}, Case{movie + " --frame 0", 2}, Case{movie + " --size 10", 2},
                          Case{movie + " --size 0x10", 2}, Case{movie + " --bogus", 2},
                          Case{Path("missing.swf"), 1}, Case{"--info " + Path("missing.swf"), 1}}) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(RunTool(c.args + " -o " + Path("x.png")).exitCode, c.exitCode);
        // No failing case may leave a picture behind.
        EXPECT_FALSE(std::filesystem::exists(Path("x.png")));
    }
}

// The logo movie: a few seconds, animated, and back to its first picture
// after its last frame.
TEST(HeadSwf, IsAnAnimatedLoop) {
    // The logo movie is read from the same module directory as the tool.
    Player player;
    const LoadResult r = player.Load(ModuleDir() + "/head.swf");
    ASSERT_TRUE(r.ok()) << r.message;
    // Length in seconds is frames divided by rate, and must lie between 2 and 10.
    const double seconds = player.FrameCount() / player.FrameRate();
    EXPECT_GE(seconds, 2.0);
    EXPECT_LE(seconds, 10.0);
    const int w = 160, h = 120;
    // Draws the current frame into a fresh 160 x 120, 32-bit buffer, so pictures can be compared
    // byte for byte.
    auto draw = [&] {
        std::vector<std::uint8_t> bits(static_cast<std::size_t>(DibStride(w, 32)) * h);
        EXPECT_TRUE(player.DrawInto(bits.data(), w, h, 32));
        return bits;
    };
    const auto first = draw();
    player.StepFrame();
    EXPECT_NE(draw(), first) << "the next frame moves";
    // Steps the remaining FrameCount - 1 frames. With the step above, that makes FrameCount steps
    // in all, which wraps back to frame 0.
    for (int f = 1; f < player.FrameCount(); ++f) {
        player.StepFrame();
    }
    EXPECT_EQ(player.CurrentFrame(), 0);
    EXPECT_EQ(draw(), first) << "the loop comes back to the first picture";
}

}  // namespace
}  // namespace marlin::swf
