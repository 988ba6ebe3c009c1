#pragma once
// Quotes one argument for a command line that is split by the Windows rules
// (see command_line_split.h), so that splitting gives back exactly the
// argument: any text, including quotes, blanks and trailing backslashes,
// stays one argument and cannot add options of its own.
#include <string>

namespace marlin {

std::string QuoteCommandLineArgument(const std::string& argument);

}  // namespace marlin
