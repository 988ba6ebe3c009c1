// Movie clips as scripts use them: drawing into a clip, masking one clip
// by another, and the clip methods' answers, run through the timeline on
// movies the writer builds and drawn by the real renderer.
#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "swf/parser.h"
#include "swf/render/cairo_renderer.h"
#include "swf/timeline_runner.h"
#include "swf/writer/script_builder.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf {
namespace {

using writer::MovieWriter;
using writer::ScriptBuilder;
using Pushed = ScriptBuilder::Pushed;
using namespace writer::op;

// target.method(args...), its result dropped.
void Call(ScriptBuilder& s, const std::string& target, const std::string& method,
          const std::vector<Pushed>& args) {
    // The method's result is popped so the stack stays empty between calls.
    s.CallMethod(target, method, args).Op(kPop);
}

// target.method(args...) traced.
void TraceCall(ScriptBuilder& s, const std::string& target, const std::string& method,
               const std::vector<Pushed>& args) {
    s.CallMethod(target, method, args).Op(kTrace);
}

void TraceMember(ScriptBuilder& s, const std::string& target, const std::string& member) {
    s.GetVariable(target).Push({member}).Op(kGetMember).Op(kTrace);
}

// A filled square drawn into `clip` with the drawing methods.
void Square(ScriptBuilder& s, const std::string& clip, double color, double x, double y,
            double side) {
    // Only three lineTo calls are made; endFill closes the fourth side back to the start.
    Call(s, clip, "beginFill", {color});
    Call(s, clip, "moveTo", {x, y});
    Call(s, clip, "lineTo", {x + side, y});
    Call(s, clip, "lineTo", {x + side, y + side});
    Call(s, clip, "lineTo", {x, y + side});
    Call(s, clip, "endFill", {});
}

// Keeps the parsed movie alive alongside the runner that plays it and the lines it traced.
struct Played {
    std::shared_ptr<const Movie> movie;
    std::unique_ptr<TimelineRunner> runner;
    std::vector<std::string> lines;
};

std::unique_ptr<Played> Play(const ScriptBuilder& script, int version = 7) {
    MovieWriter w(100, 100, 12, version);
    w.Actions(script.ToActionList());
    w.ShowFrame();
    const auto bytes = w.Finish();
    ParseOutcome out = ParseMovie(bytes.data(), bytes.size());
    EXPECT_TRUE(out.result.ok()) << out.result.message;
    auto played = std::make_unique<Played>();
    played->movie = out.movie;
    // The lambda holds a raw pointer into the heap object, so it stays valid when the unique_ptr
    // is moved out of Play.
    Played* p = played.get();
    // The tests read lines right after Play without calling Tick, so building the runner already
    // plays the first frame's script.
    played->runner = std::make_unique<TimelineRunner>(
        out.movie, [p](const std::string& line) { p->lines.push_back(line); });
    return played;
}

// The stage drawn at one pixel per stage pixel; colours as 0xRRGGBB.
class Picture {
  public:
    explicit Picture(Played& played) {
        // RGB24 at 100 by 100 matches the 100 by 100 stage the writer sets, giving one pixel per
        // stage pixel on a white background.
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 100);
        CairoRenderer renderer;
        renderer.RenderFrame(*played.movie, played.runner->Stage(), Rgba{255, 255, 255, 255},
                             surface_, played.runner->StageDrawing());
        // The flush is needed before the pixel data is read directly.
        cairo_surface_flush(surface_);
    }
    ~Picture() { cairo_surface_destroy(surface_); }
    std::uint32_t At(int x, int y) const {
        // Rows are stride bytes apart; each RGB24 pixel is a 32-bit word whose top byte is unused,
        // so At masks it off.
        const auto* row = cairo_image_surface_get_data(surface_) +
                          static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }

  private:
    cairo_surface_t* surface_;
};

