/*
 * Orders versions number by number, and packs a version into two message parameters and back.
 */
#include "i18n/version_triple.h"

namespace marlin {

// Example: 1.9.0 against 2.0.0 is older, since the majors differ.
bool IsOlder(const VersionTriple& own, const VersionTriple& latest) {
    if (own.major != latest.major) {
        return own.major < latest.major;
    }
    if (own.minor != latest.minor) {
        return own.minor < latest.minor;
    }
    return own.build < latest.build;
}

std::intptr_t PackVersionWParam(const VersionTriple& version) {
    // Example: 2.5.17 packs to wParam 0x00050002 and lParam 17; UnpackVersion takes 2 from the low
    // half and 5 from the high half.
    const std::uint32_t packed = (static_cast<std::uint32_t>(version.minor) << 16) |
                                 (static_cast<std::uint32_t>(version.major) & 0xFFFFu);
    return static_cast<std::intptr_t>(packed);
}

std::intptr_t PackVersionLParam(const VersionTriple& version) {
    return version.build;
}

VersionTriple UnpackVersion(std::intptr_t wParam, std::intptr_t lParam) {
    const auto packed = static_cast<std::uint32_t>(wParam);
    return VersionTriple{static_cast<int>(packed & 0xFFFFu), static_cast<int>(packed >> 16),
                         static_cast<int>(lParam)};
}

}  // namespace marlin
