/*
 * Shows drives, special places and folders (files optionally) in a tree that is filled lazily: an
 * item gets only an expand button when inserted, OnExpanding lists its folder on first expansion,
 * and OnCollapsed deletes the children again, so each expansion reads the disk afresh. Every item
 * owns a TreeItemInfo holding its kind, path and name, which the tree deletes along with the item.
 * Each setter rebuilds the whole tree through Refresh, which keeps the selected path and reselects
 * it with SelectFolderPath. Folders found missing on expansion or selection are removed later
 * through CallAfter, never inside the notification that found them.
 */
#include "browse/tree_file_ctrl.h"

#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <algorithm>
#include <optional>

#include "browse/folder_listing.h"

namespace marlin {
namespace {

// Indexes into the image list built by UseSystemIcons; the order must match its art array, and
// kIconCount sizes both.
enum Icon {
    kIconFolder,
    kIconFolderOpen,
    kIconDisk,
    kIconRemovable,
    kIconCdRom,
    kIconNetwork,
    kIconDesktop,
    kIconDocuments,
    kIconComputer,
    kIconFile,
    kIconCount
};

using Kind = TreeItemInfo::Kind;

// Image indexes for the item's normal and selected state; only folders differ, showing the open
// folder when selected.
struct IconPair {
    int normal;
    int selected;
};

// Kinds other than Drive map straight to their icon; a drive falls through to its drive type, and
// any type not listed shows as a disk.
IconPair IconsFor(const TreeItemInfo& info) {
    switch (info.kind) {
        case Kind::Desktop:
            return {kIconDesktop, kIconDesktop};
        case Kind::Documents:
            return {kIconDocuments, kIconDocuments};
        case Kind::Computer:
            return {kIconComputer, kIconComputer};
        case Kind::Network:
            return {kIconNetwork, kIconNetwork};
        case Kind::File:
            return {kIconFile, kIconFile};
        case Kind::Folder:
            return {kIconFolder, kIconFolderOpen};
        case Kind::Drive:
            break;
    }
    switch (info.driveType) {
        case DriveType::Removable:
            return {kIconRemovable, kIconRemovable};
        case DriveType::CdRom:
            return {kIconCdRom, kIconCdRom};
        case DriveType::Network:
            return {kIconNetwork, kIconNetwork};
        default:
            return {kIconDisk, kIconDisk};
    }
}

// The part of path below folder ("" when path is folder itself), or nullopt
// when path is not inside folder.
std::optional<std::string> RelativeTo(const std::string& path, const std::string& folder) {
    if (folder.empty())
        return std::nullopt;
    if (path == folder)
        return std::string();
    // The root needs its own case because the general test below would require a second slash
    // after "/": for example "/home" relative to "/" gives "home".
    if (folder == "/")
        return path.size() > 1 && path[0] == '/' ? std::optional(path.substr(1)) : std::nullopt;
    // Requiring a slash right after the prefix keeps "/media/usb2" from counting as inside
    // "/media/usb"; "/media/usb/a" relative to "/media/usb" gives "a".
    if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
        path[folder.size()] == '/')
        return path.substr(folder.size() + 1);
    return std::nullopt;
}

// "/home/u/Documents" gives "Documents"; a path without a slash comes back whole, and one ending
// in a slash gives "".
std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The root is hidden, so the items inserted under it look like top-level items; label editing is
// removed from the style, and any edit that starts anyway is refused below.
CTreeFileCtrl::CTreeFileCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxTreeCtrl(parent, id, pos, size, (style | wxTR_HIDE_ROOT) & ~wxTR_EDIT_LABELS),
      mounts_(DefaultMountTable()) {
    Bind(wxEVT_TREE_ITEM_EXPANDING, &CTreeFileCtrl::OnExpanding, this);
    Bind(wxEVT_TREE_ITEM_COLLAPSED, &CTreeFileCtrl::OnCollapsed, this);
    Bind(wxEVT_TREE_SEL_CHANGED, &CTreeFileCtrl::OnSelectionChanged, this);
    Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [](wxTreeEvent& event) { event.Veto(); });
    Bind(wxEVT_RIGHT_DOWN, &CTreeFileCtrl::OnRightDown, this);
}

