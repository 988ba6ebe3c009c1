// The flash.geom, flash.filters and flash.display.BitmapData classes as
// movies script them: values kept and converted as the player keeps them,
// version differences, and a BitmapData shown in a clip and drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "swf/parser.h"
#include "swf/player.h"
#include "swf/timeline_runner.h"
#include "swf/writer/image_encoder.h"
#include "swf/writer/script_builder.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf {
namespace {

using writer::MovieWriter;
using writer::ScriptBuilder;
using Pushed = ScriptBuilder::Pushed;

// Opcode written raw for New: it pops the member name, then the object holding it, then the
// argument count and the arguments, and constructs with that member as the class.
constexpr std::uint8_t kNewMethod = 0x53;

// Expressions written as code that leaves one value on the stack.
using Expr = std::function<void(ScriptBuilder&)>;

Expr Lit(Pushed v) {
    return [v](ScriptBuilder& b) { b.Push({v}); };
}

// The value of a dotted path: a variable, then members.
Expr Path(const std::string& path) {
    // Splits on each dot, so "flash.geom.Point" becomes GetVariable flash, then GetMember geom,
    // then GetMember Point. When no dot is left, find gives npos and substr takes the rest, so the
    // last part is emitted before the loop breaks.
    return [path](ScriptBuilder& b) {
        std::size_t start = 0;
        bool first = true;
        while (start <= path.size()) {
            const std::size_t dot = path.find('.', start);
            const std::string part = path.substr(start, dot - start);
            if (first) {
                b.GetVariable(part);
                first = false;
            } else {
                b.Push({part}).Op(writer::op::kGetMember);
            }
            if (dot == std::string::npos) {
                break;
            }
            start = dot + 1;
        }
    };
}

// Arguments go on in reverse, then their count, so the first argument lies right under the count,
// where call and construct actions read it first: {a, b} pushes b, a, 2.
void PushArgs(ScriptBuilder& b, const std::vector<Expr>& args) {
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
        (*it)(b);
    }
    b.Push({static_cast<double>(args.size())});
}

// new pkg.Class(args...) for a path "pkg.Class".
Expr New(const std::string& path, std::vector<Expr> args) {
    // The path needs a dot. Everything before the last dot is evaluated as the object and the last
    // part is the member name, so "flash.geom.Point" constructs the Point member of flash.geom.
    return [path, args](ScriptBuilder& b) {
        PushArgs(b, args);
        const std::size_t dot = path.rfind('.');
        Path(path.substr(0, dot))(b);
        b.Push({path.substr(dot + 1)}).Op(kNewMethod);
    };
}

// object.method(args...)
Expr Call(Expr object, const std::string& method, std::vector<Expr> args) {
    // Same stack layout as New, but what the method returns is left on the stack instead of a new
    // object.
    return [object, method, args](ScriptBuilder& b) {
        PushArgs(b, args);
        object(b);
        b.Push({method}).Op(writer::op::kCallMethod);
    };
}

// pkg.Class(args...) without new.
Expr CallPlain(const std::string& path, std::vector<Expr> args) {
    // Calls the member as a plain function, so a class runs without a new object. The filters test
    // expects undefined from that, and the version tests use it for _global.ASSetPropFlags.
    return [path, args](ScriptBuilder& b) {
        PushArgs(b, args);
        const std::size_t dot = path.rfind('.');
        Path(path.substr(0, dot))(b);
        b.Push({path.substr(dot + 1)}).Op(writer::op::kCallMethod);
    };
}

Expr Get(Expr object, const std::string& name) {
    return [object, name](ScriptBuilder& b) {
        object(b);
        b.Push({name}).Op(writer::op::kGetMember);
    };
}

// Statements.
struct Script {
    // Each statement below leaves the stack as it found it, so statements can be chained in any
    // order.
    ScriptBuilder b;
    Script& Let(const std::string& name, const Expr& value) {
        // SetVariable pops the value and then the name, so the name must be pushed first.
        b.Push({name});
        value(b);
        b.Op(writer::op::kSetVariable);
        return *this;
    }
    Script& Put(const Expr& object, const std::string& name, const Expr& value) {
        object(b);
        b.Push({name});
        value(b);
        b.Op(writer::op::kSetMember);
        return *this;
    }
    Script& Trace(const Expr& value) {
        value(b);
        b.Op(writer::op::kTrace);
        return *this;
    }
    Script& Do(const Expr& value) {
        value(b);
        b.Op(writer::op::kPop);
        return *this;
    }
};

