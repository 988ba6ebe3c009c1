// Runs a one-frame movie of scripts the writer builds and collects what
// its trace calls print, for the script tests.
#pragma once

#include <string>
#include <vector>

#include "swf/writer/script_builder.h"

namespace marlin::swf {

struct TracedFrameRun {
    std::vector<std::string> lines;
    std::vector<std::string> problems;  // limits hit and other script faults
};

// One frame whose actions are `script`, in a movie of SWF `version`.
TracedFrameRun RunTracedFrame(int version, const writer::ScriptBuilder& script);

// Just the traced lines of that run.
std::vector<std::string> TracedFrame(int version, const writer::ScriptBuilder& script);

}  // namespace marlin::swf
