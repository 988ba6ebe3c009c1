/*
 * Wraps wxDirDialog for a single pick. The constructor stores the prompt, initial folder, owner
 * and flags, and DoModal shows the chooser at StartFolder's folder and keeps the chosen path as
 * UTF-8. Only kFolderReturnOnlyFileSystem changes the chooser's style.
 */
#include "browse/folder_dialog.h"

#include <wx/dirdlg.h>

#include <filesystem>
#include <utility>

namespace marlin {

CFolderDialog::CFolderDialog(std::string prompt, std::string initialFolder, wxWindow* owner,
                             unsigned flags)
    : prompt_(std::move(prompt)),
      initialFolder_(std::move(initialFolder)),
      owner_(owner),
      flags_(flags) {}

std::string CFolderDialog::StartFolder(const std::string& initialFolder) {
    std::error_code ec;
    // Passing the error_code keeps is_directory from throwing, so a missing or unreadable folder
    // simply yields "".
    if (initialFolder.empty() || !std::filesystem::is_directory(initialFolder, ec))
        return {};
    return initialFolder;
}

int CFolderDialog::DoModal() {
    long style = wxDD_DEFAULT_STYLE;
    if (flags_ & kFolderReturnOnlyFileSystem)
        style |= wxDD_DIR_MUST_EXIST;
    wxDirDialog chooser(owner_, wxString::FromUTF8(prompt_),
                        wxString::FromUTF8(StartFolder(initialFolder_)), style);
    if (chooser.ShowModal() != wxID_OK)
        return kCancelled;
    const wxString path = chooser.GetPath();
    // An OK answer with no path maps to kNoFileSystemPath, and chosenFolder_ keeps whatever it
    // held before.
    if (path.empty())
        return kNoFileSystemPath;
    chosenFolder_ = path.utf8_string();
    return kChosen;
}

}  // namespace marlin
