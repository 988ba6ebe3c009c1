#pragma once
// Splits a command line text into arguments by the Windows rules, so that the
// encoder command line means the same on every platform: blanks separate,
// double quotes group, and backslashes escape only quotes.
#include <string>
#include <vector>

namespace marlin {

std::vector<std::string> SplitCommandLine(const std::string& commandLine);

}  // namespace marlin
