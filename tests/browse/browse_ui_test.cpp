// The file browser panel, its folder tree and the folder picker as real
// windows (under Xvfb), on real folders in a temporary home.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/dirdlg.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <algorithm>
#include <filesystem>

#include "browse/file_browser_dlg.h"
#include "browse/folder_dialog.h"
#include "browse/splitter_bar.h"
#include "browse/swf_folder.h"
#include "browse/swf_list_ctrl.h"
#include "browse/tree_file_ctrl.h"
#include "res/message_event.h"
#include "tests/browse/fixed_mount_table.h"
#include "tests/browse/swf_test_files.h"
#include "tests/browse/wx_test_env.h"

namespace marlin {
namespace {

namespace fs = std::filesystem;
using test::PumpEvents;

// Registers the window library's environment with the test runner, which owns it; the pointer is
// kept only so the call runs before any test.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new test::WxEnvironment);

using test::FixedMountTable;

// A table with the root file system alone, so what the tree shows does not depend on the mounts of
// the machine running the tests.
std::shared_ptr<const MountTable> RootOnly() {
    return std::make_shared<FixedMountTable>(std::vector<MountEntry>{{"/dev/sda1", "/", "ext4"}});
}

// A window that counts the private messages its children post to it.
class MessageCounter : public wxFrame {
  public:
    MessageCounter()
        : wxFrame(nullptr, wxID_ANY, "browse test", wxDefaultPosition, wxSize(900, 500)) {
        // Only the open-selected-SWF message is counted; any other message reaching the frame is
        // ignored.
        Bind(EVT_MARLIN_MESSAGE, [this](MarlinMessageEvent& e) {
            if (e.Message() == WM_OPEN_SELECTED_SWF)
                ++opens;
        });
    }
    int opens = 0;
};

// Lists only children already in the tree, in display order; a branch that has not been read yet
// gives an empty list.
std::vector<std::string> ChildNames(CTreeFileCtrl& tree, const wxTreeItemId& parent) {
    std::vector<std::string> names;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree.GetFirstChild(parent, cookie); c.IsOk();
         c = tree.GetNextChild(parent, cookie))
        names.push_back(tree.GetItemText(c).utf8_string());
    return names;
}

wxTreeItemId ChildNamed(CTreeFileCtrl& tree, const wxTreeItemId& parent, const std::string& name) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree.GetFirstChild(parent, cookie); c.IsOk();
         c = tree.GetNextChild(parent, cookie))
        if (tree.GetItemText(c).utf8_string() == name)
            return c;
    // An invalid id when no child has that name; callers assert IsOk before using it.
    return {};
}

// Delivers the event straight to the window's handler without going through the X server, so no
// real pointer is moved.
void SendMouse(wxWindow* target, wxEventType type, const wxPoint& at) {
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.SetEventObject(target);
    // Down and double-click events report the left button as held, as a handler checking
    // LeftIsDown expects.
    event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK;
    target->GetEventHandler()->ProcessEvent(event);
}

void Click(CSwfListCtrl& list, const wxPoint& at) {
    // Clicks go to ClickTarget, which can be a window other than the list itself; the pump
    // afterwards lets any posted work run before the caller checks.
    SendMouse(list.ClickTarget(), wxEVT_LEFT_DOWN, at);
    SendMouse(list.ClickTarget(), wxEVT_LEFT_UP, at);
    PumpEvents();
}

void DoubleClick(CSwfListCtrl& list, const wxPoint& at) {
    // The order a toolkit reports a double click in: down, up, double-click, up.
    SendMouse(list.ClickTarget(), wxEVT_LEFT_DOWN, at);
    SendMouse(list.ClickTarget(), wxEVT_LEFT_UP, at);
    SendMouse(list.ClickTarget(), wxEVT_LEFT_DCLICK, at);
    SendMouse(list.ClickTarget(), wxEVT_LEFT_UP, at);
    PumpEvents();
}

// In the coordinates of the window that takes the clicks.
wxPoint RowCentre(CSwfListCtrl& list, long row) {
    wxRect rect;
    EXPECT_TRUE(list.GetItemRect(row, rect));
    return list.ClickTarget()->ScreenToClient(
        list.ClientToScreen(wxPoint(rect.x + 20, rect.y + rect.height / 2)));
}

