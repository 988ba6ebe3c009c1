// Built-in functions reached by number through ASnative(a, b): each number
// must lead to the function of the class it belongs to, working on the
// object it is called on.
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

constexpr std::uint8_t kNewObject = 0x40;

TEST(SwfNativeNumbers, NumbersReachTheirClassesFunctions) {
    // o = new Class(); o.f = ASnative(a, b); trace(o.f(arg)); trace(o[member]);
    struct Case {
        double a, b;
        const char* cls;
        const char* arg;
        const char* member;
        std::vector<std::string> traced;
    };
    const std::vector<Case> cases = {
        {100,
         5,
         "Object",
         "<a b='c'>&\"",
         "f",
         {"&lt;a b=&apos;c&apos;&gt;&amp;&quot;", "[type Function]"}},
        {100, 0, "Object", "a b&c", "x", {"a%20b%26c", "undefined"}},
        {301, 3, "Object", "x=5&y=%3D", "y", {"undefined", "="}},
        {252, 1, "Array", "seven", "0", {"1", "seven"}},
        {4321, 1, "Object", "x=1", "x", {"undefined", "undefined"}},
    };
    for (const Case& c : cases) {
        ScriptBuilder s;
        s.Push({"o", 0.0, c.cls}).Op(kNewObject).Op(kSetVariable);
        s.GetVariable("o").Push({"f", c.b, c.a, 2.0, "ASnative"}).Op(kCallFunction).Op(kSetMember);
        s.Push({c.arg, 1.0}).GetVariable("o").Push({"f"}).Op(kCallMethod).Op(kTrace);
        s.GetVariable("o").Push({c.member}).Op(kGetMember).Op(kTrace);
        EXPECT_EQ(TracedFrame(8, s), c.traced) << c.a << "," << c.b;
    }
}

TEST(SwfNativeNumbers, StageScaleModeSetterByNumber) {
    // ASnative(666, 2)("exactfit") spells the mode as the stage does;
    // ASnative(666, 1)() reads it back.
    ScriptBuilder s;
    s.Push({"exactfit", 1.0, 2.0, 666.0, 2.0, "ASnative"}).Op(kCallFunction);
    s.Push({ScriptBuilder::UndefinedValue{}}).Op(kCallMethod).Op(kPop);
    s.Push({0.0, 1.0, 666.0, 2.0, "ASnative"}).Op(kCallFunction);
    s.Push({ScriptBuilder::UndefinedValue{}}).Op(kCallMethod).Op(kTrace);
    s.GetVariable("Stage").Push({"scaleMode"}).Op(kGetMember).Op(kTrace);
    EXPECT_EQ(TracedFrame(8, s), (std::vector<std::string>{"exactFit", "exactFit"}));
}

TEST(SwfNativeNumbers, FileReferencePropertiesGoOnTheArgumentElseOnThis) {
    // x = new Object(); ASnative(2204, 200)(x); o = new Object();
    // o.f = ASnative(2204, 200); o.f("s");
    // trace(x.hasOwnProperty("postData")); trace(o.hasOwnProperty("size"));
    ScriptBuilder s;
    s.Push({"x", 0.0, "Object"}).Op(kNewObject).Op(kSetVariable);
    s.GetVariable("x").Push({1.0, 200.0, 2204.0, 2.0, "ASnative"}).Op(kCallFunction);
    s.Push({ScriptBuilder::UndefinedValue{}}).Op(kCallMethod).Op(kPop);
    s.Push({"o", 0.0, "Object"}).Op(kNewObject).Op(kSetVariable);
    s.GetVariable("o").Push({"f", 200.0, 2204.0, 2.0, "ASnative"}).Op(kCallFunction).Op(kSetMember);
    s.Push({"s", 1.0}).GetVariable("o").Push({"f"}).Op(kCallMethod).Op(kPop);
    s.Push({"postData", 1.0}).GetVariable("x").Push({"hasOwnProperty"}).Op(kCallMethod).Op(kTrace);
    s.Push({"size", 1.0}).GetVariable("o").Push({"hasOwnProperty"}).Op(kCallMethod).Op(kTrace);
    EXPECT_EQ(TracedFrame(8, s), (std::vector<std::string>{"true", "true"}));
}

}  // namespace
}  // namespace marlin::swf