std::shared_ptr<const Movie> Build(int version, const Script& s) {
    // The script becomes the actions of the only frame, and ParseMovie reads the written bytes
    // back, so each test runs the movie as the player would load it.
    MovieWriter w(100, 100, 12, version);
    w.Actions(s.b.ToActionList());
    w.ShowFrame();
    const auto bytes = w.Finish();
    ParseOutcome out = ParseMovie(bytes.data(), bytes.size());
    // EXPECT rather than ASSERT, because the function returns a value; a failed parse still hands
    // back whatever movie the outcome holds.
    EXPECT_TRUE(out.result.ok()) << out.result.message;
    return out.movie;
}

std::vector<std::string> RunMovie(int version, const Script& s) {
    std::vector<std::string> lines;
    // Tests read the lines traced while the runner is being built; the runner is not stepped
    // further here.
    TimelineRunner r(Build(version, s), [&](const std::string& line) { lines.push_back(line); });
    return lines;
}

// One expression traced in a version 8 movie.
struct Case {
    // Names the case in a failure message.
    const char* what;
    Expr value;
    // The exact text the trace must print.
    const char* expected;
};

void ExpectTraces(const std::vector<Case>& cases, int version = 8) {
    // All cases run in a single movie with one Trace each, so line i belongs to case i.
    Script s;
    for (const Case& c : cases) {
        s.Trace(c.value);
    }
    const std::vector<std::string> lines = RunMovie(version, s);
    // Checked before indexing so that lines[i] below stays in range.
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(lines[i], cases[i].expected) << cases[i].what;
    }
}

Expr P(double x, double y) {
    return New("flash.geom.Point", {Lit(x), Lit(y)});
}
// Arguments go to the constructor in order; fewer than eight are passed as given.
Expr Ct(std::vector<double> v) {
    std::vector<Expr> args;
    for (double d : v) {
        args.push_back(Lit(d));
    }
    return New("flash.geom.ColorTransform", args);
}

TEST(SwfFlashClasses, GeometryValuesFollowTheScriptOperators) {
    // x 10, y 20, width 30, height 40: right is 10 + 30 = 40 and bottomRight is (40, 60). contains
    // takes the left and top edges but not the right one.
    const Expr rect = New("flash.geom.Rectangle", {Lit(10.0), Lit(20.0), Lit(30.0), Lit(40.0)});
    // Scales x by 2 and y by 4, then moves by (10, 20), so transformPoint maps (1, 1) to (2 + 10,
    // 4 + 20) = (12, 24).
    const Expr matrix =
        New("flash.geom.Matrix", {Lit(2.0), Lit(0.0), Lit(0.0), Lit(4.0), Lit(10.0), Lit(20.0)});
    // interpolate with f = 0.68 gives f times the first point plus 0.32 times the second, so (0,
    // 0) and (1, 2) yield (0.32, 0.64). add follows the script's + operator, so "a" + 1 gives a1.
    ExpectTraces({
        {"point without arguments", New("flash.geom.Point", {}), "(x=0, y=0)"},
        {"length", Get(P(3, 4), "length"), "5"},
        {"add concatenates a string member",
         Call(New("flash.geom.Point", {Lit(std::string("a")), Lit(1.0)}), "add", {P(1, 2)}),
         "(x=a1, y=3)"},
        {"interpolate weighs the first point by f",
         Call(Path("flash.geom.Point"), "interpolate", {P(0, 0), P(1, 2), Lit(0.68)}),
         "(x=0.32, y=0.64)"},
        {"a NaN point equals itself only", Call(P(40, NAN), "equals", {P(40, NAN)}), "false"},
        {"members keep what they are given", New("flash.geom.Rectangle", {Lit(10.0)}),
         "(x=10, y=undefined, w=undefined, h=undefined)"},
        {"right", Get(rect, "right"), "40"},
        {"bottomRight", Get(rect, "bottomRight"), "(x=40, y=60)"},
        {"contains the top left corner", Call(rect, "contains", {Lit(10.0), Lit(20.0)}), "true"},
        {"not the far edge", Call(rect, "contains", {Lit(40.0), Lit(20.0)}), "false"},
        {"a NaN edge answers undefined",
         Call(New("flash.geom.Rectangle", {Lit(NAN), Lit(0.0), Lit(1.0), Lit(1.0)}), "contains",
              {Lit(0.0), Lit(0.0)}),
         "undefined"},
        {"matrix without arguments is the identity", New("flash.geom.Matrix", {}),
         "(a=1, b=0, c=0, d=1, tx=0, ty=0)"},
        {"transformPoint", Call(matrix, "transformPoint", {P(1, 1)}), "(x=12, y=24)"},
    });
}

