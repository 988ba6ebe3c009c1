// The output options panel: profile changes, typed values, and the output
// folder's cleaning and creation.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/odcombo.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/output_folder.h"
#include "convert/output_options_dlg.h"
#include "convert/picture_combo_box.h"
#include "tests/convert/test_recording.h"

namespace marlin {
namespace {

// Reads every entry of a combo field's list, in list order, as UTF-8 strings, so a test can
// compare a whole list against one vector.
std::vector<std::string> Choices(wxOwnerDrawnComboBox* field) {
    std::vector<std::string> values;
    for (unsigned i = 0; i < field->GetCount(); ++i) {
        values.push_back(std::string(field->GetString(i).utf8_str()));
    }
    return values;
}

// Returns the field's shown text, which can be typed text that matches no list entry.
std::string Text(wxOwnerDrawnComboBox* field) {
    return std::string(field->GetValue().utf8_str());
}

// Each test gets a fresh temporary folder and a new frame that owns the panel. The panel's base is
// root_ + "/Quillby/", and the tests expect the default output folder to be "Marlin Professional"
// inside it.
class OutputOptionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = testing::FreshTempFolder("output-options");
        frame_ = new wxFrame(nullptr, wxID_ANY, "panel");
        panel_ = new COutputOptionsDlg(frame_, root_ + "/Quillby/");
    }
    // Destroying the frame also takes the panel, which is its child window. The temporary folder,
    // including any folders the panel created, is removed afterwards.
    void TearDown() override {
        frame_->Destroy();
        std::filesystem::remove_all(root_);
    }
    // SetCurSel alone sends no selection event in wxWidgets. So the helper builds a wxEVT_COMBOBOX
    // carrying the profile list's id and index, then passes it through the list's own handler, the
    // way a user's pick would reach the panel.
    void ChooseProfile(int index) {
        panel_->ProfileList()->SetCurSel(index);
        wxCommandEvent changed(wxEVT_COMBOBOX, COutputOptionsDlg::kProfileListId);
        changed.SetEventObject(panel_->ProfileList());
        changed.SetInt(index);
        panel_->ProfileList()->GetEventHandler()->ProcessEvent(changed);
    }
    // Looks up a parameter combo field by its control id, such as kFrameSizeId.
    wxOwnerDrawnComboBox* Field(int id) { return panel_->ParameterField(id); }

    std::string root_;
    wxFrame* frame_ = nullptr;
    COutputOptionsDlg* panel_ = nullptr;
};

// The initial set's frame size list has four entries and no "Original". The table's profile 0 has
// the same caption but does include "Original". Choosing index 0 explicitly therefore shows a
// visibly different list.
TEST_F(OutputOptionsTest, StartsWithTheIpodProfileAndTheInitialSet) {
    EXPECT_EQ(panel_->ProfileList()->GetSelection(), 0);
    EXPECT_EQ(panel_->ProfileList()->GetCount(), 10u);
    EXPECT_EQ(Text(Field(COutputOptionsDlg::kFrameRateId)), "25");
    EXPECT_EQ(Choices(Field(COutputOptionsDlg::kFrameSizeId)),
              (std::vector<std::string>{"320x240", "480x270", "480x320", "480x480"}));
    ConversionParams p = panel_->GetConversionParams();
    EXPECT_EQ(p.outputFolder, root_ + "/Quillby/Marlin Professional");
    EXPECT_EQ(p.videoCodec, "libxvid");
    EXPECT_EQ(p.audioCodec, "libfaac");
    EXPECT_EQ(p.extension, ".mp4");
    // Choosing the iPod profile again brings its own size list.
    ChooseProfile(0);
    EXPECT_EQ(Choices(Field(COutputOptionsDlg::kFrameSizeId)).back(), "Original");
}

