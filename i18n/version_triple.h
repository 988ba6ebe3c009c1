#pragma once
// A program version as the update check sees it: major, minor, build. The
// check's messages carry it in their two parameters.
#include <cstdint>

namespace marlin {

struct VersionTriple {
    int major = 0;
    int minor = 0;
    int build = 0;
    bool operator==(const VersionTriple&) const = default;
};

// True when `own` is older than `latest`: the first number that differs
// decides; equal versions are not older.
bool IsOlder(const VersionTriple& own, const VersionTriple& latest);

// wParam = (minor << 16) | (major & 0xFFFF), lParam = build. Receivers read
// the two halves of wParam as unsigned 16-bit numbers.
std::intptr_t PackVersionWParam(const VersionTriple& version);
std::intptr_t PackVersionLParam(const VersionTriple& version);
VersionTriple UnpackVersion(std::intptr_t wParam, std::intptr_t lParam);

}  // namespace marlin
