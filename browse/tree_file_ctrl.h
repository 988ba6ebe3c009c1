#pragma once
// A folder tree in the shape of the desktop's own: a desktop item on top,
// under it the documents folder, the computer with its mounted file systems
// and the network with its network mounts; below those, folders (and files
// when asked). Branches are read from disk only when expanded and forgotten
// when collapsed, so a collapse and expand shows the disk as it is now.
#include <wx/treectrl.h>

#include <memory>
#include <string>

#include "browse/mount_table.h"

namespace marlin {

// What a tree item stands for; owned by the item.
class TreeItemInfo : public wxTreeItemData {
  public:
    enum class Kind { Desktop, Documents, Computer, Network, Drive, Folder, File };
    TreeItemInfo(Kind kind, std::string path, std::string displayName,
                 DriveType driveType = DriveType::Other)
        : kind(kind),
          path(std::move(path)),
          displayName(std::move(displayName)),
          driveType(driveType) {}

    Kind kind;
    std::string path;         // "" for the desktop, computer and network items
    std::string displayName;  // the text matched when a path is looked up
    DriveType driveType;      // for drives

    bool IsSpecial() const {
        return kind == Kind::Desktop || kind == Kind::Documents || kind == Kind::Computer ||
               kind == Kind::Network;
    }
};

// Editing options (bit 0 shows files; the others are accepted and kept).
constexpr unsigned kTreeEditShowFiles = 0x01;
constexpr unsigned kTreeEditDefault = 0x19;  // show files, delete, properties

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#endif

class CTreeFileCtrl : public wxTreeCtrl {
  public:
    CTreeFileCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize,
                  long style = wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE |
                               wxBORDER_THEME);

    // Options; each setter rebuilds the tree.
    void SetFilesShown(bool shown);
    void SetHiddenDriveTypes(unsigned mask);
    void SetNetworkShown(bool shown);
    void SetDesktopShown(bool shown);
    void SetDocumentsShown(bool shown);
    void SetComputerShown(bool shown);
    void SetEditOptions(unsigned flags);
    // Where the drives come from (the system's table unless told otherwise).
    void SetMountTable(std::shared_ptr<const MountTable> table);
    // Gives the control its icons and rebuilds.
    void UseSystemIcons();

    // Rebuilds the whole tree, keeping the selection when its path still
    // exists. (Hides wxWindow::Refresh; a repaint is wxWindow::Refresh.)
    void Refresh();

    std::string PathOfItem(const wxTreeItemId& item) const;
    std::string SelectedFolderPath() const;
    // Selects the item for path, expanding its ancestors; returns the last
    // item found on the way (invalid when none).
    wxTreeItemId SelectFolderPath(const std::string& path, bool expandLast = false);

    wxTreeItemId TopItem() const { return top_; }
    wxTreeItemId DocumentsItem() const { return documents_; }
    wxTreeItemId ComputerItem() const { return computer_; }
    wxTreeItemId NetworkItem() const { return network_; }
    const std::string& DocumentsPath() const { return documentsPath_; }
    const TreeItemInfo* InfoOf(const wxTreeItemId& item) const;

  private:
    bool FilesShown() const { return filesShown_ && (editFlags_ & kTreeEditShowFiles) != 0; }
    wxTreeItemId Insert(const wxTreeItemId& parent, std::unique_ptr<TreeItemInfo> info,
                        bool hasChildren);
    void InsertDrives(const wxTreeItemId& parent, const std::vector<Drive>& drives);
    void FillItem(const wxTreeItemId& item);
    void FillFolder(const wxTreeItemId& item, const std::string& folder);
    void RemoveStaleItem(const wxTreeItemId& item);
    wxTreeItemId FindChild(const wxTreeItemId& parent, const std::string& name);
    wxTreeItemId FindChildByPath(const wxTreeItemId& parent, const std::string& path);
    bool ExpandItem(const wxTreeItemId& item);
    void RemoveSelectedIfStale();
    void RemoveMissingFolder(const std::string& path);

    void OnExpanding(wxTreeEvent& event);
    void OnCollapsed(wxTreeEvent& event);
    void OnSelectionChanged(wxTreeEvent& event);
    void OnRightDown(wxMouseEvent& event);

    std::shared_ptr<const MountTable> mounts_;
    bool filesShown_ = true;
    bool desktopShown_ = true;
    bool documentsShown_ = true;
    bool computerShown_ = true;
    bool networkShown_ = true;
    unsigned hiddenDriveTypes_ = 0;
    unsigned editFlags_ = kTreeEditDefault;
    bool iconsSet_ = false;

    wxTreeItemId top_, documents_, computer_, network_;
    std::string documentsPath_;
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace marlin