wxPoint BelowRows(CSwfListCtrl& list) {
    // Five pixels above the bottom edge, which is below the last row only while the three rows
    // leave empty space under them.
    const wxSize size = list.ClickTarget()->GetClientSize();
    return {20, size.y - 5};
}

// A folder of the file browser's cases: three SWF files among others.
class FileBrowserTest : public ::testing::Test {
  protected:
    // Three SWF files beside a text file with SWF content and a folder named extra.swf, neither of
    // which may be listed.
    void SetUp() override {
        test::SwfFields f;
        test::WriteFile(folder / "one.swf", test::MakePlainSwf(f));  // 550 * 400, 24 fps, 1 frame
        f.xMax = 6400;
        f.yMax = 4800;
        f.rateWhole = 12;
        f.frameCount = 300;
        test::WriteFile(folder / "two.swf", test::MakeZlibSwf(f));  // 320 * 240, 12 fps, 300 frames
        // 0x1D is 29, and the 29 expected for Movie shows the fraction 0xF8 is not rounded up into
        // the shown rate.
        f.rateWhole = 0x1D;
        f.rateFraction = 0xF8;
        f.frameCount = 65535;
        test::WriteFile(folder / "Movie.SWF",
                        test::MakePlainSwf(f));  // 320 * 240, 29 fps, 65535 frames
        test::WriteFile(folder / "notes.txt", test::MakePlainSwf(f));
        fs::create_directory(folder / "extra.swf");
        frame = new MessageCounter;
        // The panel is a child of the frame and opens on the fixture folder, given with the
        // trailing slash CurrentFolder reports; showing and pumping lets the first listing finish
        // before a test starts.
        panel = new CFileBrowserDlg(frame, folder.path() + "/", RootOnly());
        frame->Show();
        PumpEvents();
    }
    void TearDown() override {
        // Destroy only schedules deletion; pumping carries it out while the temporary folder,
        // destroyed after TearDown, still exists.
        frame->Destroy();
        PumpEvents();
    }
    long RowNamed(const std::string& name) {
        // Searches from the first row and gives -1 when no row has that name, hence the ASSERT_GE
        // in callers.
        return panel->List()->FindItem(-1, wxString::FromUTF8(name));
    }

    test::TempFolder folder;
    MessageCounter* frame = nullptr;
    CFileBrowserDlg* panel = nullptr;
};

TEST_F(FileBrowserTest, ListsExactlyTheSwfFilesWithTheirNumbers) {
    CSwfListCtrl& list = *panel->List();
    EXPECT_EQ(panel->CurrentFolder(), folder.path() + "/");
    EXPECT_EQ(panel->Tree()->SelectedFolderPath(), folder.path());
    ASSERT_EQ(list.GetItemCount(), 3);

    struct Row {
        const char* name;
        const char* fps;
        const char* frames;
        const char* size;
    };
    // Columns are name, frame rate, frame count and stage size; one.swf keeps the default fields.
    for (const Row& expected :
         {Row{"one", "24", "1", "550 * 400"}, Row{"two", "12", "300", "320 * 240"},
          Row{"Movie", "29", "65535", "320 * 240"}}) {
        const long row = RowNamed(expected.name);
        ASSERT_GE(row, 0) << expected.name;
        EXPECT_EQ(list.GetItemText(row, 1), expected.fps) << expected.name;
        EXPECT_EQ(list.GetItemText(row, 2), expected.frames) << expected.name;
        EXPECT_EQ(list.GetItemText(row, 3), expected.size) << expected.name;
    }
    // Each file went to the top: the rows are the folder's order reversed.
    const std::vector<SwfRow> enumerated = ReadSwfRows(panel->CurrentFolder());
    // With three rows the first file read lands on row 2 and the last on row 0.
    for (std::size_t i = 0; i < enumerated.size(); ++i)
        EXPECT_EQ(list.GetItemText(static_cast<long>(enumerated.size() - 1 - i)),
                  enumerated[i].name);

    // Sets the four titles checked below.
    list.ApplyColumnTitles();
    const char* titles[] = {"Name", "FPS", "Frame", "Size"};
    // The number columns are as wide as their title and values; the name
    // takes the rest of the list's width.
    int total = 0;
    for (int c = 0; c < 4; ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        list.GetColumn(c, column);
        EXPECT_EQ(column.GetText(), titles[c]);
        // The widest text in the column, title included: if the title FPS is wider than 24, 12 and
        // 29, the FPS column must be the title's width plus 16.
        int needed = list.GetTextExtent(column.GetText()).x;
        for (long row = 0; row < list.GetItemCount(); ++row) {
            needed = std::max(needed, list.GetTextExtent(list.GetItemText(row, c)).x);
        }
        // The name column is not checked alone: it gets what the others leave, which the total
        // below checks.
        if (c > 0) {
            EXPECT_EQ(list.GetColumnWidth(c), needed + 16) << titles[c];
        }
        total += list.GetColumnWidth(c);
    }
    EXPECT_EQ(total, list.GetClientSize().x);
}

