/*
 * Checks that translating a wx window tree from the active pack replaces only what the pack names.
 * TranslateDialog sets a dialog's title and the labels or values of the controls whose ids its
 * template section lists. TranslateMenu relabels menu items and menu-bar titles.
 * ApplyLanguageToDescendants sends a message down the tree so that each panel registered with
 * TranslateOnApplyLanguage translates its own template. Each test writes kPack into a
 * TempLangFolder and selects it, so the earlier folder and choice come back when the test ends.
 */
#include "i18n/translate_window.h"

#include <gtest/gtest.h>

#include <memory>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "i18n/language_state.h"
#include "i18n/menu_command_id.h"
#include "res/message_event.h"
#include "res/messages.h"
#include "tests/i18n/temp_lang_folder.h"
#include "tests/support/wx_test_app.h"

namespace marlin {
namespace {

// A failed wx assertion would open a dialog and hang the run; it fails the
// test instead.
class WxEnvironment : public ::testing::Environment {
  public:
    // Runs once before any test; a failed start is reported here instead of in the first test that
    // builds a window.
    void SetUp() override { ASSERT_TRUE(test::StartWxApp("translate_window_test")); }
    // Runs once after every test has finished.
    void TearDown() override { test::StopWxApp(); }
};
// gtest takes ownership of the environment and runs it around the whole run; the returned pointer
// is kept only so the registration happens during static initialisation.
const auto* const kWx = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

// Sections are named DIALOG_IDD_<template number>, with control ids as keys and "title" for the
// caption. A backslash-n becomes a line break, while backslash-t stays as written. 1080 appears
// only under 131, so template 224 leaves it alone. In [MENU], numbered keys name items, and item_1
// names the first menu-bar title (position 0).
const char kPack[] =
    "[DIALOG_IDD_224]\n"
    "title=Aufnahmeoptionen\n"
    "1063=Zwei\\nZeilen\n"
    "1066=Kon\\tfig\n"
    "1072=Qualit\xC3\xA4t:\n"
    "1009=/tmp/ausgabe\n"
    "[DIALOG_IDD_131]\n"
    "1080=other template\n"
    "1063=other template\n"
    "[MENU]\n"
    "32771=\xC3\x9C"
    "ber\n"
    "9900=Automatisch\n"
    "9901=Deutsch (Deutschland)\n"
    "item_1=Datei\n";

// A dialog shaped like a template: controls with fixed ids, one of them
// inside a nested panel, one with an id the window system chose, and an
// owned dialog that is not part of the template.
struct TestDialog {
    // Ids 1063, 1066, 1072 and 1009 are listed under template 224; 1080 is listed only under 131.
    // Panel 1090 puts 1072 one level deeper. The owned dialog reuses 1063 on its own child, so the
    // tests can check that translation stays out of owned windows.
    TestDialog() {
        dialog = new wxDialog(nullptr, wxID_ANY, "Record Option");
        label = new wxStaticText(dialog, 1063, "Video Codec");
        button = new wxButton(dialog, 1066, "Config");
        check = new wxCheckBox(dialog, 1080, "Use Source Video FPS");
        edit = new wxTextCtrl(dialog, 1009, "/home/out");
        auto* inner = new wxPanel(dialog, 1090);
        nested = new wxStaticText(inner, 1072, "Quality:");
        unnamed = new wxStaticText(dialog, wxID_ANY, "no id");
        owned = new wxDialog(dialog, wxID_ANY, "Owned");
        ownedLabel = new wxStaticText(owned, 1063, "Owned label");
    }
    // Only the top-level dialog is destroyed; every other pointer is a window beneath it and goes
    // with it.
    ~TestDialog() { dialog->Destroy(); }