TEST(SwfFlashClasses, ConstructorsCallOverridableMethods) {
    // new Rectangle() empties itself through setEmpty, which a movie may
    // replace; new Matrix() does the same with identity.
    ScriptBuilder body;
    body.Trace("setEmpty called");
    Script defining;
    // Defines a global function named replacement whose body is the trace. It is installed on the
    // prototype before any Rectangle is made.
    defining.b.Function("replacement", {}, 2, body);
    defining.Put(Path("flash.geom.Rectangle.prototype"), "setEmpty", Path("replacement"));
    // The replacement's line is traced first, during construction, and the rectangle prints
    // undefined members because the replacement set none.
    defining.Trace(New("flash.geom.Rectangle", {}));
    const std::vector<std::string> lines = RunMovie(8, defining);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"setEmpty called",
                                        "(x=undefined, y=undefined, w=undefined, h=undefined)"}));
}

TEST(SwfFlashClasses, ColorTransformPacksAndConcatenates) {
    Script s;
    // The red, green and blue offsets 4.5, 5.5 and 6.5 truncate to 4, 5 and 6, so rgb packs them
    // as (4 << 16) | (5 << 8) | 6 = 263430.
    s.Let("c", Ct({0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5}));
    s.Trace(Get(Path("c"), "rgb"));
    // Negative offsets spill into the higher bytes, as the player packs them.
    s.Put(Path("c"), "redOffset", Lit(-1.0))
        .Put(Path("c"), "greenOffset", Lit(-2.0))
        .Put(Path("c"), "blueOffset", Lit(3.0));
    // The bytes are or-ed, not masked: -1 << 16 is 0xFFFF0000, -2 << 8 is 0xFFFFFE00, and with 3
    // that gives 0xFFFFFE03, which reads back as -509.
    s.Trace(Get(Path("c"), "rgb"));
    s.Let("d", Ct({0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5}));
    // Concatenating with an equal transform squares each multiplier and sets each offset to offset
    // plus multiplier times the other offset: red 4.5 + 0.5 * 4.5 = 6.75, alpha 7.5 + 3.5 * 7.5 =
    // 33.75.
    s.Do(Call(Path("d"), "concat", {Ct({0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5})}));
    s.Trace(Path("d"));
    // Setting rgb to -1 zeroes the red, green and blue multipliers and gives their offsets the low
    // three bytes, 255 each; the alpha values stay.
    s.Put(Path("d"), "rgb", Lit(-1.0));
    s.Trace(Path("d"));
    // Given fewer than eight arguments, the transform takes every default, so 0.5 is dropped and
    // the identity prints.
    s.Trace(Ct({0.5}));
    EXPECT_EQ(RunMovie(8, s),
              (std::vector<std::string>{
                  "263430",
                  "-509",
                  "(redMultiplier=0.25, greenMultiplier=2.25, blueMultiplier=6.25, "
                  "alphaMultiplier=12.25, redOffset=6.75, greenOffset=13.75, blueOffset=22.75, "
                  "alphaOffset=33.75)",
                  "(redMultiplier=0, greenMultiplier=0, blueMultiplier=0, alphaMultiplier=12.25, "
                  "redOffset=255, greenOffset=255, blueOffset=255, alphaOffset=33.75)",
                  "(redMultiplier=1, greenMultiplier=1, blueMultiplier=1, alphaMultiplier=1, "
                  "redOffset=0, greenOffset=0, blueOffset=0, alphaOffset=0)",
              }));
}