// Index 9 is the last profile in the list. Its audio codec list holds a single entry, and its
// audio bit rate defaults to 64k.
TEST_F(OutputOptionsTest, ChoosingFlvLoadsItsValues) {
    ChooseProfile(9);
    ASSERT_EQ(std::string(panel_->ProfileList()->GetValue().utf8_str()), "FLV Movie(*.flv)");
    EXPECT_EQ(Text(Field(COutputOptionsDlg::kVideoCodecId)), "flv");
    EXPECT_EQ(panel_->Extension(), ".flv");
    EXPECT_EQ(Choices(Field(COutputOptionsDlg::kAudioCodecId)),
              std::vector<std::string>{"libmp3lame"});
    ConversionParams p = panel_->GetConversionParams();
    EXPECT_EQ(p.extension, ".flv");
    EXPECT_EQ(p.audioBitRate, "64k");

    // Switching to PSP replaces every FLV value with PSP's preselected ones: 368x208, 29.976 and a
    // sample rate list that holds only 24000.
    ChooseProfile(1);
    EXPECT_EQ(Text(Field(COutputOptionsDlg::kFrameSizeId)), "368x208");
    EXPECT_EQ(Text(Field(COutputOptionsDlg::kFrameRateId)), "29.976");
    EXPECT_EQ(Choices(Field(COutputOptionsDlg::kSampleRateId)), std::vector<std::string>{"24000"});
}

// Typed values that start no list entry are kept through ValidateFolder and reported as typed.
// Examples are "libx265" and "640 x 480", which has spaces. Choosing a profile again, even the
// same one, reloads its preselected codec and drops the typed text.
TEST_F(OutputOptionsTest, TypedCodecSurvivesUntilTheNextProfileChange) {
    ChooseProfile(7);
    Field(COutputOptionsDlg::kVideoCodecId)->ChangeValue("libx265");  // no entry starts so
    Field(COutputOptionsDlg::kFrameSizeId)->ChangeValue("640 x 480");
    panel_->ValidateFolder();  // reads and writes every control
    ConversionParams p = panel_->GetConversionParams();
    EXPECT_EQ(p.videoCodec, "libx265");
    EXPECT_EQ(p.frameSize, "640 x 480");
    EXPECT_EQ(p.extension, ".avi");

    ChooseProfile(7);
    EXPECT_EQ(panel_->GetConversionParams().videoCodec, "libxvid");
}

// When a typed value is read, the first list entry that starts with it, ignoring case, replaces it
// and becomes the selection. For "WMV" in the AVI codec list, entries 0 to 8 (msmpeg4 … mipeg)
// don't match, so wmv1 at index 9 is chosen. For "320" in the frame sizes, 320x240 is index 15.
// The cases run in order on the same panel.
TEST_F(OutputOptionsTest, WrittenValueSelectsTheFirstEntryItStarts) {
    ChooseProfile(7);  // AVI: ... "mipeg", "wmv1", "wmv2" ...
    struct Case {
        int field;
        std::string typed;
        std::string shown;
        int selection;
    };
    const Case cases[] = {
        {COutputOptionsDlg::kVideoCodecId, "WMV", "wmv1", 9},  // case-insensitive prefix
        {COutputOptionsDlg::kVideoCodecId, "wmv2", "wmv2", 10},
        {COutputOptionsDlg::kVideoCodecId, "wmv3", "wmv3", wxNOT_FOUND},  // no entry: as typed
        {COutputOptionsDlg::kFrameSizeId, "320", "320x240", 15},
        {COutputOptionsDlg::kFrameSizeId, "", "1920x1080", 0},  // every entry starts with ""
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Field(c.field)->ChangeValue(c.typed);
        panel_->ValidateFolder();  // reads and writes every control
        EXPECT_EQ(Text(Field(c.field)), c.shown);
        EXPECT_EQ(Field(c.field)->GetSelection(), c.selection);
    }
}

