// Actions per second of the script interpreter. Each workload is a frame
// script with a counted loop, built with the project's script builder and
// run through the timeline as a movie would run it; the figure is actions
// run divided by the thread's CPU time.
//   bench/run avm1 [ITERATIONS]   (default 200000 loop turns per workload)
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "swf/parser.h"
#include "swf/timeline_runner.h"
#include "swf/writer/script_builder.h"
#include "swf/writer/swf_writer.h"

namespace {

using marlin::swf::writer::ScriptBuilder;
using R = ScriptBuilder::Register;
using namespace marlin::swf::writer::op;

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// for (r1 = 0; r1 < n; r1++) { body }, with the counter in register 1 of
// a DefineFunction2 so the loop itself costs little.
ScriptBuilder Loop(double n, const std::function<void(ScriptBuilder&)>& body) {
    ScriptBuilder f;
    f.Push({0.0}).StoreRegister(1).Op(kPop);
    f.Label("top").Push({R{1}, n}).Op(kLess2).Op(kNot).If("done");
    body(f);
    f.Push({R{1}}).Op(kIncrement).StoreRegister(1).Op(kPop).Jump("top");
    f.Label("done");
    ScriptBuilder s;
    s.SetVariable("x", 0.0).SetVariable("s", std::string());
    s.Push({"o", "p", 1.0, 1.0}).Op(kInitObject).Op(kSetVariable);
    ScriptBuilder add;
    add.Push({R{1}, R{2}}).Op(kAdd2).Op(kReturn);
    s.Function("add", {"a", "b"}, 3, add);
    s.Function("work", {}, 4, f).Push({0.0, "work"}).Op(kCallFunction).Op(kPop);
    return s;
}

void Measure(const char* name, const ScriptBuilder& script) {
    marlin::swf::writer::MovieWriter w(100, 100, 12, 8);
    w.Actions(script.ToActionList());
    w.ShowFrame();
    const auto bytes = w.Finish();
    auto parsed = marlin::swf::ParseMovie(bytes.data(), bytes.size());
    marlin::swf::avm1::Limits limits;
    limits.timePerRun = std::chrono::minutes(10);
    const double start = ThreadSeconds();
    marlin::swf::TimelineRunner runner(parsed.movie, {}, limits);
    const double seconds = ThreadSeconds() - start;
    const double actions = static_cast<double>(runner.Scripts().actionCount);
    std::printf("%s: %.2f million actions/s\n", name, actions / seconds / 1e6);
    std::printf("%s_actions: %.0f actions\n", name, actions);
    if (!runner.ScriptProblems().empty()) {
        std::printf("%s_problem: %s\n", name, runner.ScriptProblems()[0].c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const double n = argc > 1 ? std::atof(argv[1]) : 200000;
    Measure("arithmetic", Loop(n, [](ScriptBuilder& b) {
                // x = x * 1.0001 + r1
                b.Push({"x"}).GetVariable("x").Push({1.0001}).Op(kMultiply);
                b.Push({R{1}}).Op(kAdd2).Op(kSetVariable);
            }));
    Measure("string_building", Loop(n, [](ScriptBuilder& b) {
                // s = (s + "ab").substring-ish: keep it short so copies stay cheap
                b.Push({"s"}).GetVariable("s").Push({"ab"}).Op(kAdd2);
                b.Push({1.0, 8.0}).Op(kStringExtract).Op(kSetVariable);
            }));
    Measure("property_access", Loop(n, [](ScriptBuilder& b) {
                // o.p = o.p + 1
                b.GetVariable("o").Push({"p"}).GetVariable("o").Push({"p"}).Op(kGetMember);
                b.Op(kIncrement).Op(kSetMember);
            }));
    Measure("function_calls", Loop(n, [](ScriptBuilder& b) {
                // x = add(r1, 1)
                b.Push({"x", 1.0, R{1}, 2.0, "add"}).Op(kCallFunction).Op(kSetVariable);
            }));
    return 0;
}
