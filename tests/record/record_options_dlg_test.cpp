// The record options panel under Xvfb, and the compressor list behind it.
#include "record/record_options_dlg.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "i18n/lang_string.h"
#include "i18n/language_state.h"
#include "record/compressor_config.h"
#include "record/compressor_config_dlg.h"
#include "record/compressor_list.h"
#include "record/fourcc.h"
#include "record/record_ui_hooks.h"
#include "res/message_event.h"
#include "tests/support/wx_test_app.h"
#include "tests/support/x_window_facts.h"

namespace marlin {
namespace {

// Starts one wx application before the first test of the binary and stops it after the last, so
// every test here can create frames, panels and dialogs; a failed start stops the environment's
// setup at the assertion.
class WxEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { ASSERT_TRUE(test::StartWxApp("record_options_test")); }
    void TearDown() override { test::StopWxApp(); }
};
// The namespace-scope initializer registers the environment before main runs the tests, and gtest
// takes ownership of it; the returned pointer is never read.
const auto* const kWx = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

// Goes through UTF-8 so labels compare against plain string literals whatever wxString holds
// internally.
std::string Text(wxStaticText* label) {
    return std::string(label->GetLabel().utf8_str());
}

// The listed compressors hold at most kMaxListedCompressors entries, each with an available
// encoder, and never the codes cvid, iyuv or iv41 in any capitalisation.
TEST(CompressorList, OffersAvailableEncodersButNeverTheThreeRefusedCodes) {
    const auto list = ListedCompressors();
    ASSERT_FALSE(list.empty());
    EXPECT_LE(list.size(), kMaxListedCompressors);
    for (const CompressorInfo* info : list) {
        std::string code = FourccText(info->fourcc);
        // Lower-cases the code so an upper-case spelling of a refused code is caught too.
        std::transform(code.begin(), code.end(), code.begin(), ::tolower);
        EXPECT_NE(code, "cvid");
        EXPECT_NE(code, "iyuv");
        EXPECT_NE(code, "iv41");
        EXPECT_TRUE(EncoderAvailable(*info)) << code;
    }
    // cinepak is in this libavcodec and in the table, yet not offered.
    ASSERT_NE(FindCompressor(MakeFourcc("cvid")), nullptr);
    // Comparing table pointers checks that the very cinepak entry the table holds is absent from
    // the list.
    EXPECT_EQ(std::count(list.begin(), list.end(), FindCompressor(MakeFourcc("cvid"))), 0);

    // SelectedCompressorIndex gives the stored code's position in the list; indexing with it must
    // return the MJPG table entry.
    EXPECT_EQ(list[static_cast<std::size_t>(SelectedCompressorIndex(list, MakeFourcc("MJPG")))],
              FindCompressor(MakeFourcc("MJPG")));
    // An unlisted code falls back to index 0, while an empty list gives -1, which a caller must
    // check before indexing.
    EXPECT_EQ(SelectedCompressorIndex(list, MakeFourcc("ZZZZ")), 0);
    EXPECT_EQ(SelectedCompressorIndex({}, MakeFourcc("XVID")), -1);
}

// Each test gets a fresh top-level frame as the parent of its panels; destroying the frame in
// TearDown also destroys every panel made by Make, which is why no test deletes a panel.
class RecordOptionsTest : public ::testing::Test {
  protected:
    void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "panel"); }
    void TearDown() override { frame_->Destroy(); }

    // soundServer decides whether the virtual sound box is shown; the panel writes changes into
    // settings_, so tests read the result back from settings_.
    CRecordOptionsDlg* Make(bool soundServer = true) {
        return new CRecordOptionsDlg(frame_, settings_, soundServer);
    }
    // Setting a wx control's value from code raises no event, so each test sets the value and then
    // sends the matching command event with the control's id, object and value, as a user's action
    // would.
    static void Send(wxWindow* control, wxEventType type, int value) {
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        event.SetInt(value);
        control->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame_ = nullptr;
    RecordSettings settings_;
};

