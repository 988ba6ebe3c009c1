#pragma once
// The folder of the running program, symlinks resolved: the packs live in
// its lang/ folder.
#include <filesystem>

namespace marlin {

// Empty when the platform cannot tell.
std::filesystem::path ExecutableFolder();

}  // namespace marlin
