#pragma once
// Some texts are format strings that the program fills with printf-style
// calls ("Check for Updates of %s"). A pack that changes their placeholders
// would make such a call read arguments that were never passed, so the
// placeholders of a translated text are compared with the built-in ones.
#include <string>
#include <string_view>
#include <vector>

namespace marlin {

// The placeholders of a printf format in order, each as written ("%s",
// "%-5d", "%lu"); "%%" is none. A "%" that starts no valid placeholder is
// returned as the rest of the text from it, so it never matches a
// well-formed one.
std::vector<std::string> FormatPlaceholders(std::string_view format);

// The text of a string id that a caller uses as a printf format: the pack's
// value when it has exactly the built-in placeholders, else the built-in text.
std::string LoadLangFormat(int id);

}  // namespace marlin
