// Clips on the timeline and in scripts: a place that names no character
// holds the timeline back a tick, old movies place over an occupied depth,
// init actions run between initialize and construct events and registered
// classes construct the clips the timeline places, exports wait for their
// frame, the root's load event, unload order, and points that
// localToGlobal converts in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/parser.h"
#include "swf/timeline_runner.h"
#include "swf/writer/script_builder.h"
#include "swf/writer/swf_writer.h"
#include "tests/swf/traced_frame.h"

namespace marlin::swf {
namespace {

using writer::ScriptBuilder;
using namespace writer::op;

// Action opcode that constructs an object from a class name and an argument count on the stack; it
// is used by the init action below.
constexpr std::uint8_t kNewObject = 0x40;

// target.method(args...), result dropped unless kept.
void CallMethod(ScriptBuilder& s, const std::string& target, const std::string& method,
                std::vector<ScriptBuilder::Pushed> args, bool keep = false) {
    // The arguments are reversed so the first one ends up nearest the count, and then come the
    // target and the method name; for example {"a", 1.0} pushes 1, "a", 2.
    std::vector<ScriptBuilder::Pushed> pushed(args.rbegin(), args.rend());
    pushed.push_back(static_cast<double>(args.size()));
    s.Push(pushed).GetVariable(target).Push({method}).Op(kCallMethod);
    // Unless the caller keeps the result, it is popped so the stack stays balanced across
    // consecutive calls.
    if (!keep) {
        s.Op(kPop);
    }
}

void TraceMember(ScriptBuilder& s, const std::string& target, const std::string& member) {
    s.GetVariable(target).Push({member}).Op(kGetMember).Op(kTrace);
}

// PlaceObject2 with a character and a name, or with neither (flags only).
std::vector<std::uint8_t> Place2(std::uint16_t depth, std::uint16_t character,
                                 const std::string& name) {
    // PlaceObject2 body: a flags byte, then the depth in little-endian order; for example, depth 1
    // gives {0, 1, 0} before any optional fields.
    std::vector<std::uint8_t> b{0, static_cast<std::uint8_t>(depth & 0xFF),
                                static_cast<std::uint8_t>(depth >> 8)};
    if (character != 0) {
        // Flag 0x02 says a character id follows, and it is written in little-endian order right
        // after the depth.
        b[0] |= 0x02;
        b.push_back(static_cast<std::uint8_t>(character & 0xFF));
        b.push_back(static_cast<std::uint8_t>(character >> 8));
    }
    // An empty name leaves both the name flag and the name field out; otherwise the name is
    // written null-terminated.
    if (!name.empty()) {
        b[0] |= 0x20;
        b.insert(b.end(), name.begin(), name.end());
        b.push_back(0);
    }
    return b;
}

std::vector<std::uint8_t> InitActionTag(std::uint16_t sprite, const ScriptBuilder& s) {
    // DoInitAction body: the sprite id in little-endian order, then the action bytes the builder
    // produced.
    std::vector<std::uint8_t> body{static_cast<std::uint8_t>(sprite & 0xFF),
                                   static_cast<std::uint8_t>(sprite >> 8)};
    const std::vector<std::uint8_t> code = s.ToActionList().Bytes();
    body.insert(body.end(), code.begin(), code.end());
    return body;
}

// Runs `ticks` frames after the first and returns every traced line.
std::vector<std::string> RunTicks(const writer::MovieWriter& w, int ticks) {
    const auto bytes = w.Finish();
    // A parse failure is reported but the run still goes on, so the expected trace lines will also
    // differ.
    ParseOutcome parsed = ParseMovie(bytes.data(), bytes.size());
    EXPECT_TRUE(parsed.result.ok()) << parsed.result.message;
    std::vector<std::string> lines;
    // The callback collects every traced line in the order the runner produces it.
    TimelineRunner runner(parsed.movie, [&](const std::string& l) { lines.push_back(l); });
    for (int i = 0; i < ticks; ++i) {
        runner.Tick();
    }
    return lines;
}

ScriptBuilder TraceFrame(const std::string& tag) {
    ScriptBuilder s;
    // Traces the tag joined with the current frame number; for example, "A" in frame 1 gives "A1".
    s.Push({tag}).GetVariable("_currentframe").Op(kAdd2).Op(kTrace);
    return s;
}

TEST(SwfClipLifetime, APlaceWithoutACharacterHoldsTheFrameBackOneTick) {
    // Versions 5 and 6 are expected to behave alike here.
    for (int version : {5, 6}) {
        writer::MovieWriter w(100, 100, 12, version);
        const std::uint16_t sprite = w.DefineSprite(writer::TimelineWriter{});
        // Tag 26 is PlaceObject2; this puts the sprite at depth 1 under the name "a".
        w.RawTag(26, Place2(1, sprite, "a"));
        w.ShowFrame();
        w.Actions(TraceFrame("A").ToActionList());
        w.RawTag(26, Place2(2, 0, ""));  // neither a character nor the move flag
        w.Actions(TraceFrame("B").ToActionList());
        w.ShowFrame();
        w.Actions(TraceFrame("C").ToActionList());
        w.ShowFrame();
        EXPECT_EQ(RunTicks(w, 3), (std::vector<std::string>{"A1", "B2", "C3"})) << version;
    }
}

TEST(SwfClipLifetime, OnlyOldMoviesPlaceOverAnOccupiedDepth) {
    // Each version gets a fresh movie; the second place at depth 1 names a new clip "b".
    for (int version : {5, 6}) {
        writer::MovieWriter w(100, 100, 12, version);
        const std::uint16_t sprite = w.DefineSprite(writer::TimelineWriter{});
        w.RawTag(26, Place2(1, sprite, "a"));
        w.ShowFrame();
        w.RawTag(26, Place2(1, sprite, "b"));
        ScriptBuilder s;
        // typeof b gives "movieclip" only if the second place replaced the clip at the occupied
        // depth.
        s.GetVariable("b").Op(kTypeOf).Op(kTrace);
        w.Actions(s.ToActionList());
        w.ShowFrame();
        EXPECT_EQ(RunTicks(w, 1),
                  std::vector<std::string>{version == 5 ? "movieclip" : "undefined"})
            << version;
    }
}

TEST(SwfClipLifetime, TimelineClipsConstructAsTheClassInitActionsRegister) {
    writer::MovieWriter w(100, 100, 12, 7);
    const std::uint16_t sprite = w.DefineSprite(writer::TimelineWriter{});
    // The export name "sym" is what registerClass refers to in the init action.
    w.ExportTag(sprite, "sym");
    // Placed before the init action in the frame, constructed after it.
    w.RawTag(26, Place2(1, sprite, "m"));
    ScriptBuilder ctor;
    ctor.Push({"made "}).GetVariable("this").Op(kAdd2).Op(kTrace);
    ScriptBuilder init;
    init.PlainFunction("C", ctor);
    // C.prototype = new Object(): the member name, then zero arguments and the class name for the
    // constructing opcode.
    init.GetVariable("C").Push({"prototype", 0.0, "Object"}).Op(kNewObject).Op(kSetMember);
    init.GetVariable("C").Push({"prototype"}).Op(kGetMember);
    // prototype.kind = "C", so reading m.kind shows that m was built from C's prototype.
    init.Push({"kind", "C"}).Op(kSetMember);
    // registerClass("sym", C): C is pushed before "sym" and the count 2, so "sym" is the first
    // argument.
    init.GetVariable("C").Push({"sym", 2.0});
    init.GetVariable("Object").Push({"registerClass"}).Op(kCallMethod).Op(kPop);
    w.RawTag(59, InitActionTag(sprite, init));
    ScriptBuilder frame;
    TraceMember(frame, "m", "kind");
    // typeof m.play is "undefined" because C's prototype is a plain Object, which holds no clip
    // methods.
    frame.GetVariable("m").Push({"play"}).Op(kGetMember).Op(kTypeOf).Op(kTrace);
    w.Actions(frame.ToActionList());
    w.ShowFrame();
    EXPECT_EQ(RunTicks(w, 0), (std::vector<std::string>{"made _level0.m", "C", "undefined"}));
}

TEST(SwfClipLifetime, AttachFindsAnExportOnceItsFrameIsReached) {
    writer::MovieWriter w(100, 100, 12, 7);
    const std::uint16_t sprite = w.DefineSprite(writer::TimelineWriter{});
    ScriptBuilder attach;
    // attachMovie("SYM", "a", 1) asks for the export under a name whose case differs from "sym".
    CallMethod(attach, "_root", "attachMovie", {"SYM", "a", 1.0});
    attach.GetVariable("a").Op(kTypeOf).Op(kTrace);
    w.Actions(attach.ToActionList());
    w.ShowFrame();
    // Exported in the second frame, under a name that differs in case.
    w.ExportTag(sprite, "sym");
    w.Actions(attach.ToActionList());
    w.ShowFrame();
    EXPECT_EQ(RunTicks(w, 1), (std::vector<std::string>{"undefined", "movieclip"}));
}

TEST(SwfClipLifetime, RootLoadFollowsTheFirstFrame) {
    ScriptBuilder load;
    load.Trace("load");
    ScriptBuilder s;
    s.PlainFunction("f", load);
    // _root.onLoad = f; the expected order shows it runs only after the frame's own script.
    s.GetVariable("_root").Push({"onLoad"}).GetVariable("f").Op(kSetMember);
    s.Trace("frame");
    EXPECT_EQ(TracedFrame(7, s), (std::vector<std::string>{"frame", "load"}));
}

TEST(SwfClipLifetime, ChildrenUnloadFirstAndStayWithAnUnloadingClip) {
    ScriptBuilder s;
    CallMethod(s, "_root", "createEmptyMovieClip", {"a", 1.0});
    CallMethod(s, "a", "createEmptyMovieClip", {"b", 1.0});
    CallMethod(s, "a", "createEmptyMovieClip", {"c", 2.0});
    ScriptBuilder says;
    says.Push({"unload "}).GetVariable("this").Op(kAdd2).Op(kTrace);
    s.PlainFunction("u", says);
    // Only a and a.b get an unload handler; a.c has none.
    s.GetVariable("a").Push({"onUnload"}).GetVariable("u").Op(kSetMember);
    s.GetVariable("a").Push({"b"}).Op(kGetMember).Push({"onUnload"}).GetVariable("u");
    s.Op(kSetMember);
    CallMethod(s, "a", "removeMovieClip", {});
    // Inside a clip that is unloading, removing does nothing.
    s.Push({0.0}).GetVariable("a").Push({"c"}).Op(kGetMember).Push({"removeMovieClip"});
    s.Op(kCallMethod).Op(kPop);
    // a.c is still reachable and traces before either unload handler runs.
    s.GetVariable("a").Push({"c"}).Op(kGetMember).Op(kTrace);
    EXPECT_EQ(TracedFrame(7, s),
              (std::vector<std::string>{"_level0.a.c", "unload _level0.a.b", "unload _level0.a"}));
}

TEST(SwfClipLifetime, LocalToGlobalConvertsOnlyOwnNumbers) {
    ScriptBuilder s;
    CallMethod(s, "_root", "createEmptyMovieClip", {"a", 1.0});
    s.GetVariable("a").Push({"_x", 50.0}).Op(kSetMember);
    struct Case {
        std::vector<ScriptBuilder::Pushed> init;  // name, value pairs
        std::string expected;
    };
    // In the wrapping case, 2147483647 px is 42949672940 twips, which wraps to -20 twips, or -1
    // px; adding a's _x of 50 gives 49.
    const std::vector<Case> cases = {
        {{"x", 10.0, "y", 0.0}, "60,0"},
        {{"x", "10", "y", 0.0}, "10,0"},          // a string stays
        {{"x", 2147483647.0, "y", 0.0}, "49,0"},  // twips wrap at 32 bits
        {{"y", 0.0}, "undefined,0"},              // no x: nothing changes
    };
    for (const Case& c : cases) {
        // The InitObject operands: the variable name "p", the name/value pairs, then the pair
        // count; for example, 4 entries give a count of 2.
        std::vector<ScriptBuilder::Pushed> pushed{"p"};
        pushed.insert(pushed.end(), c.init.begin(), c.init.end());
        pushed.push_back(static_cast<double>(c.init.size() / 2));
        s.Push(pushed).Op(kInitObject).Op(kSetVariable);
        // a.localToGlobal(p) with p as its one argument; a sits at _x 50, so a numeric x of 10
        // becomes 60.
        s.GetVariable("p").Push({1.0}).GetVariable("a").Push({"localToGlobal"});
        s.Op(kCallMethod).Op(kPop);
        s.GetVariable("p").Push({"x"}).Op(kGetMember).Push({","}).Op(kAdd2);
        s.GetVariable("p").Push({"y"}).Op(kGetMember).Op(kAdd2).Op(kTrace);
    }
    // The expected lines follow the cases in order, one trace each.
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        expected.push_back(c.expected);
    }
    EXPECT_EQ(TracedFrame(7, s), expected);
}

}  // namespace
}  // namespace marlin::swf
