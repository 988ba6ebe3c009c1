#pragma once
// Shows a file to the user in the desktop's file manager. The one place that
// knows how the desktop is asked.
#include <string>

namespace marlin {

// Opens the file's folder with the file selected (the file manager's
// ShowItems call over the session bus); where no file manager answers, opens
// the folder. Returns at once; the result is not reported. When the
// environment variable MARLIN_SHOW_ITEM_LOG names a file, the path is
// appended to it instead (tests).
void ShowFileInFileManager(const std::string& path);

// Opens a folder with the desktop's default handler.
void OpenFolderInFileManager(const std::string& folder);

}  // namespace marlin