// Only a user's pick writes a new code: building the panel never replaces the stored code, even
// when it falls back to showing the first entry.
TEST_F(RecordOptionsTest, StoredCodeIsSelectedOrTheFirstShownWithoutChangingIt) {
    settings_.compressorFourcc = MakeFourcc("MJPG");
    CRecordOptionsDlg* panel = Make();
    const int mjpg = panel->CompressorList()->GetSelection();
    ASSERT_GE(mjpg, 0);
    EXPECT_EQ(panel->Listed()[static_cast<std::size_t>(mjpg)]->fourcc, MakeFourcc("MJPG"));
    EXPECT_FALSE(panel->ConfigButton()->IsEnabled());  // nothing to configure

    settings_.compressorFourcc = MakeFourcc("ZZZZ");
    CRecordOptionsDlg* other = Make();
    EXPECT_EQ(other->CompressorList()->GetSelection(), 0);
    EXPECT_EQ(other->GetCompressorFourcc(), MakeFourcc("ZZZZ"));

    // Picking an entry makes it the stored code.
    const auto& listed = other->Listed();
    const auto xvid = std::find(listed.begin(), listed.end(), FindCompressor(MakeFourcc("XVID")));
    ASSERT_NE(xvid, listed.end());
    const int index = static_cast<int>(xvid - listed.begin());
    other->CompressorList()->SetSelection(index);
    Send(other->CompressorList(), wxEVT_CHOICE, index);
    // The settings fields are read with load(), as the panel may write them.
    EXPECT_EQ(settings_.compressorFourcc.load(), MakeFourcc("XVID"));
    // XVID has options, so picking it enables the configure button that MJPG left disabled.
    EXPECT_TRUE(other->ConfigButton()->IsEnabled());
}

// Quality ranges over 1 to 100 and shows its number alone; the frame rate ranges over 5 to 25 and
// shows with " FPS". Each slider event must update the setting and the value label together.
TEST_F(RecordOptionsTest, SlidersAndCheckBoxesWriteTheProcessValues) {
    settings_.quality = 80;
    settings_.framesPerSecond = 15;
    CRecordOptionsDlg* panel = Make();
    EXPECT_EQ(Text(panel->QualityValue()), "80");
    EXPECT_EQ(Text(panel->FrameRateValue()), "15 FPS");
    EXPECT_EQ(panel->QualitySlider()->GetMin(), 1);
    EXPECT_EQ(panel->QualitySlider()->GetMax(), 100);
    EXPECT_EQ(panel->FrameRateSlider()->GetMin(), 5);
    EXPECT_EQ(panel->FrameRateSlider()->GetMax(), 25);

    panel->QualitySlider()->SetValue(100);
    Send(panel->QualitySlider(), wxEVT_SLIDER, 100);
    panel->FrameRateSlider()->SetValue(25);
    Send(panel->FrameRateSlider(), wxEVT_SLIDER, 25);
    EXPECT_EQ(settings_.quality.load(), 100);
    EXPECT_EQ(panel->GetQuality(), 100);
    EXPECT_EQ(settings_.framesPerSecond.load(), 25);
    EXPECT_EQ(Text(panel->QualityValue()), "100");
    EXPECT_EQ(Text(panel->FrameRateValue()), "25 FPS");

    panel->UseSourceFps()->SetValue(true);
    // Checking the source rate box disables the frame rate slider; unchecking enables it again
    // with its earlier value of 25 kept.
    Send(panel->UseSourceFps(), wxEVT_CHECKBOX, 1);
    EXPECT_TRUE(settings_.useSourceFps.load());
    EXPECT_FALSE(panel->FrameRateSlider()->IsEnabled());
    panel->UseSourceFps()->SetValue(false);
    Send(panel->UseSourceFps(), wxEVT_CHECKBOX, 0);
    EXPECT_FALSE(settings_.useSourceFps.load());
    EXPECT_TRUE(panel->FrameRateSlider()->IsEnabled());
    EXPECT_EQ(panel->FrameRateSlider()->GetValue(), 25);
}

