#pragma once
// Text lookup through the active language pack: an INI file in the lang/
// folder next to the program. Nothing is cached; every lookup reads the pack,
// so a change of pack shows at the next lookup.
#include <string>
#include <string_view>

namespace marlin {

// Full path of the active pack, formed anew from the current language
// choice. With no pack file chosen it names the lang/ folder itself, where
// no value is ever found.
std::string GetLangFilePath();

// A value of the active pack with "\n" turned into a line break and "\t"
// into a tab; empty when the pack, section or key is missing.
std::string GetLangValue(std::string_view section, std::string_view key);

// The same value with only "\n" turned into a line break (dialog controls
// show "\t" as written).
std::string GetLangControlValue(std::string_view section, std::string_view key);

// The text of a string id: the active pack's "STRING" value when it has one,
// otherwise the built-in English text; empty for an unknown id. A text that
// is then used as a printf format comes through LoadLangFormat
// (format_placeholders.h) instead.
std::string LoadLangString(int id);

}  // namespace marlin
