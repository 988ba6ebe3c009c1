#pragma once
// Path helpers of the shell: the program's own folder, nested folder
// creation, cleaning a typed folder path, and the fixed folders of the
// program (documents, settings file).
#include <cstddef>
#include <string>
#include <string_view>

namespace marlin {

// Path logic is written once for both styles so that either can be tested
// anywhere; the program itself uses kNativePathStyle.
enum class PathStyle { Windows, Posix };
#ifdef _WIN32
constexpr PathStyle kNativePathStyle = PathStyle::Windows;
#else
constexpr PathStyle kNativePathStyle = PathStyle::Posix;
#endif

// Paths handed around by the windows fit a buffer of 260 characters with its
// terminator, so a path text holds at most 259 characters.
constexpr std::size_t kMaxPathLength = 259;

// The folder of the running executable (symlinks resolved), without a
// trailing separator; "." when it cannot be read.
std::string GetModuleFolder();

// Creates `path` and every missing parent (native style); one trailing
// separator is ignored. Failures are not reported: callers find out when
// they use the folder.
void CreateFolderPath(const std::string& path);

// Cleans a typed folder path, in this order: * ? " < > | become
// `replacement`; so does every ":" except a drive colon (second character,
// Windows style only); of two separators in a row the first becomes
// `replacement` unless it starts the text (a leading "\\" or "//" stays);
// separators become the style's own; characters 1 to 25 become
// `replacement`. With `makeAbsolute`, a relative result is anchored:
// Windows style puts the drive of `anchorFolder` (the system folder, e.g.
// "D:\Windows\system32") in front, only "D:" when the text starts with a
// separator; POSIX style puts `anchorFolder` (the home folder) in front.
// The result is cut to kMaxPathLength characters (never inside a UTF-8
// sequence), which is all the caller's buffer holds.
std::string SanitizePath(std::string_view text, char replacement, bool makeAbsolute,
                         PathStyle style, std::string_view anchorFolder);

// The program's folder inside the user's documents folder: documentsDir +
// "/Quillby/" (always ends with a separator).
std::string QuillbyDocumentsFolder(const std::string& documentsDir);

// The user's documents folder as the desktop records it: the
// XDG_DOCUMENTS_DIR line of user-dirs.dirs (under $XDG_CONFIG_HOME, else
// $HOME/.config) when it names a folder that exists, otherwise the home
// folder. For programs that run without the window's toolkit.
std::string UserDocumentsFolder(const char* xdgConfigHome, const char* home);

// The per-user settings file: under $XDG_CONFIG_HOME when that is an
// absolute path, otherwise under $HOME/.config. Either argument may be null.
std::string SettingsFilePath(const char* xdgConfigHome, const char* home);

}  // namespace marlin