TEST_F(RecordOptionsTest, VirtualSoundBoxFollowsTheServerAndTheSetting) {
    settings_.useVirtualSound = true;
    settings_.useSourceFps = true;
    // With useSourceFps already set when the panel is built, the frame rate slider starts
    // disabled; the close button is created but stays hidden in this panel.
    CRecordOptionsDlg* shown = Make(true);
    EXPECT_TRUE(shown->VirtualSound()->IsShown());
    EXPECT_TRUE(shown->VirtualSound()->GetValue());
    EXPECT_FALSE(shown->FrameRateSlider()->IsEnabled());
    EXPECT_NE(shown->FindWindow(CRecordOptionsDlg::kCloseId), nullptr);
    EXPECT_FALSE(shown->FindWindow(CRecordOptionsDlg::kCloseId)->IsShown());
    // Without a sound server the virtual sound box is hidden.
    CRecordOptionsDlg* hidden = Make(false);
    EXPECT_FALSE(hidden->VirtualSound()->IsShown());

    // A change is stored at once and takes effect at the next start, as the
    // message says.
    const std::string log = testing::TempDir() + "record_options_messages.log";
    // Removing the old log first means the line read below can only come from this change.
    std::remove(log.c_str());
    ::setenv("MARLIN_MESSAGE_LOG", log.c_str(), 1);
    // With MARLIN_MESSAGE_LOG set for the event only, the message the panel shows on the change is
    // expected as the first line of that file, and later tests do not write into it.
    shown->VirtualSound()->SetValue(false);
    Send(shown->VirtualSound(), wxEVT_CHECKBOX, 0);
    ::unsetenv("MARLIN_MESSAGE_LOG");
    EXPECT_FALSE(settings_.useVirtualSound.load());
    std::ifstream in(log);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // The logged line must contain language string 32826.
    EXPECT_NE(line.find(LoadLangString(32826)), std::string::npos) << line;
}

TEST_F(RecordOptionsTest, LanguageChangeRetranslatesAndKeepsTheValuesShown) {
    // Writes a language pack for the section DIALOG_IDD_224 into a temporary module folder and
    // selects it, so the panel's labels are read from this pack.
    const std::filesystem::path folder = testing::TempDir() + "record_options_lang";
    std::filesystem::create_directories(folder / "lang");
    auto writePack = [&](const std::string& quality) {
        std::ofstream(folder / "lang" / "lang_tst.ini")
            << "[DIALOG_IDD_224]\n1072=" << quality << "\n1071=Q\n1075=F/S\n";
    };
    writePack("Qualitaet:");
    // The earlier language choice is put back before the folder is removed, so later tests do not
    // read a deleted pack.
    const LanguageChoice before = GetLanguageChoice();
    SetLanguageModuleFolder(folder);
    SetLanguageChoice({false, "lang_tst.ini"});
    settings_.quality = 42;
    CRecordOptionsDlg* panel = Make();
    auto label = [&](int id) { return std::string(panel->FindWindow(id)->GetLabel().utf8_str()); };
    EXPECT_EQ(label(CRecordOptionsDlg::kQualityLabelId), "Qualitaet:");
    EXPECT_EQ(label(CRecordOptionsDlg::kQualityValueId), "42");

    writePack("Quality now:");
    // Rewriting the pack and then sending WM_APPLY_LANGUAGE to every window under the frame must
    // reload the labels, while the value labels still show the settings' numbers.
    SendToDescendants(frame_, WM_APPLY_LANGUAGE);
    EXPECT_EQ(label(CRecordOptionsDlg::kQualityLabelId), "Quality now:");
    EXPECT_EQ(label(CRecordOptionsDlg::kQualityValueId), "42");
    EXPECT_EQ(label(CRecordOptionsDlg::kFrameRateValueId), "15 FPS");
    SetLanguageChoice(before);
    std::filesystem::remove_all(folder);
}

