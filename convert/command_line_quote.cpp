#include "convert/command_line_quote.h"

namespace marlin {

std::string QuoteCommandLineArgument(const std::string& argument) {
    std::string quoted = "\"";
    std::size_t slashes = 0;  // backslashes seen since the last other character
    for (char c : argument) {
        if (c == '\\') {
            ++slashes;
            quoted += c;
            continue;
        }
        if (c == '"') {
            // Backslashes before a quote escape each other, so double them,
            // then escape the quote itself.
            quoted.append(slashes + 1, '\\');
        }
        slashes = 0;
        quoted += c;
    }
    // The closing quote must not be escaped by trailing backslashes.
    quoted.append(slashes, '\\');
    quoted += '"';
    return quoted;
}

}  // namespace marlin
