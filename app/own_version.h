#pragma once
// The program's own version: major, minor and build of the version that the
// build compiled in (the project's VERSION).

namespace marlin {

// 0 on success; -1 leaves the outputs unchanged (callers then skip whatever
// needs the version).
int GetOwnVersion(int& major, int& minor, int& build);

}  // namespace marlin
