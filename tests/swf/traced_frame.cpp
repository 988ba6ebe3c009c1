/*
 * Writes the script as the actions of one shown frame in a movie of the given version, parses the
 * bytes back and hands the movie to a TimelineRunner. It returns the lines the runner's trace
 * callback received together with the runner's script problems.
 */
#include "tests/swf/traced_frame.h"

#include <gtest/gtest.h>

#include "swf/parser.h"
#include "swf/timeline_runner.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf {

TracedFrameRun RunTracedFrame(int version, const writer::ScriptBuilder& script) {
    writer::MovieWriter w(100, 100, 12, version);
    w.Actions(script.ToActionList());
    w.ShowFrame();
    const auto bytes = w.Finish();
    ParseOutcome parsed = ParseMovie(bytes.data(), bytes.size());
    EXPECT_TRUE(parsed.result.ok()) << parsed.result.message;
    TracedFrameRun run;
    // The callback captures run by reference, and run lives past runner in this scope, so every
    // traced line lands in run.lines.
    TimelineRunner runner(parsed.movie,
                          [&](const std::string& line) { run.lines.push_back(line); });
    run.problems = runner.ScriptProblems();
    return run;
}

std::vector<std::string> TracedFrame(int version, const writer::ScriptBuilder& script) {
    return RunTracedFrame(version, script).lines;
}

}  // namespace marlin::swf
