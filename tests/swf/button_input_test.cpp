// Buttons and user input through the timeline: the button state machine
// and the actions of each transition, hit areas, clips used as buttons,
// mouse and key listeners, and the pointer placed through the player's
// "show all" view.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "swf/hit_test.h"
#include "swf/parser.h"
#include "swf/player.h"
#include "swf/timeline_runner.h"
#include "swf/writer/script_builder.h"
#include "swf/writer/swf_writer.h"
#include "tests/swf/sound_test_movies.h"

namespace marlin::swf {
namespace {

using writer::MovieWriter;
using writer::ScriptBuilder;
using writer::ShapeBuilder;
using writer::SolidFill;
using namespace writer::op;

// The Play action, appended by TraceOn when a transition should start the movie.
constexpr std::uint8_t kPlay = 0x06;

// A parse failure adds a non-fatal test failure and still returns whatever movie the outcome
// holds.
std::shared_ptr<const Movie> Parse(const MovieWriter& w) {
    const auto bytes = w.Finish();
    ParseOutcome out = ParseMovie(bytes.data(), bytes.size());
    EXPECT_TRUE(out.result.ok()) << out.result.message;
    return out.movie;
}

// Coordinates and side are in twips, 20 to a pixel, so a side of 800 gives the 40-pixel squares of
// the button movie.
std::uint16_t Square(MovieWriter& w, Rgba color, int x, int y, int side) {
    ShapeBuilder s;
    s.SetStyles(s.AddFill(SolidFill(color)), 0, 0).Rect(x, y, side, side);
    return w.DefineShape(s.Build());
}

// Appends the zero end record that each button action list carries; the read-back test checks that
// it survives.
std::vector<std::uint8_t> Code(ScriptBuilder s) {
    std::vector<std::uint8_t> code = s.Code();
    code.push_back(0);
    return code;
}

// `conditions` selects the transition. The key code is 0, so the action answers no key.
ButtonAction TraceOn(std::uint16_t conditions, const std::string& text, bool play = false) {
    ScriptBuilder s;
    s.Trace(text);
    if (play) {
        s.Op(kPlay);
    }
    return ButtonAction{conditions, 0, Code(s)};
}

// A 100x100 stage: a button at (20, 20) pixels, 40 pixels square, one
// colour per state, that traces each transition and plays on release; the
// first frame stops, the second traces and stops.
struct ButtonMovie {
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<const Movie> movie;
    std::uint16_t upId = 0, overId = 0, downId = 0;
};

// The first frame runs the given script and then Stop, so the movie waits on frame 1 until a
// release plays it.
ButtonMovie MakeButtonMovie(const ScriptBuilder& firstFrame = {}) {
    MovieWriter w(100, 100, 12, 6);
    ButtonMovie m;
    m.upId = Square(w, {255, 0, 0, 255}, 0, 0, 800);
    m.overId = Square(w, {0, 255, 0, 255}, 0, 0, 800);
    m.downId = Square(w, {0, 0, 255, 255}, 0, 0, 800);
    ButtonDefinition b;
    b.version = 2;
    // Every record sits at depth 1 and shows in one state. Only the up square is the hit area, so
    // the over and down squares never change where the button is hit.
    auto record = [](std::uint16_t id, bool up, bool over, bool down, bool hit) {
        ButtonRecord r;
        r.characterId = id;
        r.depth = 1;
        r.up = up;
        r.over = over;
        r.down = down;
        r.hitTest = hit;
        return r;
    };
    b.records = {record(m.upId, true, false, false, true),
                 record(m.overId, false, true, false, false),
                 record(m.downId, false, false, true, false)};
    // Seven pointer transitions, each tracing its own name; only the release also plays.
    b.actions = {
        TraceOn(kIdleToOverUp, "rollOver"),       TraceOn(kOverUpToIdle, "rollOut"),
        TraceOn(kOverUpToOverDown, "press"),      TraceOn(kOverDownToOverUp, "release", true),
        TraceOn(kOverDownToOutDown, "dragOut"),   TraceOn(kOutDownToOverDown, "dragOver"),
        TraceOn(kOutDownToIdle, "releaseOutside")};
    ScriptBuilder key;
    key.Trace("key p");
    // Conditions 0 with key code 'p': this action answers the p key, not the pointer.
    b.actions.push_back(ButtonAction{0, 'p', Code(key)});
    const std::uint16_t buttonId = w.DefineButton(b);
    // A translation of 400 twips is 20 pixels, so the button covers stage pixels 20..60, which is
    // twips 400..1200.
    w.Place(buttonId, 1, ScaleRotateTranslate(1, 1, 0, 400, 400));
    ScriptBuilder stop = firstFrame;
    stop.Op(kStop);
    w.Actions(stop.ToActionList());
    w.ShowFrame();
    ScriptBuilder second;
    second.Trace("frame 2").Op(kStop);
    w.Actions(second.ToActionList());
    w.ShowFrame();
    // The raw bytes feed the Player tests; Parse calls Finish again to build the parsed movie.
    m.bytes = w.Finish();
    m.movie = Parse(w);
    return m;
}

// The button is held on the stage as a sprite state at depth 1 with its button flag set. at()
// throws when nothing is placed there.
const SpriteState& ButtonOnStage(const TimelineRunner& r) {
    const DisplayObject& placed = r.Stage().at(1);
    EXPECT_TRUE(placed.sprite && placed.sprite->button);
    return *placed.sprite;
}

// What the button shows now: the character at its depth 1.
std::uint16_t Shown(const TimelineRunner& r) {
    const DisplayList& list = ButtonOnStage(r).displayList;
    // 0 when the button shows nothing at depth 1.
    return list.contains(1) ? list.at(1).characterId : 0;
}

TEST(ButtonInput, PointerDrivesTheStatesAndActionsOfAButton) {
    const ButtonMovie m = MakeButtonMovie();
    std::vector<std::string> lines;
    TimelineRunner r(m.movie, [&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(Shown(r), m.upId);
    // Both positions are in twips: 600 is stage pixel 30, inside 20..60, and 1800 is pixel 90,
    // outside.
    const double inside = 30 * 20, outside = 90 * 20;

    struct Step {
        const char* what;
        double x;
        bool down;
        std::vector<std::string> traced;
        std::uint16_t shown;
    };
    // Each step moves the pointer to (x, x) and presses or releases only when `down` differs from
    // the step before. While the button is held and the pointer is off it, the expected picture is
    // the over square, not the up one.
    const std::vector<Step> steps = {
        {"off the button", outside, false, {}, m.upId},
        {"onto it", inside, false, {"rollOver"}, m.overId},
        {"pressed", inside, true, {"press"}, m.downId},
        {"dragged off", outside, true, {"dragOut"}, m.overId},
        {"back on", inside, true, {"dragOver"}, m.downId},
        {"pressed again off it", outside, true, {"dragOut"}, m.overId},
        {"released off it", outside, false, {"releaseOutside"}, m.upId},
        {"onto it again", inside, false, {"rollOver"}, m.overId},
        {"off again", outside, false, {"rollOut"}, m.upId},
    };
    bool down = false;
    for (const Step& s : steps) {
        lines.clear();
        // The move comes before the press or release, so "released off it" first moves off the
        // button and only then releases.
        r.PointerMove(s.x, s.x);
        if (s.down != down) {
            r.PointerButton(s.down);
            down = s.down;
        }
        EXPECT_EQ(lines, s.traced) << s.what;
        EXPECT_EQ(Shown(r), s.shown) << s.what;
    }
    // The only release over the button never happened, since "released off it" is a release
    // outside. Nothing played, and the movie is still on frame 0.
    EXPECT_EQ(r.CurrentFrame(), 0);
}

TEST(ButtonInput, ReleaseOnAPlayButtonStartsTheMovie) {
    const ButtonMovie m = MakeButtonMovie();
    std::vector<std::string> lines;
    TimelineRunner r(m.movie, [&](const std::string& l) { lines.push_back(l); });
    // The first frame's Stop holds the movie, so a tick does not advance it.
    r.Tick();
    EXPECT_EQ(r.CurrentFrame(), 0);  // stopped on the button
    // 600 twips is pixel 30, inside the button.
    r.PointerMove(600, 600);
    r.PointerButton(true);
    r.PointerButton(false);
    EXPECT_EQ(lines, (std::vector<std::string>{"rollOver", "press", "release"}));
    // The release queued Play, so this tick moves to the second frame (index 1), whose script
    // traces.
    r.Tick();
    EXPECT_EQ(r.CurrentFrame(), 1);
    EXPECT_EQ(lines.back(), "frame 2");
}

TEST(ButtonInput, HandlersAScriptGivesAButtonRunAfterItsActions) {
    // instance1.onRelease = function () { trace("handler"); }
    ScriptBuilder handler;
    handler.Trace("handler");
    ScriptBuilder frame;
    // The button is placed without a name, so the script reaches it as instance1. The expected
    // lines show the handler running after the button's own release action.
    frame.GetVariable("instance1")
        .Push({std::string("onRelease")})
        .Function("", {}, 2, handler)
        .Op(kSetMember);
    const ButtonMovie m = MakeButtonMovie(frame);
    std::vector<std::string> lines;
    TimelineRunner r(m.movie, [&](const std::string& l) { lines.push_back(l); });
    r.PointerMove(600, 600);
    r.PointerButton(true);
    r.PointerButton(false);
    EXPECT_EQ(lines, (std::vector<std::string>{"rollOver", "press", "release", "handler"}));
}

TEST(ButtonInput, KeyConditionsAnswerWhereverThePointerIs) {
    const ButtonMovie m = MakeButtonMovie();
    std::vector<std::string> lines;
    TimelineRunner r(m.movie, [&](const std::string& l) { lines.push_back(l); });
    // The pointer never moves, yet the button's 'p' action answers the key press. The release and
    // the 'q' press add nothing.
    r.KeyEvent('P', 'p', true);
    r.KeyEvent('P', 'p', false);
    r.KeyEvent('Q', 'q', true);
    EXPECT_EQ(lines, (std::vector<std::string>{"key p"}));
}

TEST(ButtonInput, ButtonActionsAndKeyCodesReadBackAsWritten) {
    const ButtonMovie m = MakeButtonMovie();
    const ButtonDefinition* b = nullptr;
    // Keeps the first button definition found in the dictionary; once b is set, later entries
    // leave it unchanged.
    for (const auto& [id, c] : m.movie->dictionary) {
        b = b ? b : std::get_if<ButtonDefinition>(c.get());
    }
    ASSERT_NE(b, nullptr);
    // Seven pointer transitions plus one key action, in the order they were written.
    ASSERT_EQ(b->actions.size(), 8u);
    EXPECT_EQ(b->actions[3].conditions, kOverDownToOverUp);
    EXPECT_EQ(b->actions[7].conditions, 0);
    EXPECT_EQ(b->actions[7].keyCode, 'p');
    EXPECT_EQ(b->actions[7].actions.back(), 0);  // each list keeps its end record
}

TEST(ButtonInput, HitAreaFollowsTheFilledShapeNotItsBox) {
    // A ring: a square with a square hole (even-odd), drawn with curves on
    // one side, placed scaled by two.
    ShapeBuilder ring;
    // The outer square spans 0..1000 twips and the inner one 300..700; under even-odd filling the
    // inner square is a hole.
    ring.SetStyles(ring.AddFill(SolidFill({0, 0, 0, 255})), 0, 0)
        .Rect(0, 0, 1000, 1000)
        .Rect(300, 300, 400, 400);
    MovieWriter w(100, 100, 12, 6);
    const std::uint16_t ringId = w.DefineShape(ring.Build());
    const auto movie = Parse(w);
    const auto* shape = std::get_if<ShapeDefinition>(movie->Find(ringId));
    ASSERT_NE(shape, nullptr);
    struct Case {
        double x, y;
        bool inside;
    };
    // Points are in the shape's own twips. (500,500) lies in the hole, (100,100), (900,500) and
    // (500,900) lie in the band, and (1100,500) and (-5,500) lie outside the outer square.
    const Case cases[] = {{100, 100, true}, {500, 500, false},  {900, 500, true},
                          {500, 900, true}, {1100, 500, false}, {-5, 500, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ShapeContainsPoint(*shape, c.x, c.y), c.inside) << c.x << "," << c.y;
    }
    DisplayObject placed;
    placed.characterId = ringId;
    // Scaled by 2 and shifted 100 to the right: (100 + 2*900, 1800) maps back to (900, 900), still
    // in the band, and (1100, 1000) maps to (500, 500), in the hole.
    placed.matrix = ScaleRotateTranslate(2, 2, 0, 100, 0);
    EXPECT_TRUE(ObjectContainsPoint(*movie, placed, 100 + 2 * 100, 2 * 100));
    EXPECT_FALSE(ObjectContainsPoint(*movie, placed, 100 + 2 * 500, 2 * 500));
    EXPECT_TRUE(
        ObjectContainsPoint(*movie, placed, 100 + 2 * 900, 2 * 900));  // beyond the unscaled ring
}

// MovieClip.hitTest with the shape flag asks the fills, without it the box.
TEST(ButtonInput, HitTestWithTheShapeFlagSeesHolesInTheClip) {
    MovieWriter w(200, 200, 12, 6);
    ShapeBuilder ring;
    ring.SetStyles(ring.AddFill(SolidFill({0, 0, 0, 255})), 0, 0)
        .Rect(0, 0, 1000, 1000)
        .Rect(300, 300, 400, 400);
    writer::TimelineWriter sprite;
    sprite.Place(w.DefineShape(ring.Build()), 1);
    sprite.ShowFrame();
    PlaceObject p;
    p.version = 2;
    p.depth = 1;
    p.hasCharacter = true;
    p.characterId = w.DefineSprite(sprite);
    p.hasMatrix = true;
    // 1000 twips is 50 pixels, so the ring covers stage pixels 50..100 with its hole at 65..85.
    p.matrix = ScaleRotateTranslate(1, 1, 0, 1000, 1000);
    p.hasName = true;
    p.name = "box";
    w.Add(p);
    ScriptBuilder frame;
    struct Probe {
        double x, y;
        bool shape;
    };
    // Probes in stage pixels: (55,55) is in the band; (75,75) is in the hole, a miss with the
    // shape flag but a hit on the box; (120,120) is outside.
    const Probe probes[] = {{55, 55, true}, {75, 75, true}, {75, 75, false}, {120, 120, true}};
    for (const Probe& q : probes) {
        // The arguments are pushed last to first, followed by their count 3, so the call is
        // box.hitTest(x, y, shape).
        frame.Push({q.shape, q.y, q.x, 3.0})
            .GetVariable("box")
            .Push({std::string("hitTest")})
            .Op(kCallMethod)
            .Op(kTrace);
    }
    w.Actions(frame.ToActionList());
    w.ShowFrame();
    std::vector<std::string> lines;
    TimelineRunner r(Parse(w), [&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(lines, (std::vector<std::string>{"true", "false", "true", "false"}));
}

// A movie whose frame script makes a named sprite a button by giving it
// onPress and onRelease, and listens to Mouse and Key.
TEST(ButtonInput, ClipsWithHandlersAndListenersHearThePointerAndKeys) {
    MovieWriter w(100, 100, 12, 6);
    const std::uint16_t square = Square(w, {0, 0, 0, 255}, 0, 0, 400);
    writer::TimelineWriter sprite;
    sprite.Place(square, 1);
    sprite.ShowFrame();
    const std::uint16_t spriteId = w.DefineSprite(sprite);
    PlaceObject p;
    p.version = 2;
    p.depth = 1;
    p.hasCharacter = true;
    p.characterId = spriteId;
    p.hasMatrix = true;
    // The 400-twip square placed at 1000 twips covers stage pixels 50..70.
    p.matrix = ScaleRotateTranslate(1, 1, 0, 1000, 1000);
    p.hasName = true;
    p.name = "box";
    w.Add(p);

    auto handler = [](const std::string& text) {
        ScriptBuilder body;
        body.Trace(text);
        return body;
    };
    auto keyReport = [] {
        // trace("key " + Key.getCode() + " " + Key.isDown(65))
        ScriptBuilder body;
        // 0x1C reads the variable named on top of the stack. The 0.0 beneath "Key" is getCode's
        // argument count, and 65.0 with 1.0 are isDown's argument and count.
        body.Push({std::string("key ")})
            .Push({0.0, std::string("Key")})
            .Op(0x1C)  // GetVariable
            .Push({std::string("getCode")})
            .Op(kCallMethod)
            .Op(kAdd2)
            .Push({std::string(" ")})
            .Op(kAdd2)
            .Push({65.0, 1.0, std::string("Key")})
            .Op(0x1C)
            .Push({std::string("isDown")})
            .Op(kCallMethod)
            .Op(kAdd2)
            .Op(kTrace);
        return body;
    };
    ScriptBuilder frame;
    for (const char* method : {"onPress", "onRelease"}) {
        frame.GetVariable("box")
            .Push({std::string(method)})
            .Function("", {}, 2, handler(std::string("box ") + method))
            .Op(kSetMember);
    }
    // var l = {}; l.onMouseDown = ...; l.onKeyDown = ...; Mouse.addListener(l); Key.addListener(l)
    frame.Push({std::string("l"), 0.0}).Op(kInitObject).Op(kSetVariable);
    frame.GetVariable("l")
        .Push({std::string("onMouseDown")})
        .Function("", {}, 2, handler("mouse down"))
        .Op(kSetMember);
    frame.GetVariable("l")
        .Push({std::string("onKeyDown")})
        .Function("", {}, 2, keyReport())
        .Op(kSetMember);
    // Each call is broadcaster.addListener(l), with l pushed first and the count 1 on top of it.
    for (const char* broadcaster : {"Mouse", "Key"}) {
        frame.GetVariable("l")
            .Push({1.0, std::string(broadcaster)})
            .Op(0x1C)
            .Push({std::string("addListener")})
            .Op(kCallMethod)
            .Op(kPop);
    }
    frame.Op(kStop);
    w.Actions(frame.ToActionList());
    w.ShowFrame();

    std::vector<std::string> lines;
    TimelineRunner r(Parse(w), [&](const std::string& l) { lines.push_back(l); });
    ASSERT_TRUE(lines.empty());
    // Pressed beside the clip: only the listener hears it.
    r.PointerMove(500, 500);
    r.PointerButton(true);
    r.PointerButton(false);
    // On the clip (50..70 pixels): the clip's handlers too.
    r.PointerMove(1200, 1200);
    r.PointerButton(true);
    r.PointerButton(false);
    r.KeyEvent(65, 'a', true);
    r.KeyEvent(65, 'a', false);
    // By now A has been released, so isDown(65) reads false while getCode gives 66. Releases trace
    // nothing, since the listener has only onKeyDown.
    r.KeyEvent(66, 'b', true);
    // At each press the listener's "mouse down" comes before the clip's own onPress.
    EXPECT_EQ(lines, (std::vector<std::string>{"mouse down", "mouse down", "box onPress",
                                               "box onRelease", "key 65 true", "key 66 false"}));
}

// A named sprite dragged with its centre locked inside a box; a Mouse
// listener stops the drag on release and traces _xmouse of the root and of
// the sprite.
TEST(ButtonInput, DraggedClipFollowsThePointerInsideItsBox) {
    MovieWriter w(100, 100, 12, 6);
    writer::TimelineWriter sprite;
    sprite.Place(Square(w, {0, 0, 0, 255}, 0, 0, 200), 1);
    sprite.ShowFrame();
    PlaceObject p;
    p.version = 2;
    p.depth = 1;
    p.hasCharacter = true;
    p.characterId = w.DefineSprite(sprite);
    p.hasName = true;
    p.name = "box";
    w.Add(p);
    // The script reads Mouse through the GetVariable action, and kEndDrag performs stopDrag inside
    // onMouseUp.
    constexpr std::uint8_t kGetVariable = 0x1C, kEndDrag = 0x28;
    ScriptBuilder frame;
    // box.startDrag(true, 0, 0, 50, 40)
    frame.Push({40.0, 50.0, 0.0, 0.0, true, 5.0})
        .GetVariable("box")
        .Push({std::string("startDrag")})
        .Op(kCallMethod)
        .Op(kPop);
    // l.onMouseUp = function () { stopDrag(); trace(_xmouse + " " + box._xmouse); }
    ScriptBuilder up;
    up.Op(kEndDrag)
        .GetVariable("_xmouse")
        .Push({std::string(" ")})
        .Op(kAdd2)
        .GetVariable("box")
        .Push({std::string("_xmouse")})
        .Op(kGetMember)
        .Op(kAdd2)
        .Op(kTrace);
    frame.Push({std::string("l"), 0.0}).Op(kInitObject).Op(kSetVariable);
    frame.GetVariable("l").Push({std::string("onMouseUp")}).Function("", {}, 2, up).Op(kSetMember);
    frame.GetVariable("l")
        .Push({1.0, std::string("Mouse")})
        .Op(kGetVariable)
        .Push({std::string("addListener")})
        .Op(kCallMethod)
        .Op(kPop)
        .Op(kStop);
    w.Actions(frame.ToActionList());
    w.ShowFrame();

    std::vector<std::string> lines;
    TimelineRunner r(Parse(w), [&](const std::string& l) { lines.push_back(l); });
    // The sprite's translation in pixels; with the centre locked, its origin follows the pointer.
    auto at = [&] {
        const Matrix& m = r.Stage().at(1).matrix;
        return std::pair{m.tx / 20, m.ty / 20};
    };
    // Pixel (30, 20) lies inside the 50x40 box, so the sprite follows the pointer exactly.
    r.PointerMove(30 * 20, 20 * 20);
    EXPECT_EQ(at(), (std::pair{30.0, 20.0}));
    // Pixel (80, 70) is clamped to the box's corner at (50, 40).
    r.PointerMove(80 * 20, 70 * 20);
    EXPECT_EQ(at(), (std::pair{50.0, 40.0}));  // held inside the box
    r.PointerButton(true);
    r.PointerButton(false);
    // The root's _xmouse is 80, and box._xmouse is 80 - 50 = 30, since the box sits at 50.
    EXPECT_EQ(lines, (std::vector<std::string>{"80 30"}));
    r.PointerMove(10 * 20, 10 * 20);
    // After stopDrag the sprite stays where it was dropped.
    EXPECT_EQ(at(), (std::pair{50.0, 40.0}));  // dropped
}

TEST(ButtonInput, PlayerPlacesThePointerAsItDrawsTheStage) {
    const ButtonMovie m = MakeButtonMovie();
    Player player;
    std::vector<std::string> lines;
    player.SetTraceSink([&](const std::string& l) { lines.push_back(l); });
    ASSERT_TRUE(player.LoadFromMemory(m.bytes.data(), m.bytes.size()).ok());
    // The 100x100 stage in a 300x100 picture: scale 1, 100 pixels in. The
    // button covers stage pixels 20..60, so picture x 30 is left of it.
    player.PointerMove(30, 40, 300, 100);
    player.PointerButton(true);
    player.PointerButton(false);
    EXPECT_TRUE(lines.empty());
    // In a 200x200 picture the stage is scaled 2: picture (100, 100) is
    // stage (50, 50), on the button.
    player.PointerMove(100, 100, 200, 200);
    player.PointerButton(true);
    player.PointerButton(false);
    EXPECT_EQ(lines, (std::vector<std::string>{"rollOver", "press", "release"}));
    // The release queued Play, so one step shows frame index 1.
    player.StepFrame();
    EXPECT_EQ(player.CurrentFrame(), 1);
}

// DefineButtonSound: rolling over the button starts its sound.
TEST(ButtonInput, RollOverPlaysTheButtonsSound) {
    MovieWriter w(100, 100, test::kFps, 6);
    const std::uint16_t soundId = w.DefineSound(test::ConstantSound(500, test::kFrameSamples));
    ButtonDefinition b;
    b.version = 2;
    ButtonRecord r;
    // One record that serves every state and the hit area: a 50-pixel square at the origin.
    r.up = r.over = r.down = r.hitTest = true;
    r.characterId = Square(w, {255, 0, 0, 255}, 0, 0, 1000);
    r.depth = 1;
    b.records = {r};
    ButtonSounds sounds;
    sounds.buttonId = w.DefineButton(b);
    // The sound is tied only to the idle-to-over transition.
    sounds.idleToOverUp = test::Start(soundId);
    w.DefineButtonSound(sounds);
    w.Place(sounds.buttonId, 1);
    w.ShowFrame();
    w.ShowFrame();
    const std::vector<std::uint8_t> bytes = w.Finish();

    Player player;
    player.SetOfflineSound(true);
    ASSERT_TRUE(player.LoadFromMemory(bytes.data(), bytes.size()).ok());
    // Steps one frame and returns the largest absolute sample taken; 0 means silence.
    auto loudest = [&] {
        player.StepFrame();
        std::vector<std::int16_t> out;
        player.TakeSound(out);
        int most = 0;
        for (std::int16_t v : out) {
            most = std::max(most, std::abs(static_cast<int>(v)));
        }
        return most;
    };
    EXPECT_EQ(loudest(), 0);
    // A 100x100 picture matches the stage at scale 1, so (10, 10) lies on the square. The rollover
    // starts the sound, which is heard in the next step.
    player.PointerMove(10, 10, 100, 100);
    EXPECT_GT(loudest(), 0);
}

}  // namespace
}  // namespace marlin::swf