TEST(SwfClipScript, DrawnShapesShowBelowChildrenAndCountInBounds) {
    ScriptBuilder s;
    Call(s, "_root", "createEmptyMovieClip", {"a", 1.0});
    // A red square from 10 to 60 gives a a _width of 50; the child's square lies inside it.
    Square(s, "a", double{0xFF0000}, 10, 10, 50);
    // A child clip drawn later still lies above what its parent drew.
    Call(s, "a", "createEmptyMovieClip", {"b", 1.0});
    // b = a.b, so Square can reach the child through a plain variable.
    s.Push({"b"}).GetVariable("a").Push({"b"}).Op(kGetMember).Op(kSetVariable);
    Square(s, "b", double{0x0000FF}, 30, 30, 10);
    TraceMember(s, "a", "_width");
    // A line adds a whole line width on every side, as the player's
    // bounds of drawn lines do.
    Call(s, "_root", "createEmptyMovieClip", {"c", 2.0});
    // A 10-wide green line from x 70 to 90 gives a width of 20 + 2 × 10 = 40 and a height of 0 + 2
    // × 10 = 20.
    Call(s, "c", "lineStyle", {10.0, double{0x00FF00}});
    Call(s, "c", "moveTo", {70.0, 70.0});
    Call(s, "c", "lineTo", {90.0, 70.0});
    TraceMember(s, "c", "_width");
    TraceMember(s, "c", "_height");
    auto played = Play(s);
    EXPECT_EQ(played->lines, (std::vector<std::string>{"50", "40", "20"}));
    Picture pic(*played);
    // (15, 15) is red from a, (80, 80) lies below the line's drawn stroke, and (5, 5) lies outside
    // everything.
    EXPECT_EQ(pic.At(15, 15), 0xFF0000u);
    EXPECT_EQ(pic.At(35, 35), 0x0000FFu);  // the child on top
    EXPECT_EQ(pic.At(80, 70), 0x00FF00u);
    EXPECT_EQ(pic.At(80, 80), 0xFFFFFFu);
    EXPECT_EQ(pic.At(5, 5), 0xFFFFFFu);
}

TEST(SwfClipScript, AnOpenFillShowsClosedAndClearEmptiesTheClip) {
    ScriptBuilder s;
    Call(s, "_root", "createEmptyMovieClip", {"a", 1.0});
    // Only two sides of a triangle: the fill closes it.
    Call(s, "a", "beginFill", {double{0xFF0000}});
    Call(s, "a", "moveTo", {0.0, 0.0});
    Call(s, "a", "lineTo", {100.0, 0.0});
    Call(s, "a", "lineTo", {100.0, 100.0});
    Call(s, "_root", "createEmptyMovieClip", {"b", 2.0});
    Square(s, "b", double{0x0000FF}, 0, 50, 50);
    // clear removes b's square, so its _width reads 0.
    Call(s, "b", "clear", {});
    TraceMember(s, "b", "_width");
    auto played = Play(s);
    EXPECT_EQ(played->lines, (std::vector<std::string>{"0"}));
    Picture pic(*played);
    EXPECT_EQ(pic.At(90, 10), 0xFF0000u);
    EXPECT_EQ(pic.At(10, 90), 0xFFFFFFu);  // b cleared, and outside the triangle
}

TEST(SwfClipScript, ABeginFillWithoutColourFillsNothingYetTheOutlineCountsInTheSize) {
    ScriptBuilder s;
    Call(s, "_root", "createEmptyMovieClip", {"a", 1.0});
    // beginFill with no colour; the closed 30 by 20 outline still sets the size, yet (20, 20)
    // stays white.
    Call(s, "a", "beginFill", {});
    Call(s, "a", "moveTo", {10.0, 10.0});
    for (const auto& [x, y] : {std::pair{40.0, 10.0}, {40.0, 30.0}, {10.0, 30.0}, {10.0, 10.0}}) {
        Call(s, "a", "lineTo", {x, y});
    }
    Call(s, "a", "endFill", {});
    TraceMember(s, "a", "_width");
    TraceMember(s, "a", "_height");
    auto played = Play(s);
    EXPECT_EQ(played->lines, (std::vector<std::string>{"30", "20"}));
    Picture pic(*played);
    EXPECT_EQ(pic.At(20, 20), 0xFFFFFFu);
}

TEST(SwfClipScript, SetMaskShowsTheMaskedClipOnlyUnderTheMask) {
    ScriptBuilder s;
    Call(s, "_root", "createEmptyMovieClip", {"a", 1.0});
    Square(s, "a", double{0xFF0000}, 0, 0, 100);
    Call(s, "_root", "createEmptyMovieClip", {"m", 2.0});
    Square(s, "m", double{0x0000FF}, 20, 20, 30);
    // a.setMask(m): the mask is pushed before the count 1.
    s.GetVariable("m").Push({1.0});
    s.GetVariable("a").Push({"setMask"}).Op(kCallMethod).Op(kPop);
    auto played = Play(s);
    Picture pic(*played);
    EXPECT_EQ(pic.At(30, 30), 0xFF0000u);  // the mask itself is not drawn
    // (10, 10) and (70, 70) lie in a but outside m's square from 20 to 50, so they stay white.
    EXPECT_EQ(pic.At(10, 10), 0xFFFFFFu);
    EXPECT_EQ(pic.At(70, 70), 0xFFFFFFu);
}