TEST_F(FileBrowserTest, DoubleClickPostsOneOpenMessageAndKeepsTheSelection) {
    CSwfListCtrl& list = *panel->List();
    // Double-clicking below the rows must post nothing.
    DoubleClick(list, BelowRows(list));
    EXPECT_EQ(frame->opens, 0) << "double-clicking empty space does nothing";

    DoubleClick(list, RowCentre(list, RowNamed("Movie")));
    EXPECT_EQ(frame->opens, 1);
    std::string folderOut, name;
    // The folder comes back with its trailing slash and the name without its extension, while
    // SelectedFilePath keeps the file's own .SWF spelling.
    panel->GetFolderAndName(folderOut, name);
    EXPECT_EQ(folderOut, folder.path() + "/");
    EXPECT_EQ(name, "Movie");
    EXPECT_EQ(panel->SelectedFilePath(), folder / "Movie.SWF");
    StageSize size;
    panel->GetStageSize(size);
    EXPECT_EQ(size.width, 320);
    EXPECT_EQ(size.height, 240);
    EXPECT_EQ(panel->GetFrameRate(), 29);
    EXPECT_EQ(panel->GetFrameCount(), 65535);
}

TEST_F(FileBrowserTest, ClickOnEmptySpaceEmptiesTheNameAndKeepsTheNumbers) {
    CSwfListCtrl& list = *panel->List();
    Click(list, RowCentre(list, RowNamed("two")));
    std::string folderOut, name;
    panel->GetFolderAndName(folderOut, name);
    ASSERT_EQ(name, "two");

    // Empty space clears the name and path, but the numbers still describe two.swf, the last row
    // selected.
    Click(list, BelowRows(list));
    panel->GetFolderAndName(folderOut, name);
    EXPECT_EQ(name, "");
    EXPECT_EQ(panel->SelectedFilePath(), "");
    StageSize size;
    panel->GetStageSize(size);
    EXPECT_EQ(size.width, 320);
    EXPECT_EQ(panel->GetFrameRate(), 12);
    EXPECT_EQ(panel->GetFrameCount(), 300);
}

TEST_F(FileBrowserTest, SelectingTheComputerItemEmptiesTheList) {
    ASSERT_EQ(panel->List()->GetItemCount(), 3);
    // The Computer item stands for no folder, so the list empties and the current folder is blank.
    panel->Tree()->SelectItem(panel->Tree()->ComputerItem());
    PumpEvents();
    EXPECT_EQ(panel->List()->GetItemCount(), 0);
    EXPECT_EQ(panel->CurrentFolder(), "");
}

TEST_F(FileBrowserTest, SavedFolderThatIsGoneOpensAtItsNearestAncestor) {
    // Neither level under the fixture folder exists, so the panel climbs to the fixture folder and
    // lists its three files; it is destroyed here so only the fixture's panel stays in the frame.
    auto* other = new CFileBrowserDlg(frame, folder / "gone/deeper/", RootOnly());
    EXPECT_EQ(other->CurrentFolder(), folder.path() + "/");
    EXPECT_EQ(other->List()->GetItemCount(), 3);
    other->Destroy();
}