// Each setter rebuilds the tree immediately, so changing several options in a row rebuilds it once
// per call.
void CTreeFileCtrl::SetFilesShown(bool shown) {
    filesShown_ = shown;
    Refresh();
}
void CTreeFileCtrl::SetHiddenDriveTypes(unsigned mask) {
    hiddenDriveTypes_ = mask;
    Refresh();
}
void CTreeFileCtrl::SetNetworkShown(bool shown) {
    networkShown_ = shown;
    Refresh();
}
void CTreeFileCtrl::SetDesktopShown(bool shown) {
    desktopShown_ = shown;
    Refresh();
}
void CTreeFileCtrl::SetDocumentsShown(bool shown) {
    documentsShown_ = shown;
    Refresh();
}
void CTreeFileCtrl::SetComputerShown(bool shown) {
    computerShown_ = shown;
    Refresh();
}
void CTreeFileCtrl::SetEditOptions(unsigned flags) {
    editFlags_ = flags;
    Refresh();
}
// A null table falls back to the default, so mounts_ is never null where it is dereferenced.
void CTreeFileCtrl::SetMountTable(std::shared_ptr<const MountTable> table) {
    mounts_ = table ? std::move(table) : DefaultMountTable();
    Refresh();
}

// Items inserted before this call get no icon (-1); the Refresh at the end rebuilds them so they
// pick up their icons.
void CTreeFileCtrl::UseSystemIcons() {
    const wxSize size(16, 16);
    auto* images = new wxImageList(size.x, size.y, true, kIconCount);
    // In the order of the Icon enumeration (the art set has no network icon:
    // network mounts show as disks).
    const wxArtID ids[kIconCount] = {
        wxART_FOLDER,   wxART_FOLDER_OPEN, wxART_HARDDISK, wxART_REMOVABLE, wxART_CDROM,
        wxART_HARDDISK, wxART_GO_HOME,     wxART_FOLDER,   wxART_HARDDISK,  wxART_NORMAL_FILE};
    for (const wxArtID& art : ids) {
        wxBitmap bitmap = wxArtProvider::GetBitmap(art, wxART_OTHER, size);
        // A blank bitmap stands in for missing art so that every later index still matches the
        // Icon enumeration.
        if (!bitmap.IsOk())
            bitmap = wxBitmap(size.x, size.y);
        images->Add(bitmap);
    }
    // The tree takes ownership of the image list.
    AssignImageList(images);
    iconsSet_ = true;
    Refresh();
}

// The hidden root is added without data, so for the root this returns null, just as it does for an
// invalid id.
const TreeItemInfo* CTreeFileCtrl::InfoOf(const wxTreeItemId& item) const {
    if (!item.IsOk())
        return nullptr;
    return static_cast<const TreeItemInfo*>(GetItemData(item));
}

std::string CTreeFileCtrl::PathOfItem(const wxTreeItemId& item) const {
    const TreeItemInfo* info = InfoOf(item);
    return info ? info->path : std::string();
}

std::string CTreeFileCtrl::SelectedFolderPath() const {
    return PathOfItem(GetSelection());
}

// Ownership of info passes to the tree through release(); hasChildren only sets the expand button,
// and the children themselves are created on expansion.
wxTreeItemId CTreeFileCtrl::Insert(const wxTreeItemId& parent, std::unique_ptr<TreeItemInfo> info,
                                   bool hasChildren) {
    const IconPair icons = iconsSet_ ? IconsFor(*info) : IconPair{-1, -1};
    const wxString text = wxString::FromUTF8(info->displayName);
    const wxTreeItemId item =
        AppendItem(parent, text, icons.normal, icons.selected, info.release());
    SetItemHasChildren(item, hasChildren);
    return item;
}

