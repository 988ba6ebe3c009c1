// BitmapData.loadBitmap: a copy of an exported bitmap character, in straight
// colour, found by its export name; nothing for other names or characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/parser.h"
#include "swf/timeline_runner.h"
#include "swf/writer/image_encoder.h"
#include "swf/writer/script_builder.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf {
namespace {

using writer::ScriptBuilder;
namespace op = writer::op;

// b = BitmapData.loadBitmap(name); then trace b, or what `traces` reads.
void Load(ScriptBuilder& s, const std::string& name) {
    s.Push({std::string("b"), name, 1.0});
    s.GetVariable("flash").Push({std::string("display")}).Op(op::kGetMember);
    s.Push({std::string("BitmapData")}).Op(op::kGetMember);
    s.Push({std::string("loadBitmap")}).Op(op::kCallMethod).Op(op::kSetVariable);
}
void TraceMember(ScriptBuilder& s, const std::string& member) {
    s.GetVariable("b").Push({member}).Op(op::kGetMember).Op(op::kTrace);
}
void TracePixel32(ScriptBuilder& s, double x, double y) {
    s.Push({y, x, 2.0}).GetVariable("b").Push({std::string("getPixel32")});
    s.Op(op::kCallMethod).Op(op::kTrace);
}

TEST(SwfBitmapDataLoad, CopiesTheExportedPictureByName) {
    writer::MovieWriter w(100, 100, 12, 8);
    // Left column opaque red, right column half-transparent blue.
    const auto picture = writer::MakePicture(2, 2, [](int x, int) {
        return x == 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 128};
    });
    const std::uint16_t bitmap = w.DefineBitsLossless(picture, true);
    w.ExportTag(bitmap, "pic");
    const std::uint16_t sprite = w.DefineSprite(writer::TimelineWriter{});
    w.ExportTag(sprite, "clip");

    ScriptBuilder s;
    Load(s, "pic");
    TraceMember(s, "width");
    TraceMember(s, "transparent");
    TracePixel32(s, 0, 1);
    TracePixel32(s, 1, 0);
    // Painting the copy leaves the character as it was.
    s.Push({0xFF00FF00 * 1.0, 0.0, 0.0, 3.0}).GetVariable("b").Push({std::string("setPixel32")});
    s.Op(op::kCallMethod).Op(op::kPop);
    Load(s, "pic");
    TracePixel32(s, 0, 0);
    Load(s, "clip");  // not a bitmap
    s.GetVariable("b").Op(op::kTrace);
    Load(s, "missing");
    s.GetVariable("b").Op(op::kTrace);
    w.Actions(s.ToActionList());
    w.ShowFrame();
    const auto bytes = w.Finish();
    ParseOutcome parsed = ParseMovie(bytes.data(), bytes.size());
    ASSERT_TRUE(parsed.result.ok()) << parsed.result.message;

    std::vector<std::string> lines;
    TimelineRunner r(parsed.movie, [&](const std::string& line) { lines.push_back(line); });
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "2");
    EXPECT_EQ(lines[1], "true");
    EXPECT_EQ(lines[2], std::to_string(static_cast<std::int32_t>(0xFFFF0000u)));
    // Half alpha survives the decoder's premultiplied form within rounding.
    const auto blue = static_cast<std::uint32_t>(std::stoll(lines[3]));
    EXPECT_EQ(blue >> 24, 128u);
    EXPECT_EQ((blue >> 8) & 0xFFFF, 0u);
    EXPECT_NEAR(static_cast<int>(blue & 0xFF), 255, 2);
    EXPECT_EQ(lines[4], std::to_string(static_cast<std::int32_t>(0xFFFF0000u)));
    EXPECT_EQ(lines[5], "undefined");
    EXPECT_EQ(lines[6], "undefined");
}

}  // namespace
}  // namespace marlin::swf
