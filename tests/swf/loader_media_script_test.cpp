// Script classes for loading, media and the player's surroundings, run on
// movies the writer builds: the XML parser and its error codes, where ids
// are filed, Sound volume and pan per clip, URL-encoded variables, loads
// that fail as missing files do, SharedObject and Stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "swf/parser.h"
#include "swf/timeline_runner.h"
#include "swf/writer/script_builder.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf {
namespace {

using writer::MovieWriter;
using writer::ScriptBuilder;
using Pushed = ScriptBuilder::Pushed;
using R = ScriptBuilder::Register;
using namespace writer::op;

// The NewObject action pops the class name, the argument count and the arguments, and pushes the
// new object. New below relies on this order.
constexpr std::uint8_t kNewObject = 0x40;

// Runs a one-frame movie (stopped on its frame) for `ticks` more frames
// and returns what it traced.
std::vector<std::string> RunMovie(int version, const ScriptBuilder& script, int ticks = 0) {
    MovieWriter w(100, 100, 12, version);
    ScriptBuilder s = script;
    s.Op(kStop);
    w.Actions(s.ToActionList());
    w.ShowFrame();
    const auto bytes = w.Finish();
    ParseOutcome parsed = ParseMovie(bytes.data(), bytes.size());
    EXPECT_TRUE(parsed.result.ok()) << parsed.result.message;
    std::vector<std::string> lines;
    // Constructing the runner already runs the first frame's script, so with ticks = 0 the traces
    // come from that frame alone, in order.
    TimelineRunner r(parsed.movie, [&](const std::string& line) { lines.push_back(line); });
    for (int i = 0; i < ticks; ++i) {
        r.Tick();
    }
    // Any problem the interpreter recorded fails the test, even when the traces match.
    EXPECT_TRUE(r.ScriptProblems().empty());
    return lines;
}

// Arguments go on the stack last first, then their count.
void PushArgs(ScriptBuilder& s, std::vector<Pushed> args) {
    // For args {a, b} this pushes b, then a, then 2, which leaves the first argument just under
    // the count.
    std::reverse(args.begin(), args.end());
    if (!args.empty()) {
        // An empty list is not pushed, so no arguments means just the count 0.
        s.Push(args);
    }
    s.Push({static_cast<double>(args.size())});
}

// Builds var = new cls(args) as the pushes: var name, arguments, count, class name, then NewObject
// and SetVariable.
void New(ScriptBuilder& s, const std::string& var, const std::string& cls,
         std::vector<Pushed> args = {}) {
    s.Push({var});
    PushArgs(s, std::move(args));
    s.Push({cls}).Op(kNewObject).Op(kSetVariable);
}

// obj.method(args), its result left on the stack.
void Call(ScriptBuilder& s, const std::string& obj, const std::string& method,
          std::vector<Pushed> args = {}) {
    // The result stays on the stack, so every caller must Pop or Trace it to keep the stack
    // balanced.
    s.CallMethod(obj, method, args);
}

void TraceCall(ScriptBuilder& s, const std::string& obj, const std::string& method,
               std::vector<Pushed> args = {}) {
    Call(s, obj, method, std::move(args));
    s.Op(kTrace);
}

void TraceMember(ScriptBuilder& s, const std::string& obj, const std::string& member) {
    s.GetVariable(obj).Push({member}).Op(kGetMember).Op(kTrace);
}

void SetMember(ScriptBuilder& s, const std::string& obj, const std::string& member, Pushed value) {
    // SetMember takes object, name and value and leaves nothing on the stack.
    s.GetVariable(obj).Push({member, value}).Op(kSetMember);
}

// Each case gives the source to the XML constructor and traces the document's markup, then its
// status. Whatever was built before the first error stays: "<a><b></a>" keeps <b /> and reports
// -9. Attribute quotes come out as double quotes, empty elements as " />", and CDATA as escaped
// text.
TEST(LoaderMediaScripts, XmlParsesLeavesWhatItBuiltAndReportsTheFirstError) {
    struct Case {
        const char* source;
        const char* markup;
        const char* status;
    };
    const Case cases[] = {
        {"<a x='1' y=\"&lt;\"><b/>t&amp;</a>", "<a x=\"1\" y=\"&lt;\"><b />t&amp;</a>", "0"},
        {"<?xml v ?><!DOCTYPE d><a/>", "<?xml v ?><!DOCTYPE d><a />", "0"},
        {"<a><![CDATA[<x>]]></a>", "<a>&lt;x&gt;</a>", "0"},
        {"<a><![CDATA[<x></a>", "<a />", "-2"},
        {"<a/><?xml v", "<a />", "-3"},
        {"<a/><!DOCTYPE d", "<a />", "-4"},
        {"<a/><!-- c", "<a />", "-5"},
        {"<a b/><c/>", "", "-6"},
        {"<a b='c/>", "", "-8"},
        {"<a><b></a>", "<a><b /></a>", "-9"},
        {"<a></b><c/></a>", "<a />", "-10"},
    };
    for (const Case& c : cases) {
        ScriptBuilder s;
        New(s, "x", "XML", {std::string(c.source)});
        s.GetVariable("x").Op(kTrace);
        TraceMember(s, "x", "status");
        EXPECT_EQ(RunMovie(7, s), (std::vector<std::string>{c.markup, c.status})) << c.source;
    }
}

TEST(LoaderMediaScripts, XmlTreeNavigationAndIgnoreWhite) {
    ScriptBuilder s;
    New(s, "x", "XML");
    SetMember(s, "x", "ignoreWhite", true);
    // With ignoreWhite, the whitespace-only text before <p:a/> is dropped, but " t " keeps its
    // spaces. So r has three children: p:a, " t " and b.
    Call(s, "x", "parseXML", {std::string("<r xmlns:p='urn:p'> <p:a/> t <b/></r>")});
    s.Op(kPop);
    s.Push({"r"}).GetVariable("x").Push({"firstChild"}).Op(kGetMember).Op(kSetVariable);
    s.Push({"a"}).GetVariable("r").Push({"firstChild"}).Op(kGetMember).Op(kSetVariable);
    for (const char* member : {"localName", "prefix", "namespaceURI"}) {
        TraceMember(s, "a", member);
    }
    s.GetVariable("a")
        .Push({"nextSibling"})
        .Op(kGetMember)
        .Push({"nodeValue"})
        .Op(kGetMember)
        .Op(kTrace);
    s.GetVariable("r")
        .Push({"childNodes"})
        .Op(kGetMember)
        .Push({"length"})
        .Op(kGetMember)
        .Op(kTrace);
    // A child appended again to its own parent stays where it is.
    s.GetVariable("a").Push({1.0}).GetVariable("r").Push({"appendChild"}).Op(kCallMethod).Op(kPop);
    s.GetVariable("r").Op(kTrace);
    // What a script adds to childNodes is not a child, and the next edit
    // of the tree rebuilds the array.
    s.Push({"junk", 1.0}).GetVariable("r").Push({"childNodes"}).Op(kGetMember);
    s.Push({"push"}).Op(kCallMethod).Op(kPop);
    s.GetVariable("r")
        .Push({"childNodes"})
        .Op(kGetMember)
        .Push({"length"})
        .Op(kGetMember)
        .Op(kTrace);
    s.GetVariable("r")
        .Push({"lastChild"})
        .Op(kGetMember)
        .Push({"nodeName"})
        .Op(kGetMember)
        .Op(kTrace);
    Call(s, "a", "removeNode");
    s.Op(kPop);
    s.GetVariable("r")
        .Push({"childNodes"})
        .Op(kGetMember)
        .Push({"length"})
        .Op(kGetMember)
        .Op(kTrace);
    EXPECT_EQ(RunMovie(7, s), (std::vector<std::string>{"a", "p", "urn:p", " t ", "3",
                                                        "<r xmlns:p=\"urn:p\"><p:a /> t <b /></r>",
                                                        "4", "b", "2"}));
}

// In version 7, elements with an id become members of the document itself, so x.m is node b and
// idMap is undefined. From version 8 they go into x.idMap instead, and x.m is undefined.
TEST(LoaderMediaScripts, XmlFilesElementsByIdOnTheDocumentOrInIdMap) {
    for (int version : {7, 8}) {
        ScriptBuilder s;
        New(s, "x", "XML", {std::string("<a id='k'><b id='m'/></a>")});
        s.GetVariable("x").Push({"m"}).Op(kGetMember).Push({"nodeName"}).Op(kGetMember).Op(kTrace);
        s.GetVariable("x").Push({"idMap"}).Op(kGetMember).Push({"k"}).Op(kGetMember);
        s.Push({"nodeName"}).Op(kGetMember).Op(kTrace);
        const std::vector<std::string> expected = version < 8
                                                      ? std::vector<std::string>{"b", "undefined"}
                                                      : std::vector<std::string>{"undefined", "a"};
        EXPECT_EQ(RunMovie(version, s), expected) << "version " << version;
    }
}

TEST(LoaderMediaScripts, SoundPanAndTransformBelongToTheTargetClip) {
    ScriptBuilder s;
    // Pushes 0, "c", 2, so this is _root.createEmptyMovieClip("c", 0), whose result is popped.
    PushArgs(s, {std::string("c"), 0.0});
    s.GetVariable("_root").Push({"createEmptyMovieClip"}).Op(kCallMethod).Op(kPop);
    New(s, "snd", "Sound", {std::string("c")});
    // setPan(-30) reads back -30 with a right-to-right level (rr) of 70. setPan(250) reads back
    // -50. Volume set through snd on clip c is 40.
    Call(s, "snd", "setPan", {-30.0});
    s.Op(kPop);
    TraceCall(s, "snd", "getPan");
    Call(s, "snd", "getTransform");
    s.Push({"rr"}).Op(kGetMember).Op(kTrace);
    Call(s, "snd", "setPan", {250.0});
    s.Op(kPop);
    TraceCall(s, "snd", "getPan");
    Call(s, "snd", "setVolume", {40.0});
    s.Op(kPop);
    // A second Sound on the same clip shares its settings; one without a
    // clip has the movie's own.
    New(s, "same", "Sound", {std::string("c")});
    TraceCall(s, "same", "getVolume");
    New(s, "movie", "Sound");
    TraceCall(s, "movie", "getVolume");
    New(s, "none", "Sound", {std::string("missing")});
    TraceCall(s, "none", "getVolume");
    // After loadSound a Sound has a transform of its own; the clip keeps its.
    Call(s, "same", "loadSound", {std::string("no-such.mp3"), true});
    s.Op(kPop);
    TraceCall(s, "same", "getVolume");
    TraceCall(s, "snd", "getVolume");
    EXPECT_EQ(RunMovie(7, s), (std::vector<std::string>{"-30", "70", "-50", "40", "100",
                                                        "undefined", "100", "40"}));
}

TEST(LoaderMediaScripts, LoadVarsDecodesAndEncodesPairs) {
    ScriptBuilder s;
    New(s, "v", "LoadVars");
    // "a=1" gives a = "1", and "%26b=x%3Dy" decodes to name "&b" with value "x=y". The "=skip"
    // pair is dropped, and a bare "c" becomes an empty string.
    Call(s, "v", "decode", {std::string("a=1&%26b=x%3Dy&=skip&c")});
    s.Op(kPop);
    for (const char* name : {"a", "&b", "c"}) {
        TraceMember(s, "v", name);
    }
    New(s, "w", "LoadVars");
    SetMember(s, "w", "k", std::string("a b&c"));
    // Tracing a LoadVars encodes its pairs, with space as %20 and & as %26.
    s.GetVariable("w").Op(kTrace);
    EXPECT_EQ(RunMovie(7, s), (std::vector<std::string>{"1", "x=y", "", "k=a%20b%26c"}));
}

TEST(LoaderMediaScripts, LoadsFailOnTheNextFrameAsForAMissingFile) {
    ScriptBuilder onLoad;
    // The handler bodies read their argument from a register: ok from R1, and why, the second
    // parameter, from R2.
    onLoad.Push({"onLoad "}).Push({R{1}}).Op(kAdd2).Op(kTrace);
    ScriptBuilder onError;
    onError.Push({"onLoadError "}).Push({R{2}}).Op(kAdd2).Op(kTrace);
    ScriptBuilder s;
    New(s, "v", "LoadVars");
    s.GetVariable("v").Push({"onLoad"}).Function("", {"ok"}, 2, onLoad).Op(kSetMember);
    // Both load and loadClip return true at once. The failures arrive on the ticks after the
    // script ends: onLoad(false) for the missing file, and onLoadError "IllegalRequest" for the
    // http URL.
    TraceCall(s, "v", "load", {std::string("no-such-file.txt")});
    New(s, "l", "MovieClipLoader");
    s.GetVariable("l")
        .Push({"onLoadError"})
        .Function("", {"clip", "why"}, 3, onError)
        .Op(kSetMember);
    TraceCall(s, "l", "loadClip", {std::string("http://example.com/a.swf"), std::string("_root")});
    s.Trace("script done");
    EXPECT_EQ(RunMovie(7, s, 2),
              (std::vector<std::string>{"true", "true", "script done", "onLoad false",
                                        "onLoadError IllegalRequest"}));
}

// Two getLocal calls with the same name share data, so b.data.n reads the 5 set through a. A name
// with a space gives null, and flush returns true.
TEST(LoaderMediaScripts, SharedObjectsAreKeptByNameForTheRun) {
    ScriptBuilder s;
    s.Push({"a"});
    Call(s, "SharedObject", "getLocal", {std::string("prefs")});
    s.Op(kSetVariable);
    s.GetVariable("a").Push({"data"}).Op(kGetMember).Push({"n", 5.0}).Op(kSetMember);
    s.Push({"b"});
    Call(s, "SharedObject", "getLocal", {std::string("prefs")});
    s.Op(kSetVariable);
    s.GetVariable("b").Push({"data"}).Op(kGetMember).Push({"n"}).Op(kGetMember).Op(kTrace);
    TraceCall(s, "SharedObject", "getLocal", {std::string("bad name")});
    TraceCall(s, "b", "flush");
    EXPECT_EQ(RunMovie(7, s), (std::vector<std::string>{"5", "null", "true"}));
}

TEST(LoaderMediaScripts, StageAlignScaleModeAndMousePointer) {
    ScriptBuilder s;
    // align keeps only the letters it knows, upper-cased in a fixed order: "brt" gives "TRB",
    // "xyz" gives "", and "LL" gives "L".
    for (const char* align : {"brt", "xyz", "LL"}) {
        SetMember(s, "Stage", "align", std::string(align));
        TraceMember(s, "Stage", "align");
    }
    // "NOSCALE" is accepted whatever its case and reads back as "noScale". The unknown "stretch"
    // leaves the mode at "showAll".
    for (const char* mode : {"NOSCALE", "stretch"}) {
        SetMember(s, "Stage", "scaleMode", std::string(mode));
        TraceMember(s, "Stage", "scaleMode");
    }
    TraceMember(s, "Stage", "width");
    // Expected returns: the first hide gives 1, a second hide gives 0, and show gives 0.
    // Stage.width is the movie's width of 100.
    TraceCall(s, "Mouse", "hide");
    TraceCall(s, "Mouse", "hide");
    TraceCall(s, "Mouse", "show");
    EXPECT_EQ(RunMovie(7, s), (std::vector<std::string>{"TRB", "", "L", "noScale", "showAll", "100",
                                                        "1", "0", "0"}));
}

TEST(LoaderMediaScripts, ReplacedGlobalsDoNotConfuseTheNativeState) {
    // Stage's members keep working when _global.Stage is another object
    // with state of its own; so do Sounds when Sound's prototype is swapped.
    ScriptBuilder s;
    s.SetVariable("keep", std::string());
    // keep holds the native Stage before _global.Stage is replaced with a new Sound.
    s.Push({"keep"}).GetVariable("Stage").Op(kSetVariable);
    s.Push({"_global"}).Op(0x1C);  // GetVariable
    s.Push({"Stage"});
    PushArgs(s, {});
    // NewObject with zero arguments makes the Sound, and SetMember stores it as _global.Stage.
    s.Push({"Sound"}).Op(kNewObject).Op(kSetMember);
    TraceMember(s, "keep", "width");
    TraceMember(s, "keep", "scaleMode");
    // gv keeps the original getVolume before Sound.prototype becomes an empty object (InitObject
    // with 0 pairs). Called as snd.gv, it still finds the native volume of 100.
    s.Push({"gv"}).GetVariable("Sound").Push({"prototype"}).Op(kGetMember);
    s.Push({"getVolume"}).Op(kGetMember).Op(kSetVariable);
    s.GetVariable("Sound").Push({"prototype", 0.0}).Op(kInitObject).Op(kSetMember);
    New(s, "snd", "Sound");
    s.GetVariable("snd").Push({"gv"}).GetVariable("gv").Op(kSetMember);
    TraceCall(s, "snd", "gv");
    EXPECT_EQ(RunMovie(7, s), (std::vector<std::string>{"100", "showAll", "100"}));
}

}  // namespace
}  // namespace marlin::swf
