// The timeline as the format defines it, checked on display lists: place,
// move, replace, remove, jumps back and forth, frame actions and sprites.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "swf/parser.h"
#include "swf/timeline_runner.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf {
namespace {

using writer::ActionList;
using writer::MovieWriter;
using writer::ShapeBuilder;
using writer::TimelineWriter;

// Serialises the writer and parses the bytes. A parse failure is only a non-fatal expectation, so
// the outcome's movie is returned either way.
std::shared_ptr<const Movie> Parse(const MovieWriter& w) {
    const auto bytes = w.Finish();
    ParseOutcome out = ParseMovie(bytes.data(), bytes.size());
    EXPECT_TRUE(out.result.ok()) << out.result.message;
    return out.movie;
}

// Defines a 200 by 200 square filled with `color` and returns the character id the writer gives
// it.
std::uint16_t Square(MovieWriter& w, Rgba color) {
    ShapeBuilder b;
    b.SetStyles(b.AddFill(writer::SolidFill(color)), 0, 0).Rect(0, 0, 200, 200);
    return w.DefineShape(b.Build());
}

// A pure translation; every other matrix field keeps its default.
Matrix At(double x, double y) {
    Matrix m;
    m.tx = x;
    m.ty = y;
    return m;
}

// The parts of a display list the format defines, as text: depth, character,
// position, colour offset, clip depth.
std::string Describe(const DisplayList& list) {
    std::string s;
    for (const auto& [depth, o] : list) {
        // Depth 1 holding character 1 at (10, 20) with a red offset of 40 reads "1:1@10,20 r+40;".
        // Positions are cut to int, and a zero red offset or clip depth adds nothing, so unset
        // fields do not show.
        s += std::to_string(depth) + ":" + std::to_string(o.characterId) + "@" +
             std::to_string(static_cast<int>(o.matrix.tx)) + "," +
             std::to_string(static_cast<int>(o.matrix.ty));
        if (o.colorTransform.rAdd != 0) {
            s += " r+" + std::to_string(o.colorTransform.rAdd);
        }
        if (o.clipDepth != 0) {
            s += " clip" + std::to_string(o.clipDepth);
        }
        s += ";";
    }
    return s;
}

// Callers must have a sprite at `depth`. The EXPECTs report a missing or non-sprite object without
// stopping the test.
const SpriteState& SpriteAt(const TimelineRunner& r, std::uint16_t depth) {
    const auto it = r.Stage().find(depth);
    EXPECT_NE(it, r.Stage().end());
    EXPECT_NE(it->second.sprite, nullptr);
    return *it->second.sprite;
}

TEST(SwfTimeline, PlaceMoveReplaceRemoveFollowTheFormat) {
    MovieWriter w(100, 100);
    const auto red = Square(w, {255, 0, 0});
    const auto blue = Square(w, {0, 0, 255});
    ColorTransform tint;
    tint.rAdd = 40;
    // The tint's red offset of 40 is what shows as " r+40" in every frame, because Move and
    // Replace keep it.
    w.Place(red, 1, At(10, 20), tint);
    w.Place(blue, 2, At(30, 40));
    w.ShowFrame();
    w.Move(1, At(50, 60));  // keeps the colour transform
    w.ShowFrame();
    w.Replace(1, blue);  // keeps position and colour transform
    w.ShowFrame();
    w.Remove(2);
    w.Move(9, At(1, 1));  // nothing at depth 9: ignored
    w.ShowFrame();
    PlaceObject again;  // a new place at an occupied depth is ignored
    again.version = 2;
    again.depth = 1;
    again.hasCharacter = true;
    again.characterId = red;
    w.Add(again);
    w.RemoveV1(red, 5);  // nothing there: no effect
    w.ShowFrame();

    TimelineRunner r(Parse(w));
    // One string per frame. Frame 2's Replace swaps character 1 for 2 at 50,60 with r+40 kept,
    // frame 3 drops depth 2, and frame 4 equals frame 3 because both of its tags change nothing.
    const std::vector<std::string> expected = {
        "1:1@10,20 r+40;2:2@30,40;", "1:1@50,60 r+40;2:2@30,40;", "1:2@50,60 r+40;2:2@30,40;",
        "1:2@50,60 r+40;",           "1:2@50,60 r+40;",
    };
    // Each frame is checked before its Tick. The fifth Tick passes the last frame and wraps to
    // frame 0.
    for (std::size_t f = 0; f < expected.size(); ++f) {
        EXPECT_EQ(r.CurrentFrame(), static_cast<int>(f));
        EXPECT_EQ(Describe(r.Stage()), expected[f]) << "frame " << f;
        r.Tick();
    }
    EXPECT_EQ(r.CurrentFrame(), 0) << "the main timeline loops";
    EXPECT_EQ(Describe(r.Stage()), expected[0]);
}

TEST(SwfTimeline, JumpsInAnyOrderRebuildTheFramesDisplayList) {
    MovieWriter w(100, 100);
    const auto a = Square(w, {255, 0, 0});
    const auto b = Square(w, {0, 255, 0});
    w.Place(a, 1, At(0, 0));
    w.ShowFrame();
    w.Place(b, 2, At(5, 5));
    w.Move(1, At(100, 0));
    w.ShowFrame();
    w.Remove(1);
    w.ShowFrame();
    w.Place(a, 1, At(7, 7));
    w.Replace(2, a);
    w.ShowFrame();
    w.Remove(2);
    // A mask at depth 3 with clip depth 10, which Describe prints as " clip10".
    w.PlaceMask(b, 3, 10, At(1, 2));
    w.ShowFrame();

    auto movie = Parse(w);
    // Playing forward from frame 0 gives the reference display list for each frame.
    TimelineRunner forward(movie);
    std::vector<std::string> truth;
    for (int f = 0; f < 5; ++f) {
        truth.push_back(Describe(forward.Stage()));
        forward.Tick();
    }
    TimelineRunner r(movie);
    // Backward jumps, repeated targets and out-of-range targets (-5 and 99 clamp to 0 and 4) must
    // all rebuild the same list that forward play reached.
    for (int target : {4, 1, 3, 0, 2, 2, 4, 3, 1, -5, 99}) {
        r.GotoFrame(target);
        const int clamped = std::clamp(target, 0, 4);
        EXPECT_EQ(r.CurrentFrame(), clamped);
        EXPECT_EQ(Describe(r.Stage()), truth[clamped]) << "after a jump to " << target;
    }
}

// `frame0` runs as frame 0's actions. The other two fields are the frame and playing state read
// right after the runner is built, before any Tick.
struct ActionCase {
    const char* name;
    ActionList frame0;
    int frameAfterLoad;
    bool playingAfterLoad;
};

TEST(SwfTimeline, FrameActionsOnTheMainTimeline) {
    const std::vector<ActionCase> cases = {
        {"stop", ActionList().Stop(), 0, false},
        {"goto keeps playing", ActionList().GotoFrame(2), 2, true},
        {"goto then stop", ActionList().GotoFrame(2).Stop(), 2, false},
        {"goto a label, any case", ActionList().GotoLabel("END"), 4, true},
        {"goto an unknown label", ActionList().GotoLabel("nowhere"), 0, true},
        {"goto past the end", ActionList().GotoFrame(99), 4, true},
        {"next frame stops", ActionList().NextFrame(), 1, false},
        {"previous frame at the first", ActionList().PreviousFrame(), 0, false},
        {"the target frame's actions run", ActionList().GotoFrame(3), 3, false},
        {"a jump skips the actions it jumps over",
         ActionList().Raw(0x96, {0, 'x', 0}).Raw(0x17).Raw(0x99, {1, 0}).Raw(0x06).Stop(), 0,
         false},
        {"a jump past the end ends the list", ActionList().Raw(0x99, {9, 0}).Stop(), 0, true},
        {"stop then play", ActionList().Stop().Play(), 0, true},
        {"a goto cut short is dropped, the rest runs", ActionList().Raw(0x81, {2}).Stop(), 0,
         false},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWriter w(100, 100);
        w.Actions(c.frame0);
        w.ShowFrame();
        w.ShowFrame();
        w.ShowFrame();
        // Frame 3's stop is why "the target frame's actions run" ends stopped at frame 3.
        w.Actions(ActionList().Stop());
        w.ShowFrame();
        // The label names frame 4, the last of the five frames, so "END" matching it shows label
        // lookup ignores case.
        w.Label("end");
        w.ShowFrame();
        TimelineRunner r(Parse(w));
        // Building the runner already runs frame 0's actions and any jump they make, with no Tick.
        EXPECT_EQ(r.CurrentFrame(), c.frameAfterLoad);
        EXPECT_EQ(r.IsPlaying(), c.playingAfterLoad);
    }
}

TEST(SwfTimeline, StopHoldsTheFrameUntilPlay) {
    MovieWriter w(100, 100);
    const auto a = Square(w, {255, 0, 0});
    w.Place(a, 1);
    w.ShowFrame();
    w.Move(1, At(40, 0));
    w.Actions(ActionList().Stop());
    w.ShowFrame();
    w.Actions(ActionList().PreviousFrame());
    w.ShowFrame();
    TimelineRunner r(Parse(w));
    // The first Tick reaches frame 1, whose stop then holds both the frame and its display list
    // over later ticks.
    r.Tick();
    for (int i = 0; i < 10; ++i) {
        r.Tick();
        EXPECT_EQ(r.CurrentFrame(), 1);
        EXPECT_EQ(Describe(r.Stage()), "1:1@40,0;");
    }
    r.SetPlaying(true);
    r.Tick();  // frame 2 steps back to frame 1 and stops there
    EXPECT_EQ(r.CurrentFrame(), 1);
    EXPECT_FALSE(r.IsPlaying());
}

TEST(SwfTimeline, SpritesAdvanceOneFramePerMovieFrame) {
    MovieWriter w(100, 100);
    const auto a = Square(w, {255, 0, 0});
    TimelineWriter inner;
    inner.Place(a, 1, At(0, 0));
    inner.ShowFrame();
    inner.Move(1, At(10, 0));
    inner.ShowFrame();
    inner.Move(1, At(20, 0));
    inner.ShowFrame();
    const auto sprite = w.DefineSprite(inner);
    w.Place(sprite, 1);
    w.Actions(ActionList().Stop());  // the main timeline stands still
    w.ShowFrame();
    w.ShowFrame();

    TimelineRunner r(Parse(w));
    // The sprite's three frames loop, so its child moves 0, 10, 20, 0, 10 while the stopped main
    // timeline stays on frame 0.
    for (int expected : {0, 10, 20, 0, 10}) {
        EXPECT_EQ(r.CurrentFrame(), 0);
        EXPECT_EQ(Describe(SpriteAt(r, 1).displayList), "1:1@" + std::to_string(expected) + ",0;");
        r.Tick();
    }
}

TEST(SwfTimeline, SpriteActionsActOnTheSpritesOwnTimeline) {
    MovieWriter w(100, 100);
    const auto a = Square(w, {255, 0, 0});
    TimelineWriter inner;
    inner.Place(a, 1);
    inner.ShowFrame();
    inner.Actions(ActionList().Stop());
    inner.ShowFrame();
    inner.ShowFrame();
    const auto sprite = w.DefineSprite(inner);
    w.Place(sprite, 1);
    w.ShowFrame();
    w.ShowFrame();
    w.ShowFrame();

    TimelineRunner r(Parse(w));
    // The sprite's stop on its frame 1 holds it there even as the three-frame main timeline loops,
    // which gives tick % 3.
    for (int tick = 1; tick <= 6; ++tick) {
        r.Tick();
        EXPECT_EQ(SpriteAt(r, 1).currentFrame, 1) << "tick " << tick;
        EXPECT_FALSE(SpriteAt(r, 1).playing);
        EXPECT_EQ(r.CurrentFrame(), tick % 3) << "the main timeline plays on";
    }
}

TEST(SwfTimeline, SpriteKeepsPlayingWhenTheMainTimelineLoops) {
    MovieWriter w(100, 100);
    const auto a = Square(w, {255, 0, 0});
    TimelineWriter inner;
    inner.Place(a, 1);
    for (int i = 0; i < 5; ++i) {
        inner.ShowFrame();
    }
    const auto sprite = w.DefineSprite(inner);
    w.Place(sprite, 1);
    w.ShowFrame();
    w.ShowFrame();
    TimelineRunner r(Parse(w));
    // The main timeline loops back on tick 2, yet the five-frame sprite keeps counting 1 to 4
    // instead of restarting.
    for (int tick = 1; tick <= 4; ++tick) {
        r.Tick();
        EXPECT_EQ(SpriteAt(r, 1).currentFrame, tick);
    }
    // Four ticks over two frames end back on frame 0.
    EXPECT_EQ(r.CurrentFrame(), 0);
}

TEST(SwfTimeline, SpritePlacedLaterStartsAtItsFirstFrame) {
    MovieWriter w(100, 100);
    const auto a = Square(w, {255, 0, 0});
    TimelineWriter inner;
    inner.Place(a, 1);
    inner.ShowFrame();
    inner.ShowFrame();
    inner.ShowFrame();
    const auto sprite = w.DefineSprite(inner);
    w.ShowFrame();
    w.Place(sprite, 4);
    w.ShowFrame();
    w.ShowFrame();
    TimelineRunner r(Parse(w));
    // The sprite is placed on frame 1, starts there at its own frame 0, and advances from the next
    // tick on.
    r.Tick();
    EXPECT_EQ(SpriteAt(r, 4).currentFrame, 0);
    r.Tick();
    EXPECT_EQ(SpriteAt(r, 4).currentFrame, 1);
}

// Objects on every list of the tree, sprite instances counted with them.
long CountObjects(const DisplayList& list) {
    // Each entry counts as one, plus everything beneath it when it holds a sprite instance. The
    // recursion goes as deep as the sprites nest.
    long n = 0;
    for (const auto& [depth, o] : list) {
        n += 1;
        if (o.sprite) {
            n += CountObjects(o.sprite->displayList);
        }
    }
    return n;
}

TEST(SwfTimeline, HostileTimelinesEndEachTick) {
    MovieWriter w(100, 100);
    // Frames that jump to each other forever, and two sprites that place each
    // other without end.
    TimelineWriter self;
    self.Place(2, 1);  // id 2 is the outer sprite defined next
    self.Place(2, 2);
    self.ShowFrame();
    self.ShowFrame();
    const auto sprite = w.DefineSprite(self);
    // Id 1 here is what makes id 2 the outer sprite that `self` places.
    ASSERT_EQ(sprite, 1);
    TimelineWriter outer;
    outer.Place(sprite, 1);
    outer.Place(sprite, 2);
    outer.ShowFrame();
    w.DefineSprite(outer);
    // The stage holds the outer sprite. Its two instances of sprite 1 each place the outer sprite
    // again, nesting without end, while frames 0 and 1 jump to each other.
    w.Place(2, 1);
    w.Actions(ActionList().GotoFrame(1));
    w.ShowFrame();
    w.Actions(ActionList().GotoFrame(0));
    w.ShowFrame();
    TimelineRunner r(Parse(w));
    r.Tick();
    r.Tick();
    r.Tick();
    // Only depth 1 is on the stage, and the whole tree stays at most 2 * 200000 objects after
    // three ticks.
    EXPECT_EQ(r.Stage().size(), 1u);
    EXPECT_LE(CountObjects(r.Stage()), 2 * 200000);
}

TEST(SwfTimeline, WideSpriteTreesAreBounded) {
    // 1000 shapes in a sprite, 100 of those in another, 100 of those on
    // stage: ten million objects if nothing stopped it.
    MovieWriter w(100, 100);
    const auto a = Square(w, {255, 0, 0});
    TimelineWriter leaf;
    for (int d = 1; d <= 1000; ++d) {
        leaf.Place(a, static_cast<std::uint16_t>(d));
    }
    leaf.ShowFrame();
    const auto leafId = w.DefineSprite(leaf);
    TimelineWriter middle;
    for (int d = 1; d <= 100; ++d) {
        middle.Place(leafId, static_cast<std::uint16_t>(d));
    }
    middle.ShowFrame();
    middle.ShowFrame();
    const auto middleId = w.DefineSprite(middle);
    for (int d = 1; d <= 100; ++d) {
        w.Place(middleId, static_cast<std::uint16_t>(d));
    }
    w.ShowFrame();
    TimelineRunner r(Parse(w));
    r.Tick();
    r.Tick();
    const long objects = CountObjects(r.Stage());
    // The bound must hold while more than one leaf sprite's worth of shapes is still shown.
    EXPECT_GT(objects, 1000) << "what fits is still shown";
    EXPECT_LE(objects, 2 * 200000);
}

TEST(SwfTimeline, EmptyMovieHasNothingToShow) {
    MovieWriter w(100, 100);
    // With no ShowFrame the movie has zero frames. A Tick and a jump to frame 3 still leave frame
    // 0 and an empty stage.
    TimelineRunner r(Parse(w));
    r.Tick();
    r.GotoFrame(3);
    EXPECT_EQ(r.FrameCount(), 0);
    EXPECT_EQ(r.CurrentFrame(), 0);
    EXPECT_TRUE(r.Stage().empty());
}

}  // namespace
}  // namespace marlin::swf
