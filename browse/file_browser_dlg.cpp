/*
 * Builds the movie-picking panel, with the folder tree, the SWF list and the splitter bar created
 * at dialog-unit positions and laid out again in pixels on every resize and splitter release. A
 * tree selection sets currentFolder_, refills the list and clears the selected file. A click,
 * selection or activation of a row reads that file's SWF header (currentFolder_ plus file name)
 * and stores its stage size, frame rate and frame count. Activation also posts
 * WM_OPEN_SELECTED_SWF to the parent. The bar reports its release point as WM_SPLITTER_MOVED, and
 * OnMessage turns that into the new tree width.
 */
#include "browse/file_browser_dlg.h"

#include <wx/stattext.h>

#include "browse/splitter_bar.h"
#include "browse/swf_list_ctrl.h"
#include "browse/tree_file_ctrl.h"
#include "res/message_event.h"

namespace marlin {
namespace {

constexpr int kBarWidth = 11;
// By DriveMaskBit this is 0x01 | 0x04 | 0x10 | 0x20, so fixed drives (0x02) and the types with no
// mask bit stay in the tree.
constexpr unsigned kOnlyFixedDrives = 0x35;  // hide removable, network, CD-ROM and RAM disks
const wxColour kPanelColour(212, 218, 223);

// Paths are built by plain concatenation (currentFolder_ + file), so a non-empty folder needs its
// separator: "/home/u" gives "/home/u/", while "/" and "" come back unchanged.
std::string WithTrailingSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

}  // namespace

CFileBrowserDlg::CFileBrowserDlg(wxWindow* parent, const std::string& initialFolder,
                                 std::shared_ptr<const MountTable> mounts, wxWindowID id)
    : wxPanel(parent, id) {
    SetBackgroundColour(kPanelColour);
    const wxSize treeSize = ConvertDialogToPixels(wxSize(172, 83));
    tree_ = new CTreeFileCtrl(this, kFolderTreeId, ConvertDialogToPixels(wxPoint(7, 47)), treeSize);
    list_ = new CSwfListCtrl(this, kSwfListId, ConvertDialogToPixels(wxPoint(211, 53)),
                             ConvertDialogToPixels(wxSize(131, 80)));
    bar_ = new CSplitterBar(this, kSplitterBarId, ConvertDialogToPixels(wxPoint(190, 7)),
                            ConvertDialogToPixels(wxSize(19, 205)));
    bar_->SetBackgroundColour(kPanelColour);
    // Labels of the panel's layout that stay empty and hidden.
    for (int i = 0; i < 3; ++i) {
        hiddenLabels_[i] = new wxStaticText(this, 1039 + i, wxString());
        hiddenLabels_[i]->Hide();
    }

    // Bound on the panel: the tree's own handling comes first, then the
    // notification reaches us.
    Bind(
        wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { OnTreeSelectionChanged(); }, kFolderTreeId);
    list_->SetClickHandler([this](long row) { OnRowClicked(row); });
    // Selection and deselection both re-read the row, so the stored header numbers follow the last
    // row the list reported; negative indexes carry no row and are ignored.
    list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        if (event.GetIndex() >= 0)
            SelectRow(event.GetIndex());
    });
    list_->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& event) {
        if (event.GetIndex() >= 0)
            SelectRow(event.GetIndex());
    });
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED,
                [this](wxListEvent& event) { OnRowActivated(event.GetIndex()); });
    Bind(wxEVT_SIZE, &CFileBrowserDlg::OnSize, this);
    Bind(EVT_MARLIN_MESSAGE, &CFileBrowserDlg::OnMessage, this);

    // With no table given, the tree keeps the table it already has.
    if (mounts)
        tree_->SetMountTable(std::move(mounts));
    tree_->UseSystemIcons();
    tree_->SetDesktopShown(true);
    tree_->SetNetworkShown(true);
    tree_->SetFilesShown(false);
    tree_->SetHiddenDriveTypes(kOnlyFixedDrives);
    tree_->SetEditOptions(0);

    if (!initialFolder.empty())
        SetCurrentFolder(initialFolder);
}