TEST(SwfFlashClasses, NativeAccessorsExistFromVersionEight) {
    // Older movies read nothing through them, and what they set becomes a
    // plain member of the object.
    Script s;
    s.Let("c", Ct({0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5}));
    s.Trace(Get(Path("c"), "redMultiplier"));
    s.Put(Path("c"), "redMultiplier", Lit(std::string("text")));
    s.Trace(Get(Path("c"), "redMultiplier"));
    s.Let("f", New("flash.filters.BlurFilter", {Lit(300.0)}));
    s.Trace(Get(Path("f"), "blurX"));
    // In version 8 the accessor turns the assigned text into a number, NaN, and the blur of 300 is
    // clamped to 255.
    std::vector<std::string> v8 = RunMovie(8, s);
    EXPECT_EQ(v8, (std::vector<std::string>{"0.5", "NaN", "255"}));
    // Version 7 needs the hidden flash package made visible first.
    Script old;
    // Clears the flag bits 4096 on _global.flash and sets none, which lets the version 7 movie
    // read the package.
    old.Do(CallPlain("_global.ASSetPropFlags",
                     {Path("_global"), Lit(std::string("flash")), Lit(0.0), Lit(4096.0)}));
    // The version 8 statements follow unchanged, so both runs execute the same code after the flag
    // call.
    old.b.Append(s.b.Code());
    // Without accessors the first read finds nothing, the text is stored as a plain member and
    // read back as it was, and blurX is undefined.
    EXPECT_EQ(RunMovie(7, old), (std::vector<std::string>{"undefined", "text", "undefined"}));
    // Every class of the package is installed, yet none reveals it early.
    Script probe;
    probe.Trace(Path("flash"));
    // Without the flag call the package reads as undefined in every version from 5 to 7.
    for (int version : {5, 6, 7}) {
        EXPECT_EQ(RunMovie(version, probe), (std::vector<std::string>{"undefined"})) << version;
    }
}

// A member the player keeps for version 8 stays out of reach of older
// movies but is still listed by for..in.
TEST(SwfFlashClasses, NewerMembersAreListedButUnreadable) {
    const Expr proto = Path("flash.geom.ColorTransform.prototype");
    Script s;
    s.Do(CallPlain("_global.ASSetPropFlags",
                   {Path("_global"), Lit(std::string("flash")), Lit(0.0), Lit(4096.0)}));
    s.Trace(Get(proto, "concat"));
    proto(s.b);
    s.b.Op(0x55);                // Enumerate2: null, then the names
    // A copy of the top name is compared with null. Equals2 consumes the copy, so for a name the
    // original is traced and popped; at the null marker If jumps to end, where the marker is
    // popped and the stack is back as before.
    s.b.Label("next").Op(0x4C);  // PushDuplicate
    s.b.Record(0x96, {2});       // push null
    s.b.Op(writer::op::kEquals2).If("end").Op(writer::op::kTrace).Jump("next");
    s.b.Label("end").Op(writer::op::kPop);
    const std::vector<std::string> lines = RunMovie(7, s);
    ASSERT_FALSE(lines.empty());
    // The first line is the read of concat, which version 7 cannot see. The rest are names in
    // whatever order the player lists them, so they are searched rather than indexed.
    EXPECT_EQ(lines[0], "undefined");
    EXPECT_NE(std::find(lines.begin() + 1, lines.end(), "concat"), lines.end());
    EXPECT_NE(std::find(lines.begin() + 1, lines.end(), "toString"), lines.end());
    EXPECT_EQ(std::find(lines.begin() + 1, lines.end(), "constructor"), lines.end());
}

