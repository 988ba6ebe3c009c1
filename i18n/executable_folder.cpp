/*
 * Finds the running program's folder from the system's record of its own file, with symlinks
 * resolved where possible; the result is empty when that record cannot be read.
 */
#include "i18n/executable_folder.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace marlin {

std::filesystem::path ExecutableFolder() {
    std::error_code error;
#ifdef _WIN32
    wchar_t buffer[MAX_PATH * 4];
    DWORD length = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    // A length equal to the buffer size means the path was cut short.
    if (length == 0 || length >= std::size(buffer)) {
        return {};
    }
    std::filesystem::path program(std::wstring(buffer, length));
#else
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
#endif
    std::filesystem::path resolved = std::filesystem::weakly_canonical(program, error);
    return (error ? program : resolved).parent_path();
}

}  // namespace marlin