TEST_F(FileBrowserTest, FolderDeletedOnDiskDisappearsWhenSelected) {
    CTreeFileCtrl& tree = *panel->Tree();
    // Both folders are made after the panel was built; selecting the fixture folder with true
    // reads them into the tree.
    fs::create_directory(folder / "gone");
    fs::create_directory(folder / "kept");
    const wxTreeItemId parent = tree.SelectFolderPath(folder.path(), true);
    ASSERT_TRUE(parent.IsOk());
    PumpEvents();
    const wxTreeItemId gone = ChildNamed(tree, parent, "gone");
    ASSERT_TRUE(gone.IsOk());

    // The folder goes on disk while its item stays; selecting the stale item drops it, selects the
    // parent and relists the parent's three files, and the extra.swf folder stays among the
    // children.
    fs::remove(folder / "gone");
    tree.SelectItem(gone);
    PumpEvents();
    EXPECT_EQ(ChildNames(tree, parent), (std::vector<std::string>{"extra.swf", "kept"}));
    EXPECT_EQ(tree.GetSelection(), parent);
    EXPECT_EQ(panel->CurrentFolder(), folder.path() + "/");
    EXPECT_EQ(panel->List()->GetItemCount(), 3) << "the panel lists the item selected in its place";
}

TEST_F(FileBrowserTest, ReleasingTheSplitBarMovesTheTreeEdge) {
    // The bar is found by its id among the panel's children.
    CSplitterBar* bar = static_cast<CSplitterBar*>(panel->FindWindow(kSplitterBarId));
    ASSERT_NE(bar, nullptr);
    const wxRect screen = panel->GetScreenRect();
    // A point 300 pixels right of the panel's left edge and 5 pixels below the bar's top,
    // converted to the bar's coordinates.
    const int target = screen.GetLeft() + 300;
    const wxPoint at = bar->ScreenToClient(wxPoint(target, bar->GetScreenRect().GetTop() + 5));
    SendMouse(bar, wxEVT_LEFT_DOWN, at);
    // Dragging is a static flag, set between press and release.
    EXPECT_TRUE(CSplitterBar::Dragging());
    SendMouse(bar, wxEVT_LEFT_UP, at);
    EXPECT_FALSE(CSplitterBar::Dragging());
    PumpEvents();
    // After the release the tree is 300 pixels wide, the bar starts at 300 and the list 11 pixels
    // later, at 311.
    EXPECT_EQ(panel->Tree()->GetSize().x, 300);
    EXPECT_EQ(bar->GetPosition().x, 300);
    EXPECT_EQ(panel->List()->GetPosition().x, 311);
}

class FolderTreeTest : public ::testing::Test {
  protected:
    // A lone folder tree on the root-only table with files hidden, so only folders are listed.
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "tree test", wxDefaultPosition, wxSize(400, 600));
        tree = new CTreeFileCtrl(frame, kFolderTreeId);
        tree->SetMountTable(RootOnly());
        tree->UseSystemIcons();
        tree->SetFilesShown(false);
        frame->Show();
        PumpEvents();
    }
    void TearDown() override {
        frame->Destroy();
        PumpEvents();
    }
    void ExpectAncestorsExpanded(const wxTreeItemId& item) {
        // Walks up from the item's parent and stops before the root item, which is not checked.
        for (wxTreeItemId up = tree->GetItemParent(item); up.IsOk() && up != tree->GetRootItem();
             up = tree->GetItemParent(up))
            EXPECT_TRUE(tree->IsExpanded(up)) << tree->GetItemText(up);
    }
    wxFrame* frame = nullptr;
    CTreeFileCtrl* tree = nullptr;
};