TEST(SwfFlashClasses, FiltersClampWhatTheyAreGiven) {
    const auto blur = [](std::vector<Expr> args) {
        return New("flash.filters.BlurFilter", std::move(args));
    };
    // Blur values are clamped to 0..255 but keep fractions and NaN. Quality 255.125 becomes the
    // whole number 15, and the glow colour -1 keeps its low 24 bits, 0xFFFFFF = 16777215.
    ExpectTraces({
        {"defaults", Get(blur({}), "blurX"), "4"},
        {"blur above 255", Get(blur({Lit(INFINITY)}), "blurX"), "255"},
        {"blur below 0", Get(blur({Lit(-0.2)}), "blurX"), "0"},
        {"NaN stays", Get(blur({Lit(NAN)}), "blurX"), "NaN"},
        {"fractions stay", Get(blur({Lit(15.125)}), "blurX"), "15.125"},
        {"a missing argument takes the default", Get(blur({Lit(15.125)}), "blurY"), "4"},
        {"quality is a whole number up to 15",
         Get(blur({Lit(1.0), Lit(2.0), Lit(255.125)}), "quality"), "15"},
        {"without new nothing is made", CallPlain("flash.filters.BlurFilter", {Lit(1.0)}),
         "undefined"},
        {"clone copies the values",
         Get(Call(blur({Lit(7.5), Lit(2.0), Lit(3.0)}), "clone", {}), "blurX"), "7.5"},
        {"glow colour keeps 24 bits", Get(New("flash.filters.GlowFilter", {Lit(-1.0)}), "color"),
         "16777215"},
    });
}

TEST(SwfFlashClasses, BitmapDataLimitsAndPixels) {
    const auto bitmap = [](double w, double h, bool alpha, double fill) {
        return New("flash.display.BitmapData", {Lit(w), Lit(h), Lit(alpha), Lit(fill)});
    };
    Script s;
    // Both width 0 and width 2881 fail, and the construction traces undefined.
    s.Trace(bitmap(0, 10, true, 0));
    s.Trace(bitmap(2881, 10, true, 0));
    // The third argument, false, makes the bitmap opaque, so the fill reads back with alpha 0xFF.
    s.Let("b", bitmap(4, 3, false, 0x123456));
    s.Trace(Get(Path("b"), "rectangle"));
    s.Trace(Call(Path("b"), "getPixel32", {Lit(0.0), Lit(0.0)}));
    // 0x00FF0000 asks for alpha 0, but the opaque bitmap stores 0xFFFF0000, which getPixel32
    // returns as the signed -65536.
    s.Do(Call(Path("b"), "setPixel32", {Lit(1.0), Lit(1.0), Lit(0x00FF0000 * 1.0)}));
    s.Trace(Call(Path("b"), "getPixel32", {Lit(1.0), Lit(1.0)}));  // opaque: alpha forced
    // The rectangle runs from x 2 to 11 and is clipped to the 4 by 3 bitmap, so (3, 2) becomes
    // 0xABCDEF = 11259375, while (4, 0) lies beyond the width and reads 0.
    s.Do(Call(Path("b"), "fillRect",
              {New("flash.geom.Rectangle", {Lit(2.0), Lit(0.0), Lit(9.0), Lit(9.0)}),
               Lit(0xABCDEF * 1.0)}));
    s.Trace(Call(Path("b"), "getPixel", {Lit(3.0), Lit(2.0)}));
    s.Trace(Call(Path("b"), "getPixel", {Lit(4.0), Lit(0.0)}));  // outside
    // The clone is taken before dispose and keeps its own pixels: b's width reads -1 afterwards,
    // yet copy still holds the filled colour.
    s.Let("copy", Call(Path("b"), "clone", {}));
    s.Do(Call(Path("b"), "dispose", {}));
    s.Trace(Get(Path("b"), "width"));
    s.Trace(Call(Path("copy"), "getPixel", {Lit(3.0), Lit(2.0)}));
    EXPECT_EQ(RunMovie(8, s),
              (std::vector<std::string>{"undefined", "undefined", "(x=0, y=0, w=4, h=3)",
                                        "-15584170",  // 0xFF123456
                                        "-65536", "11259375", "0", "-1", "11259375"}));
}