// Remembers the selected path and whether it was expanded, rebuilds every item, then reselects
// that path; Freeze and Thaw keep the rebuild from flickering.
void CTreeFileCtrl::Refresh() {
    wxBusyCursor wait;
    Freeze();
    const std::string selectedPath = SelectedFolderPath();
    const wxTreeItemId selected = GetSelection();
    const bool wasExpanded = selected.IsOk() && IsExpanded(selected);

    DeleteAllItems();
    // Ids from the old tree are invalid after DeleteAllItems and must not be compared or used.
    top_ = documents_ = computer_ = network_ = wxTreeItemId();
    const wxTreeItemId root = AddRoot(wxString());
    top_ = root;
    // With the desktop shown every other item hangs under it; without it top_ stays the hidden
    // root.
    if (desktopShown_)
        top_ = Insert(root, std::make_unique<TreeItemInfo>(Kind::Desktop, "", "Desktop"), true);

    if (documentsShown_) {
        // The documents path is read again on each rebuild and created when missing, because
        // expanding a Documents item whose folder is absent would veto and remove it.
        documentsPath_ = wxStandardPaths::Get().GetDocumentsDir().utf8_string();
        if (!documentsPath_.empty() && !IsExistingFolder(documentsPath_))
            wxFileName::Mkdir(wxString::FromUTF8(documentsPath_), wxS_DIR_DEFAULT,
                              wxPATH_MKDIR_FULL);
        documents_ = Insert(top_,
                            std::make_unique<TreeItemInfo>(
                                Kind::Documents, documentsPath_,
                                documentsPath_.empty() ? "Documents" : BaseName(documentsPath_)),
                            true);
    }
    // With the computer item shown, drives are listed when it expands; otherwise they are inserted
    // right away under top_.
    if (computerShown_) {
        computer_ =
            Insert(top_, std::make_unique<TreeItemInfo>(Kind::Computer, "", "Computer"), true);
    } else {
        InsertDrives(top_, ComputerDrives(*mounts_, hiddenDriveTypes_));
    }
    if (networkShown_)
        network_ = Insert(top_, std::make_unique<TreeItemInfo>(Kind::Network, "", "Network"), true);
    // top_ differs from the root only when the desktop item exists.
    if (top_ != root)
        Expand(top_);

    // If part of the path is gone, the selection ends on the deepest ancestor that is still found.
    if (!selectedPath.empty())
        SelectFolderPath(selectedPath, wasExpanded);
    Thaw();
}

void CTreeFileCtrl::InsertDrives(const wxTreeItemId& parent, const std::vector<Drive>& drives) {
    for (const Drive& drive : drives) {
        // A medium may be missing or slow: offer the button without looking.
        const bool unknownMedium =
            drive.type == DriveType::Removable || drive.type == DriveType::CdRom;
        // Other drives are probed, so the button appears only where there is something to show.
        const bool hasChildren = unknownMedium || HasVisibleChildren(drive.path, FilesShown());
        Insert(parent,
               std::make_unique<TreeItemInfo>(Kind::Drive, drive.path, drive.path, drive.type),
               hasChildren);
    }
}

// Folders get a button only when they have visible children; files never get one.
void CTreeFileCtrl::FillFolder(const wxTreeItemId& item, const std::string& folder) {
    for (const FolderEntry& entry : ListFolder(folder, FilesShown())) {
        const std::string path = JoinPath(folder, entry.name);
        if (entry.isFolder) {
            Insert(item, std::make_unique<TreeItemInfo>(Kind::Folder, path, entry.name),
                   HasVisibleChildren(path, FilesShown()));
        } else {
            Insert(item, std::make_unique<TreeItemInfo>(Kind::File, path, entry.name), false);
        }
    }
}

void CTreeFileCtrl::FillItem(const wxTreeItemId& item) {
    const TreeItemInfo* info = InfoOf(item);
    if (info == nullptr)
        return;
    // Desktop children are inserted by Refresh and files have none; the computer and network items
    // list drives; Folder, Drive and Documents items fall through to list their path.
    switch (info->kind) {
        case Kind::Desktop:
            return;  // filled when the tree is built
        case Kind::Computer:
            InsertDrives(item, ComputerDrives(*mounts_, hiddenDriveTypes_));
            return;
        case Kind::Network:
            InsertDrives(item, NetworkDrives(*mounts_));
            return;
        case Kind::File:
            return;
        default:
            break;
    }
    FillFolder(item, info->path);
}

void CTreeFileCtrl::RemoveStaleItem(const wxTreeItemId& item) {
    const wxTreeItemId parent = GetItemParent(item);
    // The selection moves to the parent first, unless the parent is the hidden root; the parent
    // then loses its button if the deleted item was its last child.
    if (GetSelection() == item && parent.IsOk() && parent != GetRootItem())
        SelectItem(parent);
    Delete(item);
    if (parent.IsOk() && GetChildrenCount(parent, false) == 0)
        SetItemHasChildren(parent, false);
}