TEST(SwfClipScript, ClipMethodAnswers) {
    ScriptBuilder s;
    // Objects that are no clip answer -1; the root may take a depth.
    s.Push({"o"}).Push({0.0}).Op(kInitObject).Op(kSetVariable);
    s.GetVariable("o").Push({"getSWFVersion"});
    // Copies _root's getSWFVersion onto o, so calling it on an object that is no clip answers -1
    // while _root answers the movie's version 6.
    s.GetVariable("_root").Push({"getSWFVersion"}).Op(kGetMember).Op(kSetMember);
    TraceCall(s, "o", "getSWFVersion", {});
    TraceCall(s, "_root", "getSWFVersion", {});
    Call(s, "_root", "swapDepths", {7.0});
    TraceCall(s, "_root", "getDepth", {});
    auto played = Play(s, 6);
    EXPECT_EQ(played->lines, (std::vector<std::string>{"-1", "6", "7"}));
}

TEST(SwfClipScript, SwapDepthsTakesTheWholeScriptRange) {
    // -16384 up to 2130690044 are taken; outside, the clip stays put.
    const std::vector<std::pair<double, std::string>> cases = {
        {-16385, "1"},     {-16384, "-16384"}, {1048576, "1048576"}, {2130690044, "2130690044"},
        {2130690045, "1"},
    };
    // Each depth runs in its own movie, so no case sees another's clip.
    for (const auto& [depth, expected] : cases) {
        ScriptBuilder s;
        Call(s, "_root", "createEmptyMovieClip", {"a", 1.0});
        Call(s, "a", "swapDepths", {depth});
        TraceCall(s, "a", "getDepth", {});
        auto played = Play(s, 6);
        EXPECT_EQ(played->lines, (std::vector<std::string>{expected})) << depth;
    }
}

TEST(SwfClipScript, AClipWithAnUnloadHandlerWaitsBelowUntilItUnloads) {
    // a.b has an onUnload, a.c has none: removing a keeps a and a.b, found
    // by name at a depth below all others, until b's handler has run.
    ScriptBuilder handler;
    handler.Push({"unload "}).GetVariable("this").Op(kAdd2).Op(kTrace);
    ScriptBuilder s;
    // a sits at depth 0; after removal it is expected at -32769 while b's handler is pending.
    Call(s, "_root", "createEmptyMovieClip", {"a", 0.0});
    Call(s, "a", "createEmptyMovieClip", {"b", 1.0});
    Call(s, "a", "createEmptyMovieClip", {"c", 2.0});
    s.GetVariable("a").Push({"b"}).Op(kGetMember).Push({"onUnload"});
    // An anonymous function becomes a.b.onUnload.
    s.Function("", {}, 1, handler).Op(kSetMember);
    Call(s, "a", "removeMovieClip", {});
    TraceCall(s, "a", "getDepth", {});
    s.GetVariable("a").Push({"c"}).Op(kGetMember).Op(kTrace);
    s.GetVariable("a").Push({"b"}).Op(kGetMember).Op(kTrace);
    auto played = Play(s, 6);
    EXPECT_EQ(played->lines, (std::vector<std::string>{"-32769", "undefined", "_level0.a.b",
                                                       "unload _level0.a.b"}));
    // Once unloaded, the clip is gone.
    EXPECT_EQ(played->runner->Stage().size(), 0u);
}

TEST(SwfClipScript, AReferenceToARemovedClipFindsWhatNowStandsAtItsPath) {
    ScriptBuilder s;
    Call(s, "_root", "createEmptyMovieClip", {"a", 0.0});
    // x = a.createEmptyMovieClip("a", 0)
    s.Push({"x", 0.0, "a", 2.0}).GetVariable("a").Push({"createEmptyMovieClip"});
    s.Op(kCallMethod).Op(kSetVariable);
    Call(s, "a", "removeMovieClip", {});
    Call(s, "_root", "createEmptyMovieClip", {"a", 0.0});
    // x first traces empty and has no depth while nothing stands at _level0.a.a; once a new a.a is
    // made, x traces its path.
    s.GetVariable("x").Op(kTrace);
    TraceCall(s, "x", "getDepth", {});
    Call(s, "a", "createEmptyMovieClip", {"a", 0.0});
    s.GetVariable("x").Op(kTrace);
    // Depths past 1048575 are out of reach of removeMovieClip.
    Call(s, "_root", "createEmptyMovieClip", {"far", 2000000.0});
    Call(s, "far", "removeMovieClip", {});
    s.GetVariable("far").Op(kTrace);
    auto played = Play(s, 6);
    EXPECT_EQ(played->lines,
              (std::vector<std::string>{"", "undefined", "_level0.a.a", "_level0.far"}));
}

