#pragma once
// The output folder from what the user typed: trimmed, cleaned of what a path
// cannot hold, anchored when relative, and never empty.
#include <string>
#include <string_view>

#include "app/shell_paths.h"

namespace marlin {

// The folder a fresh panel proposes: the program's documents folder (ends
// with a separator) + "Marlin Professional".
std::string DefaultOutputFolder(const std::string& quillbyDocumentsFolder);

// Leading and trailing spaces go; an empty text becomes `emptyDefault` in
// POSIX style and "c:\temp" in Windows style; then the text is sanitised with
// "-" and anchored on `anchorFolder` (home folder, or the Windows system
// folder).
std::string CleanOutputFolder(std::string_view typed, PathStyle style,
                              const std::string& emptyDefault, std::string_view anchorFolder);

}  // namespace marlin