void CTreeFileCtrl::OnExpanding(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    // Items that already have children are left alone; for most items that only happens until the
    // next collapse, which clears them.
    if (GetChildrenCount(item, false) > 0)
        return;
    const TreeItemInfo* info = InfoOf(item);
    if (info == nullptr)
        return;
    if ((info->kind == Kind::Folder || info->kind == Kind::Drive ||
         info->kind == Kind::Documents) &&
        !IsExistingFolder(info->path)) {
        // The item is not removed here: the expansion is refused, and the removal runs after the
        // notification ends and rechecks that the path is really gone.
        event.Veto();
        // Removing the item inside its own expand notification would pull it
        // from under the control; do it once the notification is over.
        CallAfter([this, path = info->path] { RemoveMissingFolder(path); });
        // Removable and CD drives are kept, since RemoveMissingFolder never deletes drives; they
        // lose only their button.
        if (info->kind == Kind::Drive &&
            (info->driveType == DriveType::Removable || info->driveType == DriveType::CdRom))
            SetItemHasChildren(item, false);  // no medium; choosing it again retries
        return;
    }
    wxBusyCursor wait;
    FillItem(item);
    // An empty folder loses its button and the expansion is refused, so no empty branch is shown
    // open.
    if (GetChildrenCount(item, false) == 0) {
        SetItemHasChildren(item, false);
        event.Veto();
    }
}

void CTreeFileCtrl::OnCollapsed(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    // top_ is skipped because its children come from Refresh, not FillItem: deleting them would
    // lose them until the next rebuild.
    if (item == top_ || GetChildrenCount(item, false) == 0)
        return;
    wxBusyCursor wait;
    DeleteChildren(item);
    // The button comes back so the next expansion relists the folder; if it turns out empty by
    // then, OnExpanding removes the button.
    SetItemHasChildren(item, true);
}

void CTreeFileCtrl::OnSelectionChanged(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    const TreeItemInfo* info = InfoOf(item);
    // A vanished path is removed through RemoveSelectedIfStale after the event, which checks the
    // selection again at that time.
    if (info != nullptr && !info->IsSpecial() && info->kind != Kind::Drive &&
        !PathExists(info->path))
        CallAfter(&CTreeFileCtrl::RemoveSelectedIfStale);
    // A drive that had no medium gets its button back: choosing it retries.
    if (info != nullptr && info->kind == Kind::Drive &&
        (info->driveType == DriveType::Removable || info->driveType == DriveType::CdRom) &&
        GetChildrenCount(item, false) == 0)
        SetItemHasChildren(item, true);
    event.Skip();  // the parent sees every selection change after us
}

// Runs after a delay, so the path is checked again; the search uses a stack and stops at the first
// item whose path matches.
void CTreeFileCtrl::RemoveMissingFolder(const std::string& path) {
    if (path.empty() || PathExists(path))
        return;
    // Only expanded branches have items, so the walk stays small.
    std::vector<wxTreeItemId> pending{GetRootItem()};
    while (!pending.empty()) {
        const wxTreeItemId parent = pending.back();
        pending.pop_back();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk();
             child = GetNextChild(parent, cookie)) {
            const TreeItemInfo* info = InfoOf(child);
            if (info != nullptr && !info->IsSpecial() && info->path == path) {
                // A drive whose mount point is missing stays in the tree.
                if (info->kind == Kind::Drive)
                    return;  // drives stay; their medium may come back
                RemoveStaleItem(child);
                return;
            }
            if (GetChildrenCount(child, false) > 0)
                pending.push_back(child);
        }
    }
}

void CTreeFileCtrl::RemoveSelectedIfStale() {
    const wxTreeItemId item = GetSelection();
    const TreeItemInfo* info = InfoOf(item);
    // The selection may have changed since the check was queued, so the item is taken and tested
    // afresh.
    if (info == nullptr || info->IsSpecial() || info->kind == Kind::Drive || PathExists(info->path))
        return;
    RemoveStaleItem(item);
}

void CTreeFileCtrl::OnRightDown(wxMouseEvent& event) {
    int flags = 0;
    // Selecting the item under a right click before default handling means handlers that run
    // afterwards see that item selected.
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    if (item.IsOk())
        SelectItem(item);
    event.Skip();
}