TEST_F(FolderTreeTest, SelectFolderPathExpandsAncestorsAndSelectsTheFolder) {
    test::TempFolder scratch;  // outside the documents folder: reached from the root drive
    const std::string nested = scratch / "Projects/Clips/2024";
    fs::create_directories(nested);
    // A trailing slash is accepted and PathOfItem gives the path without it; called without true
    // the folder is selected but left collapsed, while its ancestors are expanded.
    const wxTreeItemId item = tree->SelectFolderPath(nested + "/");
    ASSERT_TRUE(item.IsOk());
    EXPECT_EQ(tree->PathOfItem(item), nested);
    EXPECT_EQ(tree->SelectedFolderPath(), nested);
    ExpectAncestorsExpanded(item);
    EXPECT_FALSE(tree->IsExpanded(item));

    // Any case once the exact name is not there.
    const wxTreeItemId folded = tree->SelectFolderPath(scratch / "projects/CLIPS");
    // The differing case falls back to Projects/Clips, the folder on disk.
    EXPECT_EQ(tree->PathOfItem(folded), scratch / "Projects/Clips");

    // A path under the documents folder is walked from the documents item.
    ASSERT_FALSE(tree->DocumentsPath().empty());
    const std::string inDocuments = tree->DocumentsPath() + "/Movies/Old";
    fs::create_directories(inDocuments);
    const wxTreeItemId documentsChild = tree->SelectFolderPath(inDocuments, true);
    EXPECT_EQ(tree->PathOfItem(documentsChild), inDocuments);
    // Old is two levels below Documents, so its grandparent is the Documents item rather than an
    // item reached from the root drive.
    EXPECT_EQ(tree->GetItemParent(tree->GetItemParent(documentsChild)), tree->DocumentsItem());
    ExpectAncestorsExpanded(documentsChild);

    // An empty path finds nothing, and the Computer item has no folder path.
    EXPECT_FALSE(tree->SelectFolderPath("").IsOk());
    tree->SelectItem(tree->ComputerItem());
    EXPECT_EQ(tree->SelectedFolderPath(), "");
}

