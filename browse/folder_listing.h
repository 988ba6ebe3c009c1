#pragma once
// What the folder tree shows of one folder: its visible sub-folders (and,
// when asked, files), in the order the user expects. Dot-names are hidden.
#include <string>
#include <string_view>
#include <vector>

namespace marlin {

struct FolderEntry {
    std::string name;
    bool isFolder = false;
};

// Folders first, then files, each group by name ignoring case; dot-names,
// and files when showFiles is off, are left out. A folder that cannot be
// read yields no entries.
std::vector<FolderEntry> ListFolder(const std::string& folder, bool showFiles);

// Whether ListFolder would return anything (stops at the first entry).
bool HasVisibleChildren(const std::string& folder, bool showFiles);

bool IsHiddenName(std::string_view name);
bool IsExistingFolder(const std::string& path);
bool PathExists(const std::string& path);

// folder + "/" + name, without doubling a separator.
std::string JoinPath(const std::string& folder, const std::string& name);

// Compares ignoring the case of ASCII letters.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool LessIgnoringCase(std::string_view a, std::string_view b);

}  // namespace marlin
