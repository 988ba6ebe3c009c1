// The focus rectangle: a clip a script focuses is marked by a yellow ring,
// three pixels wide, along the inside of its box on the stage, drawn over
// everything; `_focusrect` turns it off.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "swf/player.h"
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
    s.CallMethod(target, method, args).Op(kPop);
}

// _root.createEmptyMovieClip("c", 1) with a blue square from (40,40) to
// (80,80), focus enabled; then the extra lines; then the focus goes to it.
ScriptBuilder FocusedSquare(const std::string& extra) {
    ScriptBuilder s;
    Call(s, "_root", "createEmptyMovieClip", {"c", 1.0});
    Call(s, "c", "beginFill", {255.0});
    Call(s, "c", "moveTo", {40.0, 40.0});
    for (const auto& [x, y] : {std::pair{80.0, 40.0}, {80.0, 80.0}, {40.0, 80.0}, {40.0, 40.0}}) {
        Call(s, "c", "lineTo", {x, y});
    }
    Call(s, "c", "endFill", {});
    s.GetVariable("c").Push({"focusEnabled", true}).Op(kSetMember);
    if (extra == "clip off") {
        s.GetVariable("c").Push({"_focusrect", false}).Op(kSetMember);
    } else if (extra == "root off") {
        s.Push({"_focusrect", false}).Op(kSetVariable);
    } else if (extra == "rotated") {
        // 45 degrees about the clip's origin: the square's box on the
        // stage grows to the diamond's box.
        s.GetVariable("c").Push({"_x", 60.0}).Op(kSetMember);
        s.GetVariable("c").Push({"_y", 60.0}).Op(kSetMember);
        Call(s, "c", "clear", {});
        Call(s, "c", "beginFill", {255.0});
        Call(s, "c", "moveTo", {-20.0, -20.0});
        for (const auto& [x, y] :
             {std::pair{20.0, -20.0}, {20.0, 20.0}, {-20.0, 20.0}, {-20.0, -20.0}}) {
            Call(s, "c", "lineTo", {x, y});
        }
        Call(s, "c", "endFill", {});
        s.GetVariable("c").Push({"_rotation", 45.0}).Op(kSetMember);
    }
    s.GetVariable("c").Push({1.0}).GetVariable("Selection").Push({"setFocus"});
    s.Op(kCallMethod).Op(kPop);
    return s;
}

struct Pixels {
    std::vector<std::uint8_t> bits;
    int stride = 0;
    std::uint32_t At(int x, int y) const {
        const std::uint8_t* p = bits.data() + y * stride + x * 4;
        return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
};

Pixels Draw(const ScriptBuilder& script) {
    MovieWriter w(120, 120, 12, 8);
    w.Actions(script.ToActionList());
    w.ShowFrame();
    const auto bytes = w.Finish();
    Player player;
    EXPECT_TRUE(player.LoadFromMemory(bytes.data(), bytes.size()).ok());
    Pixels p;
    p.stride = Player::DrawStride(120);
    p.bits.assign(static_cast<std::size_t>(p.stride) * 120, 0);
    EXPECT_TRUE(player.DrawTopDown(p.bits.data(), 120, 120, p.stride));
    return p;
}

constexpr std::uint32_t kYellow = 0xFFFF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

TEST(SwfFocusRing, AFocusedClipIsRingedInsideItsBoxUnlessFocusrectSaysNo) {
    struct Probe {
        int x, y;
        std::uint32_t rgb;
    };
    struct Case {
        const char* extra;
        std::vector<Probe> probes;
    };
    // The square covers pixels 40..79; the ring covers 40..42 and 77..79.
    const std::vector<Case> cases = {
        {"",
         {{39, 60, kWhite},
          {40, 60, kYellow},
          {42, 60, kYellow},
          {43, 60, kBlue},
          {60, 40, kYellow},
          {79, 79, kYellow},
          {76, 60, kBlue},
          {80, 60, kWhite}}},
        {"clip off", {{40, 60, kBlue}, {60, 40, kBlue}, {79, 79, kBlue}}},
        {"root off", {{40, 60, kBlue}, {60, 40, kBlue}, {79, 79, kBlue}}},
        // The diamond's box runs from 60 - 28.3 to 60 + 28.3: the ring
        // covers its corners and the white between them and the diamond.
        {"rotated",
         {{60, 33, kYellow},
          {33, 60, kYellow},
          {33, 33, kYellow},
          {60, 60, kBlue},
          {40, 40, kWhite},
          {30, 60, kWhite}}},
    };
    for (const Case& c : cases) {
        const Pixels p = Draw(FocusedSquare(c.extra));
        for (const Probe& probe : c.probes) {
            EXPECT_EQ(p.At(probe.x, probe.y), probe.rgb)
                << c.extra << " at " << probe.x << "," << probe.y;
        }
    }
}

}  // namespace
}  // namespace marlin::swf
