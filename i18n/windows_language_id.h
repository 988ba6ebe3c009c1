#pragma once
// Language packs are looked up by the Windows language id of the system's
// language ("0x0407" for German as spoken in Germany), so that one lookup
// file serves every platform. This maps POSIX locale names onto those ids.
#include <cstdint>
#include <string_view>

namespace marlin {

// The Windows language id of a locale name such as "de_DE.UTF-8", "fr-CA" or
// "pt_BR@latin"; a region the table does not know falls back to the
// language's main region. "C" and "POSIX" count as English (United States).
// 0 when the language is unknown.
std::uint16_t WindowsLanguageIdFromLocale(std::string_view localeName);

}  // namespace marlin