// A folder made only of spaces falls back to the default under the panel's base. The folder is
// created on disk and written back into the edit control. ValidateFolder returns 1 for this input.
TEST_F(OutputOptionsTest, FolderOfSpacesBecomesTheDefaultAndIsCreated) {
    std::string expected = root_ + "/Quillby/Marlin Professional";
    ASSERT_FALSE(std::filesystem::exists(expected));
    panel_->SetOutputFolder("    ");
    EXPECT_EQ(panel_->ValidateFolder(), 1);
    EXPECT_EQ(panel_->OutputFolder(), expected);
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    auto* edit = dynamic_cast<wxTextCtrl*>(panel_->FindWindow(COutputOptionsDlg::kOutputFolderId));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(std::string(edit->GetValue().utf8_str()), expected);

    // The surrounding spaces are trimmed. Both '*' and ':' become '-', giving "/a-b/c-d", and
    // every level is created.
    panel_->SetOutputFolder("  " + root_ + "/a*b/c:d  ");
    panel_->ValidateFolder();
    EXPECT_EQ(panel_->OutputFolder(), root_ + "/a-b/c-d");
    EXPECT_TRUE(std::filesystem::is_directory(root_ + "/a-b/c-d"));
}

// The environment variable is set only around OpenFolder, and the test expects one "open <folder>"
// line in that log file. In "/new//videos" one slash of the doubled separator becomes '-', so the
// created and opened folder is "/new-/videos".
TEST_F(OutputOptionsTest, OpenCleansCreatesAndOpensTheFolder) {
    std::string log = root_ + "/opened.log";
    ::setenv("MARLIN_SHOW_ITEM_LOG", log.c_str(), 1);
    panel_->SetOutputFolder(root_ + "/new//videos");
    panel_->OpenFolder();
    ::unsetenv("MARLIN_SHOW_ITEM_LOG");
    EXPECT_EQ(panel_->OutputFolder(), root_ + "/new-/videos");
    EXPECT_TRUE(std::filesystem::is_directory(root_ + "/new-/videos"));
    // The log path is single-quoted because it is passed through a shell command.
    EXPECT_EQ(testing::CommandOutput("cat '" + log + "'"), "open " + root_ + "/new-/videos\n");
}

// CleanOutputFolder takes the typed text, a path style, a default folder and an anchor path. With
// the Windows anchor "C:\Windows\system32", relative and driveless rooted paths gain "C:". UNC
// paths stay as typed, and forward slashes become backslashes. With the POSIX anchor "/home/u",
// relative paths are joined to it and backslashes become slashes. A blank Windows entry gives
// "c:\temp" rather than the default folder.
TEST(OutputFolderTest, CleansInBothPathStyles) {
    struct Case {
        std::string typed;
        PathStyle style;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"   ", PathStyle::Windows, "c:\\temp"},
        {"D:\\My*Videos", PathStyle::Windows, "D:\\My-Videos"},
        {"D:\\a:b", PathStyle::Windows, "D:\\a-b"},
        {"D:\\\\x", PathStyle::Windows, "D:-\\x"},
        {"Videos", PathStyle::Windows, "C:\\Videos"},
        {"\\Videos", PathStyle::Windows, "C:\\Videos"},
        {"\\\\server\\share\\out", PathStyle::Windows, "\\\\server\\share\\out"},
        {"D:/out/movies", PathStyle::Windows, "D:\\out\\movies"},
        {"  ", PathStyle::Posix, "/home/u/Documents/Quillby/Marlin Professional"},
        {" Videos ", PathStyle::Posix, "/home/u/Videos"},
        {"/srv\\out:1", PathStyle::Posix, "/srv/out-1"},
    };
    for (const Case& c : cases) {
        std::string anchor = c.style == PathStyle::Windows ? "C:\\Windows\\system32" : "/home/u";
        EXPECT_EQ(CleanOutputFolder(c.typed, c.style,
                                    DefaultOutputFolder("/home/u/Documents/Quillby/"), anchor),
                  c.expected)
            << c.typed;
    }
}

}  // namespace
}  // namespace marlin
