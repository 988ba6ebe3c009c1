/*
 * Implements the path helpers, with each rule written against a PathStyle so that both styles run
 * on either system. SanitizePath applies its passes in a fixed order and then cuts by UTF-8
 * characters. The folder functions take environment values as arguments and fall back to the home
 * folder or "." instead of failing.
 */
#include "app/shell_paths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <unistd.h>

#include <climits>
#endif

namespace marlin {
namespace {

bool IsSeparator(char c, PathStyle style) {
    return c == '/' || (style == PathStyle::Windows && c == '\\');
}

bool IsAnySlash(char c) {
    return c == '/' || c == '\\';
}

// At least one character is kept, so "/" stays "/" and "///" becomes "/".
std::string TrimTrailingSeparators(std::string path) {
    while (path.size() > 1 && IsSeparator(path.back(), kNativePathStyle)) {
        path.pop_back();
    }
    return path;
}

// Cuts `text` to at most `limit` code points without splitting a UTF-8
// sequence.
void CutToCharacters(std::string& text, std::size_t limit) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes match 10xxxxxx; any other byte starts a code point, and cutting at
        // the start of character limit + 1 keeps whole sequences: with limit 2, "abc" is cut at
        // index 2 to "ab".
        const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (startsCharacter && characters++ == limit) {
            text.resize(i);
            return;
        }
    }
}

}  // namespace

std::string GetModuleFolder() {
#ifdef _WIN32
    return ".";  // the Windows build reads GetModuleFileNameW here
#else
    char buffer[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length.
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return ".";
    }
    std::string path(buffer, static_cast<std::size_t>(length));
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // An executable right under the root, such as /marlin, gives "/" rather than an empty folder.
    return slash == 0 ? "/" : path.substr(0, slash);
#endif
}

void CreateFolderPath(const std::string& path) {
    std::string folder = path;
    if (!folder.empty() && IsSeparator(folder.back(), kNativePathStyle)) {
        folder.pop_back();
    }
    if (folder.empty()) {
        return;
    }
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::status(folder, ec))) {
        return;  // already there (whatever it is; creating would fail anyway)
    }
    // Parents are made first by recursion, stopping at the root: "/a/b/" creates /a, then /a/b,
    // with errors left in ec.
    std::size_t last = folder.find_last_of(kNativePathStyle == PathStyle::Windows ? "\\/" : "/");
    if (last != std::string::npos && last > 0) {
        CreateFolderPath(folder.substr(0, last));
    }
    std::filesystem::create_directory(folder, ec);
}

std::string SanitizePath(std::string_view input, char replacement, bool makeAbsolute,
                         PathStyle style, std::string_view anchorFolder) {
    const bool windows = style == PathStyle::Windows;
    std::string text(input);
    for (char& c : text) {
        switch (c) {
            case '*':
            case '?':
            case '"':
            case '<':
            case '>':
            case '|':
                c = replacement;
                break;
            default:
                break;
        }
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Windows style keeps a colon only at index 1, the drive colon of "C:".
        if (text[i] == ':' && !(windows && i == 1)) {
            text[i] = replacement;
        }
    }
    // Starting at 1 spares a leading pair; with '_' as replacement, "a///b" becomes "a__/b", since
    // only the last slash of a run has no slash after it.
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (IsAnySlash(text[i]) && IsAnySlash(text[i + 1])) {
            text[i] = replacement;
        }
    }

    const char separator = windows ? '\\' : '/';
    for (char& c : text) {
        if (IsAnySlash(c)) {
            c = separator;
        } else if (c >= 1 && c <= 25) {
            c = replacement;
        }
    }

    if (makeAbsolute) {
        const bool startsWithSeparator = !text.empty() && text[0] == separator;
        if (windows) {
            const bool hasDrive = text.size() > 1 && text[1] == ':';
            const bool isNetwork = text.size() > 1 && text[0] == '\\' && text[1] == '\\';
            if (!hasDrive && !isNetwork) {
                // With anchor D:\Windows\system32, both "Music" and "\Music" become D:\Music; a
                // path with a drive or a leading "\\" is left as typed.
                std::string_view drive = anchorFolder.substr(0, startsWithSeparator ? 2 : 3);
                text.insert(0, drive);
            }
        } else if (!startsWithSeparator) {
            std::string anchor(anchorFolder);
            while (!anchor.empty() && anchor.back() == '/') {
                anchor.pop_back();
            }
            // With anchor /home/u/ and text Music, the result is /home/u/Music.
            text.insert(0, anchor + "/");
        }
    }
    CutToCharacters(text, kMaxPathLength);
    return text;
}

std::string QuillbyDocumentsFolder(const std::string& documentsDir) {
    std::string base = TrimTrailingSeparators(documentsDir);
    // A root documents folder would otherwise give "//Quillby/".
    if (base == "/") {
        base.clear();
    }
    const char separator = kNativePathStyle == PathStyle::Windows ? '\\' : '/';
    return base + separator + "Quillby" + separator;
}

std::string UserDocumentsFolder(const char* xdgConfigHome, const char* home) {
    const std::string homeDir = home != nullptr ? home : "";
    const std::string config = xdgConfigHome != nullptr && xdgConfigHome[0] != '\0'
                                   ? std::string(xdgConfigHome)
                                   : homeDir + "/.config";
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    // Only the first line that mentions XDG_DOCUMENTS_DIR counts: an empty value or one that is
    // not an existing folder breaks out to the home folder, as does a missing file.
    while (std::getline(dirs, line)) {
        if (line.find("XDG_DOCUMENTS_DIR") == std::string::npos) {
            continue;
        }
        std::string value =
            line.substr(line.find('=') == std::string::npos ? line.size() : line.find('=') + 1);
        // XDG_DOCUMENTS_DIR="$HOME/Documents" with home /home/u gives /home/u/Documents once the
        // quotes and the spaces or tabs around it are removed.
        for (std::size_t at; (at = value.find("$HOME")) != std::string::npos;) {
            value.replace(at, 5, homeDir);
        }
        value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
        const auto first = value.find_first_not_of(" \t");
        value = first == std::string::npos
                    ? ""
                    : value.substr(first, value.find_last_not_of(" \t") + 1 - first);
        std::error_code ec;
        if (!value.empty() && std::filesystem::is_directory(value, ec)) {
            return value;
        }
        break;
    }
    return homeDir;
}

std::string SettingsFilePath(const char* xdgConfigHome, const char* home) {
    std::string folder;
    // A relative XDG_CONFIG_HOME is ignored here; with both arguments null the result is
    // /.config/Quillby/Marlin.conf.
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        folder = xdgConfigHome;
    } else {
        folder = std::string(home != nullptr ? home : "") + "/.config";
    }
    return TrimTrailingSeparators(folder) + "/Quillby/Marlin.conf";
}

}  // namespace marlin