    wxDialog* dialog;
    wxStaticText* label;
    wxButton* button;
    wxCheckBox* check;
    wxTextCtrl* edit;
    wxStaticText* nested;
    wxStaticText* unnamed;
    wxDialog* owned;
    wxStaticText* ownedLabel;
};

// The title, the four controls named in section 224 and the label inside the nested panel change.
// The checkbox, the control with a chosen id and the owned dialog keep their texts.
TEST(TranslateDialog, SetsExactlyTheNamedControlsAndTheTitle) {
    testing::TempLangFolder folder;
    // The file need not be a shipped pack; UsePack writes it into the temporary lang folder and
    // selects it.
    folder.UsePack("lang_tst.ini", kPack);
    TestDialog t;

    TranslateDialog(t.dialog, 224);

    EXPECT_EQ(t.dialog->GetTitle(), "Aufnahmeoptionen");
    // The pack's backslash-n arrives as a real line break in the label.
    EXPECT_EQ(t.label->GetLabel(), "Zwei\nZeilen");
    EXPECT_EQ(t.button->GetLabel(), "Kon\\tfig");  // "\t" stays as written
    EXPECT_EQ(t.nested->GetLabel(), wxString::FromUTF8("Qualit\xC3\xA4t:"));
    // For a text control, the pack text becomes the value.
    EXPECT_EQ(t.edit->GetValue(), "/tmp/ausgabe");
    // Not named in this template's section, or not part of the template.
    EXPECT_EQ(t.check->GetLabel(), "Use Source Video FPS");
    EXPECT_EQ(t.unnamed->GetLabel(), "no id");
    EXPECT_EQ(t.owned->GetTitle(), "Owned");
    EXPECT_EQ(t.ownedLabel->GetLabel(), "Owned label");
}

// The chosen pack does not exist in the folder, so nothing is found and every title, label and
// value stays as built.
TEST(TranslateDialog, WithoutPackEverythingKeepsItsText) {
    testing::TempLangFolder folder;
    // This choice is made after the folder exists, so the folder's destructor still restores the
    // earlier choice.
    SetLanguageChoice({false, "lang_absent.ini"});
    TestDialog t;

    TranslateDialog(t.dialog, 224);

    EXPECT_EQ(t.dialog->GetTitle(), "Record Option");
    EXPECT_EQ(t.label->GetLabel(), "Video Codec");
    EXPECT_EQ(t.button->GetLabel(), "Config");
    EXPECT_EQ(t.edit->GetValue(), "/home/out");
}

TEST(TranslateMenu, ReplacesNamedItemsAndKeepsCheckMarks) {
    testing::TempLangFolder folder;
    folder.UsePack("lang_tst.ini", kPack);
    // Items get their wx ids through WxMenuIdFromCommand, while the pack keys them by command
    // number. 32772 has no entry, so Help keeps its text.
    const int about = WxMenuIdFromCommand(32771);
    const int help = WxMenuIdFromCommand(32772);
    wxMenu popup;
    popup.Append(about, "About");
    popup.Append(help, "Help");
    popup.AppendSeparator();
    auto* language = new wxMenu;
    // Submenu items use the plain ids 9900 and 9901, which are also the pack keys.
    language->AppendCheckItem(9900, "Auto");
    language->AppendSeparator();
    language->AppendCheckItem(9901, "Deutsch");
    // The check mark is set before translating, so the test can see that relabelling keeps it.
    language->Check(9901, true);
    popup.AppendSubMenu(language, "Language");

    TranslateMenu(&popup);

    EXPECT_EQ(popup.GetLabelText(about), wxString::FromUTF8("\xC3\x9C"
                                                            "ber"));
    EXPECT_EQ(popup.GetLabelText(help), "Help");
    EXPECT_EQ(popup.GetLabelText(9900), "Automatisch");
    EXPECT_FALSE(popup.IsChecked(9900));
    EXPECT_EQ(popup.GetLabelText(9901), "Deutsch (Deutschland)");
    EXPECT_TRUE(popup.IsChecked(9901));
    // A popup's submenu titles keep their texts; ids and order stay.
    EXPECT_EQ(popup.FindItemByPosition(3)->GetItemLabelText(), "Language");
    // Position 2 is still the separator and position 3 the submenu, so nothing was inserted or
    // removed.
    EXPECT_TRUE(popup.FindItemByPosition(2)->IsSeparator());
    EXPECT_EQ(language->FindItemByPosition(2)->GetId(), 9901);
}

// Menu-bar titles have no ids, so the pack names them by position. item_1 gives the first title,
// and without item_2 the second keeps "View".
TEST(TranslateMenu, MenuBarTitlesComeFromPositionKeys) {
    testing::TempLangFolder folder;
    folder.UsePack("lang_tst.ini", kPack);
    // The frame owns the bar and its menus, so destroying the frame at the end frees them.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "frame");
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    file->Append(WxMenuIdFromCommand(32771), "About");
    bar->Append(file, "File");
    bar->Append(new wxMenu, "View");
    frame->SetMenuBar(bar);

    TranslateMenu(bar);

    EXPECT_EQ(bar->GetMenuLabelText(0), "Datei");
    EXPECT_EQ(bar->GetMenuLabelText(1), "View");
    EXPECT_EQ(file->GetLabelText(WxMenuIdFromCommand(32771)), wxString::FromUTF8("\xC3\x9C"
                                                                                 "ber"));
    frame->Destroy();
}

// Both panels hold a control with id 1063 but are registered for templates 224 and 131, so each
// must read its own section.
TEST(ApplyLanguage, EveryPanelTranslatesItsOwnTemplate) {
    testing::TempLangFolder folder;
    folder.UsePack("lang_tst.ini", kPack);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    auto* record = new wxPanel(frame, wxID_ANY);
    auto* recordLabel = new wxStaticText(record, 1063, "Video Codec");
    auto* output = new wxPanel(frame, wxID_ANY);
    auto* outputCheck = new wxCheckBox(output, 1080, "Use Source Video FPS");
    auto* outputLabel = new wxStaticText(output, 1063, "Video Codec");
    TranslateOnApplyLanguage(record, 224);
    TranslateOnApplyLanguage(output, 131);
    int seenByPanel = 0;
    // Skip passes the event on to the other handlers, so counting it here does not stop the
    // panel's translation.
    record->Bind(EVT_MARLIN_MESSAGE, [&](MarlinMessageEvent& event) {
        seenByPanel += event.Message() == WM_APPLY_LANGUAGE;
        event.Skip();
    });

    ApplyLanguageToDescendants(frame);

    EXPECT_EQ(recordLabel->GetLabel(), "Zwei\nZeilen");
    EXPECT_EQ(outputLabel->GetLabel(), "other template");
    EXPECT_EQ(outputCheck->GetLabel(), "other template");
    // The record panel saw the language message exactly once.
    EXPECT_EQ(seenByPanel, 1);

    // Another private message does not translate.
    recordLabel->SetLabel("Video Codec");
    // WM_CONVERT_DONE travels the same path but must not translate, so the label reset just above
    // stays.
    SendToDescendants(frame, WM_CONVERT_DONE);
    EXPECT_EQ(recordLabel->GetLabel(), "Video Codec");
    frame->Destroy();
}

}  // namespace
}  // namespace marlin