// An exact name match wins; otherwise the first case-insensitive match is returned: with children
// "Docs" and then "docs", the name "docs" gives the second child.
wxTreeItemId CTreeFileCtrl::FindChild(const wxTreeItemId& parent, const std::string& name) {
    wxTreeItemIdValue cookie;
    wxTreeItemId folding;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk();
         child = GetNextChild(parent, cookie)) {
        const TreeItemInfo* info = InfoOf(child);
        if (info == nullptr)
            continue;
        if (info->displayName == name)
            return child;
        if (!folding.IsOk() && EqualsIgnoringCase(info->displayName, name))
            folding = child;
    }
    return folding;
}

wxTreeItemId CTreeFileCtrl::FindChildByPath(const wxTreeItemId& parent, const std::string& path) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk();
         child = GetNextChild(parent, cookie))
        if (PathOfItem(child) == path)
            return child;
    return {};
}

// Returns true for the root; for other items Expand runs OnExpanding, which may fill the item or
// refuse it, so the result is whether it has children afterwards.
bool CTreeFileCtrl::ExpandItem(const wxTreeItemId& item) {
    if (!item.IsOk() || item == GetRootItem())
        return item.IsOk();
    if (!IsExpanded(item))
        Expand(item);
    return GetChildrenCount(item, false) > 0;
}

wxTreeItemId CTreeFileCtrl::SelectFolderPath(const std::string& requested, bool expandLast) {
    std::string path = requested;
    // Trailing slashes are trimmed except for a lone "/": "/media/usb/" becomes "/media/usb".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
        return {};

    // Where the walk starts: the documents item for a path inside it, else
    // the drive (under the computer, or the network) with the longest mount
    // point that holds the path.
    wxTreeItemId start;
    std::string rest;
    if (documents_.IsOk()) {
        // The documents item is preferred even when a drive also contains the path.
        if (auto below = RelativeTo(path, documentsPath_)) {
            start = documents_;
            rest = *below;
        }
    }
    if (!start.IsOk()) {
        std::string bestMount;
        wxTreeItemId container;
        auto consider = [&](const std::vector<Drive>& drives, const wxTreeItemId& parent) {
            for (const Drive& drive : drives) {
                // The longest mount point wins: for "/media/usb/x" with drives "/" and
                // "/media/usb", the start is "/media/usb" and rest is "x".
                if (RelativeTo(path, drive.path) && drive.path.size() > bestMount.size()) {
                    bestMount = drive.path;
                    container = parent;
                }
            }
        };
        const wxTreeItemId drivesParent = computer_.IsOk() ? computer_ : top_;
        consider(ComputerDrives(*mounts_, hiddenDriveTypes_), drivesParent);
        if (network_.IsOk())
            consider(NetworkDrives(*mounts_), network_);
        if (!container.IsOk())
            return {};
        Freeze();
        // The container may not have created its drive items yet (the computer item is filled
        // lazily), so it is expanded first.
        ExpandItem(container);
        start = FindChildByPath(container, bestMount);
        // This always has a value, because bestMount is only set for drives where RelativeTo
        // matched.
        rest = *RelativeTo(path, bestMount);
        Thaw();
        if (!start.IsOk())
            return {};
    }

    Freeze();
    wxTreeItemId current = start;
    std::size_t from = 0;
    // Each component of rest is taken in turn, and empty ones from doubled slashes are skipped;
    // the walk stops at the first item that cannot expand or lacks the component, so current is
    // the deepest item reached.
    while (from < rest.size()) {
        const std::size_t slash = rest.find('/', from);
        const std::string component =
            rest.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        from = slash == std::string::npos ? rest.size() : slash + 1;
        if (component.empty())
            continue;
        if (!ExpandItem(current))
            break;
        const wxTreeItemId child = FindChild(current, component);
        if (!child.IsOk())
            break;
        current = child;
    }
    // Expand the parents of the final item so that it is visible, then select it.
    for (wxTreeItemId up = GetItemParent(current); up.IsOk() && up != GetRootItem();
         up = GetItemParent(up))
        if (!IsExpanded(up))
            Expand(up);
    SelectItem(current);
    // The final item is expanded only when asked, as Refresh does for an item that was open
    // before.
    if (expandLast)
        ExpandItem(current);
    EnsureVisible(current);
    Thaw();
    return current;
}

}  // namespace marlin
