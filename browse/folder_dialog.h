#pragma once
// Lets the user pick a folder with the desktop's folder chooser and hands
// back its file-system path. Lives on the caller's stack for one pick.
#include <string>

class wxWindow;

namespace marlin {

// Flags of the picker (the values the callers pass).
constexpr unsigned kFolderReturnOnlyFileSystem = 0x1;  // only real folders can be chosen
constexpr unsigned kFolderStatusText = 0x4;  // accepted; the chooser shows the path itself

class CFolderDialog {
  public:
    static constexpr int kChosen = 1;
    static constexpr int kCancelled = 2;
    static constexpr int kNoFileSystemPath = -1;

    CFolderDialog(std::string prompt, std::string initialFolder = {}, wxWindow* owner = nullptr,
                  unsigned flags = kFolderReturnOnlyFileSystem);

    // 1: a folder was chosen (ChosenFolder has its path); 2: cancelled; -1:
    // the chooser answered OK without a file-system path.
    int DoModal();

    // UTF-8, no trailing separator; empty until a folder was chosen.
    const std::string& ChosenFolder() const { return chosenFolder_; }

    // The folder the chooser opens at: the initial folder when it still
    // exists, else "" (the chooser's default).
    static std::string StartFolder(const std::string& initialFolder);

  private:
    std::string prompt_;
    std::string initialFolder_;
    wxWindow* owner_;
    unsigned flags_;
    std::string chosenFolder_;
};

}  // namespace marlin
