#pragma once
// The command line of the headless converter, read into values; nothing here
// touches a file.
#include <string>
#include <utility>
#include <vector>

namespace marlin {

struct HeadlessOptions {
    int profile = 0;
    std::vector<std::pair<std::string, std::string>> overrides;  // --set, in order
    std::string outputFolder;                                    // empty: the window's default
    double fps = 0;                                              // 0: the movie's own rate
    double lengthSeconds = 0;                                    // 0: the main timeline once
    int width = 0, height = 0;                                   // 0: from the profile
    int jobs = 0;                                                // 0: from the cores
    bool quiet = false;
    std::vector<std::string> files;
};

struct HeadlessCommand {
    enum class Action { Convert, Help, Version, ListProfiles, Error };
    Action action = Action::Convert;
    HeadlessOptions options;
    std::string error;  // for Action::Error: what was wrong, one line
};

// `args` without the program name.
HeadlessCommand ParseHeadlessCommandLine(const std::vector<std::string>& args);

extern const char kHeadlessUsage[];

}  // namespace marlin
