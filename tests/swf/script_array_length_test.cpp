// An array's length as scripts see it: an own property, hidden and
// permanent, that follows the elements; literal arrays also carry their
// constructor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/writer/script_builder.h"
#include "swf/writer/swf_writer.h"
#include "tests/swf/traced_frame.h"

namespace marlin::swf {
namespace {

using writer::ScriptBuilder;
using namespace writer::op;

constexpr std::uint8_t kDelete = 0x3A;

void TraceOwn(ScriptBuilder& s, const std::string& name) {
    s.Push({name, 1.0}).GetVariable("a").Push({"hasOwnProperty"}).Op(kCallMethod).Op(kTrace);
}

void TraceLength(ScriptBuilder& s) {
    s.GetVariable("a").Push({"length"}).Op(kGetMember).Op(kTrace);
}

TEST(SwfScriptArrayLength, LengthIsAPermanentOwnPropertyThatFollowsTheElements) {
    // a = [7, 8]
    ScriptBuilder s;
    s.Push({"a", 8.0, 7.0, 2.0}).Op(kInitArray).Op(kSetVariable);
    TraceOwn(s, "length");
    TraceOwn(s, "constructor");
    // trace(delete a.length); a.push(9); trace(a.length)
    s.GetVariable("a").Push({"length"}).Op(kDelete).Op(kTrace);
    s.Push({9.0, 1.0}).GetVariable("a").Push({"push"}).Op(kCallMethod).Op(kPop);
    TraceLength(s);
    // A value that is no count reads back as set; a count sets the length.
    s.GetVariable("a").Push({"length", "hello"}).Op(kSetMember);
    TraceLength(s);
    s.GetVariable("a").Push({"length", 1.0}).Op(kSetMember);
    TraceLength(s);
    s.GetVariable("a").Push({"0"}).Op(kGetMember).Op(kTrace);
    s.GetVariable("a").Push({"1"}).Op(kGetMember).Op(kTrace);
    EXPECT_EQ(TracedFrame(6, s), (std::vector<std::string>{"true", "true", "false", "3", "hello",
                                                           "1", "7", "undefined"}));
}

}  // namespace
}  // namespace marlin::swf