void CFileBrowserDlg::SetCurrentFolder(const std::string& folder) {
    // The tree finds the folder, or the nearest ancestor that still exists;
    // when it finds nothing the saved folder is listed as it is.
    currentFolder_ = folder;
    // The tree's answer replaces the saved folder only when it selected an item that has a
    // file-system path.
    if (tree_->SelectFolderPath(folder).IsOk() && !tree_->SelectedFolderPath().empty())
        currentFolder_ = WithTrailingSeparator(tree_->SelectedFolderPath());
    // The list is refilled even when the tree found nothing, from the folder exactly as it was
    // passed.
    list_->FillList(currentFolder_);
    // The rows have just changed, so any earlier row selection no longer names a listed file.
    selectedName_.clear();
    selectedFile_.clear();
}

void CFileBrowserDlg::OnTreeSelectionChanged() {
    const std::string path = tree_->SelectedFolderPath();
    // Items without a folder (desktop, computer, network) leave the folder
    // empty: a lone separator would name the root folder here.
    currentFolder_ = WithTrailingSeparator(path);
    // An empty path would become "" and not "/", so the list is emptied instead of showing the
    // root folder.
    if (!path.empty()) {
        list_->FillList(currentFolder_);
    } else {
        list_->DeleteAllItems();
    }
    selectedName_.clear();
    selectedFile_.clear();
}

void CFileBrowserDlg::OnRowClicked(long row) {
    // A negative row is a click that hit no row; it clears the labels and the selection.
    if (row >= 0) {
        SelectRow(row);
        return;
    }
    for (wxStaticText* label : hiddenLabels_)
        label->SetLabel(wxString());
    selectedName_.clear();
    selectedFile_.clear();
}

void CFileBrowserDlg::SelectRow(long row) {
    // Guards against an index that no longer exists after the list was refilled.
    if (row < 0 || row >= list_->GetItemCount())
        return;
    selectedName_ = list_->GetItemText(row, 0).utf8_string();
    selectedFile_ = list_->FileNameOf(row);
    // An unreadable or non-SWF file gives GetSwfInfo's default numbers, and those are stored like
    // any others.
    const SwfHeaderInfo info = GetSwfInfo(currentFolder_ + selectedFile_);
    stageSize_ = info.size;
    frameRate_ = info.fps;
    frameCount_ = info.frames;
}

void CFileBrowserDlg::OnRowActivated(long row) {
    if (row < 0)
        return;
    SelectRow(row);
    // Only the parent is told to open the file; a panel without a parent just selects the row.
    if (GetParent() != nullptr)
        WxMessagePoster(GetParent()).Post(WM_OPEN_SELECTED_SWF, 0, 0);
}

void CFileBrowserDlg::GetFolderAndName(std::string& folder, std::string& name) const {
    folder = currentFolder_;
    name = selectedName_;
}

void CFileBrowserDlg::GetStageSize(StageSize& size) const {
    size = stageSize_;
}

std::string CFileBrowserDlg::SelectedFilePath() const {
    // An empty selectedFile_ gives "" rather than the bare folder, so callers can test for no
    // selection.
    return selectedFile_.empty() ? std::string() : currentFolder_ + selectedFile_;
}

void CFileBrowserDlg::ApplyColumnTitles() {
    list_->ApplyColumnTitles();
}

void CFileBrowserDlg::PlaceControls(int treeWidth) {
    const wxSize client = GetClientSize();
    tree_->SetSize(0, 0, treeWidth, client.y);
    // The list starts after the tree and the bar and gets what is left of the width, floored at 0;
    // with a 300-pixel client and a 350-pixel tree it sits at x 361 with width 0.
    list_->SetSize(treeWidth + kBarWidth, 0, std::max(0, client.x - treeWidth - kBarWidth),
                   client.y);
    bar_->SetSize(treeWidth, 1, kBarWidth, client.y);
}

void CFileBrowserDlg::OnSize(wxSizeEvent& event) {
    // A resize keeps the current tree width and only refits the list and bar to the new client
    // size; Skip lets the default size handling run as well.
    PlaceControls(tree_->GetSize().x);
    event.Skip();
}

// The bar was released: the tree takes the width up to the release point.
void CFileBrowserDlg::OnMessage(MarlinMessageEvent& event) {
    if (event.Message() != WM_SPLITTER_MOVED) {
        event.Skip();
        return;
    }
    const wxRect screen = GetScreenRect();
    // WParam carries the screen x of the release. With the panel at screen x 100 and 600 wide, a
    // release at x 150 is clamped to 200, which gives a 100-pixel tree.
    const int x = CSplitterBar::ClampSplitX(static_cast<int>(event.WParam()), screen.GetLeft(),
                                            screen.GetWidth());
    PlaceControls(x - screen.GetLeft());
}

}  // namespace marlin
