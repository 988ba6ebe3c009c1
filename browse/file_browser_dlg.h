#pragma once
// The panel where the user picks the movie: the folder tree on the left,
// the SWF files of the selected folder on the right, a split bar between.
// It keeps the current selection (name, stage size, rate, count) for the
// main window and the recording session.
#include <wx/panel.h>

#include <atomic>
#include <memory>
#include <string>

#include "browse/mount_table.h"
#include "browse/swf_header_reader.h"

class wxStaticText;

namespace marlin {

class CTreeFileCtrl;
class CSwfListCtrl;
class CSplitterBar;
class MarlinMessageEvent;

constexpr int kFolderTreeId = 1000;
constexpr int kSwfListId = 1001;
constexpr int kSplitterBarId = 1045;

class CFileBrowserDlg : public wxPanel {
  public:
    // initialFolder: the saved "LastPath" (ends with a separator) or "".
    // mounts: where the tree's drives come from (the system's table when null).
    CFileBrowserDlg(wxWindow* parent, const std::string& initialFolder = {},
                    std::shared_ptr<const MountTable> mounts = nullptr, wxWindowID id = wxID_ANY);

    void GetFolderAndName(std::string& folder, std::string& name) const;
    void GetStageSize(StageSize& size) const;
    int GetFrameRate() const { return frameRate_; }  // read by the recording thread
    int GetFrameCount() const { return frameCount_; }
    // The selected file as on disk (its extension may be ".SWF"); "" when no
    // row is selected.
    std::string SelectedFilePath() const;

    // The folder of the listed files; owner of the "LastPath" setting.
    const std::string& CurrentFolder() const { return currentFolder_; }
    // Selects folder in the tree and lists its files.
    void SetCurrentFolder(const std::string& folder);

    void ApplyColumnTitles();

    CTreeFileCtrl* Tree() const { return tree_; }
    CSwfListCtrl* List() const { return list_; }

  private:
    void OnTreeSelectionChanged();
    void OnRowClicked(long row);
    void SelectRow(long row);
    void OnRowActivated(long row);
    void OnSize(wxSizeEvent& event);
    void OnMessage(MarlinMessageEvent& event);
    void PlaceControls(int treeWidth);

    CTreeFileCtrl* tree_ = nullptr;
    CSwfListCtrl* list_ = nullptr;
    CSplitterBar* bar_ = nullptr;
    wxStaticText* hiddenLabels_[3] = {};

    std::string currentFolder_;
    std::string selectedName_;
    std::string selectedFile_;
    StageSize stageSize_;
    std::atomic<int> frameRate_{0};
    int frameCount_ = 0;
};

}  // namespace marlin