TEST(RecordUiHooks, WarningsAndVolumeControlReachTheUserInterfaceThread) {
    const std::string base = testing::TempDir() + "record_hooks";
    std::filesystem::create_directories(base);
    // A stand-in volume control that notes how it was started.
    const std::string tool = base + "/pavucontrol";
    std::ofstream(tool) << "#!/bin/sh\necho \"$@\" > " << base << "/started\n";
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (base + ":" + path).c_str(), 1);
    const std::string log = base + "/messages.log";
    ::setenv("MARLIN_MESSAGE_LOG", log.c_str(), 1);

    WxSessionUi ui;
    ASSERT_NE(ui.LoopbackUi(), nullptr);
    // With no capture source, SelectLoopbackSource returns false; the log then holds a message
    // naming "Stereo Mix" and the volume control is started with --tab=2.
    EXPECT_FALSE(SelectLoopbackSource(nullptr, *ui.LoopbackUi()));
    // ShowMessage is called from another thread and joined before pending events are processed, so
    // the message is queued by the time the main thread handles it and becomes the second logged
    // line.
    std::thread([&ui] { ui.ShowMessage(LoadLangString(32841)); }).join();
    wxTheApp->ProcessPendingEvents();
    // The volume control starts on its own, so this polls up to 200 times every 10 ms, 2 s in all,
    // for the script's file.
    for (int i = 0; i < 200 && !std::filesystem::exists(base + "/started"); ++i) {
        wxMilliSleep(10);
    }
    ::unsetenv("MARLIN_MESSAGE_LOG");
    ::setenv("PATH", path.c_str(), 1);

    std::ifstream messages(log);
    std::string first, second;
    ASSERT_TRUE(std::getline(messages, first));
    ASSERT_TRUE(std::getline(messages, second));
    EXPECT_NE(first.find("Stereo Mix"), std::string::npos) << first;
    EXPECT_NE(second.find(LoadLangString(32841)), std::string::npos) << second;
    std::ifstream started(base + "/started");
    std::string arguments;
    ASSERT_TRUE(std::getline(started, arguments)) << "the volume control was not started";
    // The control must be started with exactly one argument, --tab=2.
    EXPECT_EQ(arguments, "--tab=2");
    std::filesystem::remove_all(base);
}

TEST(CompressorConfigDlg, ChoicesBecomeTheStateTheWriterApplies) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "config");
    // FindCompressor must know H264 here; the dereference depends on it.
    const CompressorInfo& h264 = *FindCompressor(MakeFourcc("H264"));
    {
        // State joins a value for every option: the stored "tune=film" is kept and preset takes
        // its default, veryfast. The dialog offers one choice per option.
        CCompressorConfigDlg dialog(frame, h264, "tune=film\n");
        ASSERT_EQ(dialog.Choices().size(), h264.options.size());
        EXPECT_EQ(dialog.State(), "preset=veryfast\ntune=film\n");
        // Shown as large as its contents need, centred on its owner.
        frame->Show();
        dialog.Show();
        const wxSize needed = dialog.GetBestSize();
        EXPECT_GT(needed.x, 100);
        const wxRect owner = frame->GetScreenRect();
        // The expected position centres the dialog over its owner: an owner 800 wide and a dialog
        // 300 wide give an offset of (800 - 300) / 2 = 250.
        test::ExpectShownAs(dialog,
                            owner.GetPosition() + wxPoint((owner.width - dialog.GetSize().x) / 2,
                                                          (owner.height - dialog.GetSize().y) / 2),
                            dialog.GetSize(), "compressor settings");
        EXPECT_GE(dialog.GetSize().x, needed.x);
        EXPECT_GE(dialog.GetSize().y, needed.y);
        dialog.Hide();
        // Choice 0 is the preset; index 1 is ultrafast.
        dialog.Choices()[0]->SetSelection(1);  // ultrafast
        // State is read after the change, and the stored text must outlive the dialog, destroyed
        // at the closing brace.
        StoreCompressorState(h264.fourcc, dialog.State());
    }
    // Stored under H264 and read with h264, so the lookup must match either spelling of the code;
    // a code never stored gives nullopt, not an empty text.
    EXPECT_EQ(CompressorStateFor(MakeFourcc("h264")), "preset=ultrafast\ntune=film\n");
    EXPECT_EQ(CompressorStateFor(MakeFourcc("XVID")), std::nullopt);
    frame->Destroy();
}

}  // namespace
}  // namespace marlin