// loadBitmap copies the pixels of a library bitmap found by export name.
TEST(SwfFlashClasses, LoadBitmapCopiesALibraryPicture) {
    MovieWriter w(100, 100, 12, 8);
    // A 3 by 2 picture in which only (1, 0) is opaque, with red 200, green 100 and blue 50; every
    // other pixel is transparent black.
    const writer::RgbaPicture picture = writer::MakePicture(3, 2, [](int x, int y) {
        return x == 1 && y == 0 ? Rgba{200, 100, 50, 255} : Rgba{0, 0, 0, 0};
    });
    const std::uint16_t id = w.DefineBitsLossless(picture, true);
    // The export name pic is what loadBitmap looks up below.
    w.ExportTag(id, "pic");
    Script s;
    s.Let("b", Call(Path("flash.display.BitmapData"), "loadBitmap", {Lit(std::string("pic"))}));
    s.Trace(Get(Path("b"), "width"));
    // getPixel packs red, green and blue: (200 << 16) | (100 << 8) | 50 = 13132850. getPixel32 of
    // the transparent (0, 1) reads 0.
    s.Trace(Call(Path("b"), "getPixel", {Lit(1.0), Lit(0.0)}));
    s.Trace(Call(Path("b"), "getPixel32", {Lit(0.0), Lit(1.0)}));
    // An export name that no tag defines gives undefined.
    s.Trace(Call(Path("flash.display.BitmapData"), "loadBitmap", {Lit(std::string("none"))}));
    w.Actions(s.b.ToActionList());
    w.ShowFrame();
    const auto bytes = w.Finish();
    ParseOutcome out = ParseMovie(bytes.data(), bytes.size());
    ASSERT_TRUE(out.result.ok()) << out.result.message;
    std::vector<std::string> lines;
    TimelineRunner r(out.movie, [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(lines, (std::vector<std::string>{"3", "13132850", "0", "undefined"}));
}

// A BitmapData attached to a clip is drawn where the clip is, and later
// painting shows too.
TEST(SwfFlashClasses, AttachedBitmapIsDrawnAndSized) {
    Script s;
    s.Do(Call(Path("this"), "createEmptyMovieClip", {Lit(std::string("holder")), Lit(1.0)}));
    // 50 wide, 100 tall, opaque and filled red; holder takes its size from it, so _width and
    // _height read 50 and 100.
    s.Let("b", New("flash.display.BitmapData",
                   {Lit(50.0), Lit(100.0), Lit(false), Lit(0xFF0000 * 1.0)}));
    // The bitmap goes at depth 0 inside holder, and the fillRect after it paints the lower half
    // green, which the drawing must show.
    s.Do(Call(Path("holder"), "attachBitmap", {Path("b"), Lit(0.0)}));
    s.Do(Call(Path("b"), "fillRect",
              {New("flash.geom.Rectangle", {Lit(0.0), Lit(50.0), Lit(50.0), Lit(50.0)}),
               Lit(0x00FF00 * 1.0)}));
    s.Trace(Get(Path("holder"), "_width"));
    s.Trace(Get(Path("holder"), "_height"));
    // The bitmap has no script object: its clip answers for its depth.
    s.Trace(Call(Path("holder"), "getInstanceAtDepth", {Lit(0.0)}));
    const auto bytes = [&] {
        MovieWriter w(100, 100, 12, 8);
        // White, so the pixels beside the 50-pixel bitmap can be told from it.
        w.Background(Rgba{255, 255, 255, 255});
        w.Actions(s.b.ToActionList());
        w.ShowFrame();
        return w.Finish();
    }();
    Player player;
    std::vector<std::string> lines;
    player.SetTraceSink([&](const std::string& line) { lines.push_back(line); });
    ASSERT_TRUE(player.LoadFromMemory(bytes.data(), bytes.size()).ok());
    // One step runs the frame's script, so the traces and the bitmap exist before drawing.
    player.StepFrame();
    EXPECT_EQ(lines, (std::vector<std::string>{"50", "100", "_level0.holder"}));
    const int stride = Player::DrawStride(100);
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * 100);
    ASSERT_TRUE(player.DrawTopDown(bits.data(), 100, 100, stride));
    // The buffer holds four bytes per pixel in blue, green, red order, so the bytes are read back
    // reversed as red, green, blue.
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p = bits.data() + static_cast<std::size_t>(y) * stride + x * 4;
        return std::vector<int>{p[2], p[1], p[0]};
    };
    EXPECT_EQ(pixel(25, 25), (std::vector<int>{255, 0, 0})) << "top half red";
    EXPECT_EQ(pixel(25, 75), (std::vector<int>{0, 255, 0})) << "painted after attaching";
    EXPECT_EQ(pixel(75, 25), (std::vector<int>{255, 255, 255})) << "beside it the stage";
}

}  // namespace
}  // namespace marlin::swf
