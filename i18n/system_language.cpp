/*
 * Reports the system language as a Windows language id: on Windows the system's own, elsewhere the
 * first non-empty locale variable mapped through the locale table.
 */
#include "i18n/system_language.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include "i18n/windows_language_id.h"
#endif

namespace marlin {

std::uint16_t SystemDefaultLangId() {
#ifdef _WIN32
    return GetSystemDefaultLangID();
#else
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return WindowsLanguageIdFromLocale(value);
        }
    }
    return WindowsLanguageIdFromLocale("C");
#endif
}

}  // namespace marlin
