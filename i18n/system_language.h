#pragma once
// The system's language as a Windows language id, the key of the language
// lookup file.
#include <cstdint>

namespace marlin {

// On POSIX systems the language of the user's messages locale (LC_ALL, then
// LC_MESSAGES, then LANG); with none set, English (United States). 0 when
// the language is unknown.
std::uint16_t SystemDefaultLangId();

}  // namespace marlin