TEST(SwfClipScript, HitTestByShapeFollowsTheFillNotTheBox) {
    ScriptBuilder s;
    Call(s, "_root", "createEmptyMovieClip", {"a", 1.0});
    s.GetVariable("a").Push({"_x", 10.0}).Op(kSetMember);
    // A triangle: its box holds (90, 90), its fill does not.
    Call(s, "a", "beginFill", {double{0xFF0000}});
    Call(s, "a", "moveTo", {0.0, 0.0});
    Call(s, "a", "lineTo", {100.0, 0.0});
    Call(s, "a", "lineTo", {0.0, 100.0});
    Call(s, "a", "endFill", {});
    // Each probe is x, y, shapeFlag. The triangle shifted by 10 spans (10,0), (110,0), (10,100),
    // so (95, 90) is in its box but not its fill, and x 5 is outside both.
    const std::vector<std::vector<Pushed>> probes = {
        {30.0, 10.0, true}, {95.0, 90.0, true}, {95.0, 90.0, false},
        {5.0, 10.0, true},  {5.0, 10.0, false},
    };
    for (const auto& probe : probes) {
        TraceCall(s, "a", "hitTest", probe);
    }
    auto played = Play(s, 6);
    EXPECT_EQ(played->lines, (std::vector<std::string>{"true", "false", "true", "false", "false"}));
}

TEST(SwfClipScript, ColorOffsetsReadBackAsTheyWereSet) {
    // getRGB joins the offsets without cutting them to a byte each.
    const std::vector<std::pair<std::vector<Pushed>, std::string>> cases = {
        {{"rb", 255.0, "gb", 128.0, "bb", 1.0, 3.0}, "16744449"},
        {{"rb", 400.0, "gb", 255.0, 2.0}, "26279680"},
        {{"rb", -1.0, "gb", 0.0, "bb", 0.0, 3.0}, "-65536"},
    };
    // getRGB is expected to give rb × 65536 + gb × 256 + bb; for example, 255, 128, 1 gives
    // 16711680 + 32768 + 1 = 16744449, and rb -1 gives -65536.
    for (const auto& [fields, expected] : cases) {
        ScriptBuilder s;
        Call(s, "_root", "createEmptyMovieClip", {"a", 1.0});
        // c = new Color(a): a with the count 1, then the class name, constructed and stored.
        s.Push({"c"}).GetVariable("a").Push({1.0, "Color"}).Op(0x40).Op(kSetVariable);
        // Each case's fields end with their pair count; the built object becomes setTransform's
        // single argument.
        s.Push(fields).Op(kInitObject).Push({1.0});
        s.GetVariable("c").Push({"setTransform"}).Op(kCallMethod).Op(kPop);
        TraceCall(s, "c", "getRGB", {});
        auto played = Play(s, 6);
        EXPECT_EQ(played->lines, (std::vector<std::string>{expected})) << expected;
    }
}

TEST(SwfClipScript, LockrootMakesAClipTheRootOfThoseInsideFromVersion7) {
    // Version 6 ignores _lockroot, so b's _root is still the real root; from version 7, a is.
    for (const auto& [version, expected] : {std::pair{6, "root"}, std::pair{7, "a"}}) {
        ScriptBuilder s;
        Call(s, "_root", "createEmptyMovieClip", {"a", 1.0});
        Call(s, "a", "createEmptyMovieClip", {"b", 1.0});
        s.GetVariable("_root").Push({"value", "root"}).Op(kSetMember);
        s.GetVariable("a").Push({"value", "a"}).Op(kSetMember);
        s.GetVariable("a").Push({"_lockroot", true}).Op(kSetMember);
        s.GetVariable("a").Push({"b"}).Op(kGetMember).Push({"_root"}).Op(kGetMember);
        s.Push({"value"}).Op(kGetMember).Op(kTrace);
        auto played = Play(s, version);
        EXPECT_EQ(played->lines, (std::vector<std::string>{expected})) << version;
    }
}

TEST(SwfClipScript, AClipsOwnGetterComesBeforeItsChildAndDisplayProperty) {
    ScriptBuilder getter;
    getter.Push({"got"}).Op(kReturn);
    ScriptBuilder s;
    // A child clip named "_y" at depth 1; reading _root._y finds it before the display property.
    Call(s, "_root", "createEmptyMovieClip", {"_y", 1.0});
    TraceMember(s, "_root", "_y");  // a child before the display property
    // _root.addProperty("_y", getter, setter), both answering "got"
    s.Function("", {}, 1, getter);
    s.Function("", {}, 1, getter);
    s.Push({"_y", 3.0}).GetVariable("_root").Push({"addProperty"}).Op(kCallMethod).Op(kPop);
    TraceMember(s, "_root", "_y");
    s.Push({"", 1.0}).Op(0x22).Op(kTrace);  // getProperty("", _y) still reads the clip
    auto played = Play(s, 6);
    EXPECT_EQ(played->lines, (std::vector<std::string>{"_level0._y", "got", "0"}));
}

}  // namespace
}  // namespace marlin::swf