TEST_F(FolderTreeTest, BranchesAreReadOnExpandAndForgottenOnCollapse) {
    test::TempFolder scratch;
    for (const char* name : {"beta", "Alpha", ".hidden", "gamma/inner"})
        fs::create_directories(scratch / name);
    test::WriteFile(scratch / "file.swf", {1});
    const wxTreeItemId item = tree->SelectFolderPath(scratch.path(), true);
    ASSERT_TRUE(item.IsOk());
    // Dot names are skipped and the sort ignores case; file.swf is absent while files are hidden.
    EXPECT_EQ(ChildNames(*tree, item), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    // beta is empty, so it shows no expander, while gamma holds inner.
    EXPECT_FALSE(tree->ItemHasChildren(ChildNamed(*tree, item, "beta")));
    EXPECT_TRUE(tree->ItemHasChildren(ChildNamed(*tree, item, "gamma")));

    fs::create_directory(scratch / "delta");
    // delta is created before the collapse; collapsing deletes the children but keeps the
    // expander, and expanding again reads the folder afresh, so delta appears.
    tree->Collapse(item);
    EXPECT_EQ(tree->GetChildrenCount(item, false), 0u);
    EXPECT_TRUE(tree->ItemHasChildren(item));
    tree->Expand(item);
    EXPECT_EQ(ChildNames(*tree, item),
              (std::vector<std::string>{"Alpha", "beta", "delta", "gamma"}));

    tree->SetFilesShown(true);  // rebuilds, keeping the selection and its expansion
    const wxTreeItemId again = tree->GetSelection();
    EXPECT_EQ(tree->PathOfItem(again), scratch.path());
    // Files follow the folders once they are shown.
    EXPECT_EQ(ChildNames(*tree, again),
              (std::vector<std::string>{"Alpha", "beta", "delta", "gamma", "file.swf"}));
}

TEST_F(FolderTreeTest, ComputerWithMaskShowsOnlyFixedFileSystems) {
    // Mount points are real folders under a temporary folder so each can be read; proc is a system
    // mount and is never listed.
    test::TempFolder mounts;
    auto at = [&](const char* name) {
        fs::create_directories(mounts / name);
        return mounts / name;
    };
    tree->SetMountTable(std::make_shared<FixedMountTable>(std::vector<MountEntry>{
        {"/dev/sda2", at("fixed1"), "ext4"},
        {"/dev/sdb1", at("stick"), "vfat", true},
        {"server:/export", at("nfs"), "nfs4"},
        {"/dev/sr0", at("cdrom"), "iso9660"},
        {"tmpfs", at("ram"), "tmpfs"},
        {"/dev/nvme0n1p3", at("fixed2"), "xfs"},
        {"proc", "/proc", "proc"},
    }));
    // The same mask as in the core test: only the two fixed file systems remain, each named by its
    // full mount path.
    tree->SetHiddenDriveTypes(0x35);
    tree->Expand(tree->ComputerItem());
    EXPECT_EQ(ChildNames(*tree, tree->ComputerItem()),
              (std::vector<std::string>{mounts / "fixed1", mounts / "fixed2"}));
    // The Network item lists the nfs mount whatever the mask.
    tree->Expand(tree->NetworkItem());
    EXPECT_EQ(ChildNames(*tree, tree->NetworkItem()), (std::vector<std::string>{mounts / "nfs"}));

    // With no mask and Computer expanded again, six of the seven mounts appear, all but proc.
    tree->SetHiddenDriveTypes(0);
    tree->Expand(tree->ComputerItem());
    EXPECT_EQ(tree->GetChildrenCount(tree->ComputerItem(), false), 6u);
}

// Answers the chooser that DoModal shows, once it runs modally.
class ChooserAnswer : public wxModalDialogHook, public wxTimer {
  public:
    // Not a dialog id: tells Notify to accept through the toolkit instead of ending the dialog
    // with an id.
    static constexpr int kAccept = -1000;
    // Registered for the object's lifetime, so each scoped block below answers exactly the one
    // DoModal inside it.
    explicit ChooserAnswer(int answer) : answer_(answer) { Register(); }
    ~ChooserAnswer() override { Unregister(); }
    bool shown = false;

  protected:
    // Runs as each modal dialog is about to show; only a folder chooser starts the timer, which
    // ticks every 100 ms until the chooser is modal.
    int Enter(wxDialog* dialog) override {
        chooser_ = dynamic_cast<wxDirDialog*>(dialog);
        if (chooser_ != nullptr)
            Start(100);
        return wxID_NONE;  // show it for real
    }
    // Clears the chooser so a tick after it closes does nothing.
    void Exit(wxDialog*) override { chooser_ = nullptr; }
    void Notify() override {
        if (chooser_ == nullptr || !chooser_->IsModal())
            return;
        // Stopped first so the answer is given only once.
        Stop();
        shown = chooser_->IsShown();
        if (answer_ == kAccept) {
            // What the chooser's own OK button does: accept the folder it
            // shows. The toolkit is already loaded by the window library.
            using Respond = void (*)(void*, int);
            constexpr int kGtkResponseAccept = -3;
            // Looked up among libraries already loaded, so the test does not link the toolkit
            // itself; -3 is the toolkit's accept response.
            auto respond = reinterpret_cast<Respond>(::dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
            ASSERT_NE(respond, nullptr);
            respond(chooser_->GetHandle(), kGtkResponseAccept);
        } else {
            // Ends with the given id: wxID_CANCEL must come back as kCancelled, and wxID_OK with
            // no start folder as kNoFileSystemPath.
            chooser_->EndModal(answer_);
        }
    }

  private:
    int answer_;
    wxDirDialog* chooser_ = nullptr;
};

TEST(FolderDialog, AnswersChosenCancelledAndNoPath) {
    test::TempFolder start;
    CFolderDialog cancelled("Please choose the output folder:", start.path());
    {
        ChooserAnswer cancel(wxID_CANCEL);
        EXPECT_EQ(cancelled.DoModal(), CFolderDialog::kCancelled);
        EXPECT_TRUE(cancel.shown);
    }
    EXPECT_EQ(cancelled.ChosenFolder(), "");

    // No start folder, so OK leaves nothing chosen.
    CFolderDialog noPath("Please choose the output folder:");
    {
        ChooserAnswer ok(wxID_OK);  // OK without a folder behind it
        EXPECT_EQ(noPath.DoModal(), CFolderDialog::kNoFileSystemPath);
    }
    EXPECT_EQ(noPath.ChosenFolder(), "");

    CFolderDialog chosen("Please choose the output folder:", start.path());
    {
        // Accepting the chooser as opened on start yields that folder.
        ChooserAnswer accept(ChooserAnswer::kAccept);
        EXPECT_EQ(chosen.DoModal(), CFolderDialog::kChosen);
    }
    EXPECT_EQ(chosen.ChosenFolder(), start.path());

    // StartFolder returns an existing folder as it is and an empty string for a missing one.
    EXPECT_EQ(CFolderDialog::StartFolder(start.path()), start.path());
    EXPECT_EQ(CFolderDialog::StartFolder(start / "missing"), "");
}

}  // namespace
}  // namespace marlin
