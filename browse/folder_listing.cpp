/*
 * Lists one folder through opendir and readdir. VisitFolder drops dot-names, and files too unless
 * they are asked for, then hands each remaining entry to a callback that can stop the walk.
 * ListFolder collects every entry and sorts it, while HasVisibleChildren stops at the first one.
 * The path and case-insensitive helpers are shared with the other listing code.
 */
#include "browse/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace marlin {
namespace {

struct DirCloser {
    // Lets unique_ptr call closedir on every way out of VisitFolder, including the early return
    // when visit stops the walk.
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// d_type when the file system gives it, else a stat (which follows links,
// so a link to a folder counts as a folder).
bool EntryIsFolder(const std::string& folder, const dirent* entry) {
    if (entry->d_type == DT_DIR)
        return true;
    // Only unknown or symlink entries need a stat; any other known d_type is a plain non-folder.
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
        return false;
    struct stat status {};
    // A failed stat, such as on a dangling link, counts as not a folder.
    return ::stat(JoinPath(folder, entry->d_name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Calls visit(name, isFolder) for each visible entry until it returns false.
template <typename Visit>
void VisitFolder(const std::string& folder, bool showFiles, Visit visit) {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    // A folder that cannot be opened visits nothing, which callers see as empty.
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        // This also drops "." and "..", since both start with a dot.
        if (IsHiddenName(entry->d_name))
            continue;
        const bool isFolder = EntryIsFolder(folder, entry);
        // The folder test runs before the showFiles filter, so folders are kept even when files
        // are hidden.
        if (!isFolder && !showFiles)
            continue;
        if (!visit(std::string(entry->d_name), isFolder))
            return;
    }
}

}  // namespace

bool IsHiddenName(std::string_view name) {
    return !name.empty() && name.front() == '.';
}

bool IsExistingFolder(const std::string& path) {
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool PathExists(const std::string& path) {
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    // An empty folder yields the bare name, and a trailing separator is not doubled: ("/", "usr")
    // gives "/usr", ("/home", "a") gives "/home/a".
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // tolower works per byte, so only single-byte (ASCII) letters fold; multi-byte UTF-8 names
    // compare byte by byte.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::vector<FolderEntry> ListFolder(const std::string& folder, bool showFiles) {
    std::vector<FolderEntry> entries;
    VisitFolder(folder, showFiles, [&](std::string name, bool isFolder) {
        entries.push_back({std::move(name), isFolder});
        return true;
    });
    // Folders come first. Within each group the order ignores case, and names equal apart from
    // case fall back to byte order, so "b", "a", "A" sort as "A", "a", "b".
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        if (a.isFolder != b.isFolder)
            return a.isFolder;
        if (!EqualsIgnoringCase(a.name, b.name))
            return LessIgnoringCase(a.name, b.name);
        return a.name < b.name;  // names differing only in case: a stable, fixed order
    });
    return entries;
}

bool HasVisibleChildren(const std::string& folder, bool showFiles) {
    bool found = false;
    // Returning false ends the walk at the first visible entry, so a large folder is not read in
    // full.
    VisitFolder(folder, showFiles, [&](const std::string&, bool) {
        found = true;
        return false;
    });
    return found;
}

}  // namespace marlin
