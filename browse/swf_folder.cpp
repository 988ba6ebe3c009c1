/*
 * Builds the SWF list's rows for one folder. It enumerates the folder with readdir, keeps
 * non-folder entries whose name ends in ".swf" in any case, and reads each one's header through
 * GetSwfInfo. Unlike ListFolder it does not hide dot-names and does not sort.
 */
#include "browse/swf_folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "browse/folder_listing.h"

namespace marlin {

bool HasSwfExtension(std::string_view fileName) {
    return fileName.size() >= 4 && EqualsIgnoringCase(fileName.substr(fileName.size() - 4), ".swf");
}

std::string SwfRowName(std::string_view fileName) {
    // "movie.swf" gives "movie"; names shorter than four characters give "".
    return std::string(fileName.substr(0, fileName.size() >= 4 ? fileName.size() - 4 : 0));
}

std::vector<SwfRow> ReadSwfRows(const std::string& folder) {
    std::vector<SwfRow> rows;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return rows;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        // HasSwfExtension already rejects "." and "..", being under four characters long.
        if (name == "." || name == ".." || !HasSwfExtension(name))
            continue;
        const std::string path = JoinPath(folder, std::string(name));
        if (entry->d_type == DT_DIR)
            continue;
        // Symlinks and unknown types are stat'ed, so a link to a folder named "x.swf" is skipped,
        // while a dangling link still gets a row.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat status {};
            if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
                continue;
        }
        // Every row costs a file open and header read, so listing time grows with the number of
        // SWF files.
        rows.push_back({SwfRowName(name), std::string(name), GetSwfInfo(path)});
    }
    return rows;
}

std::string FormatStageSize(const StageSize& size) {
    return std::to_string(size.width) + " * " + std::to_string(size.height);
}

}  // namespace marlin
