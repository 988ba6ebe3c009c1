/*
 * Runs the output-options panel. The eight parameter strings live in members reached through the
 * Fields table of member pointers, and ReadControls, WriteControls, ListsOf and DefaultsOf all
 * pair fields_ with those members by the same index. The members hold the values: each action
 * first reads the controls into them, changes them, then writes them back to the controls.
 * Choosing a profile refills every field's list and resets its value to the profile's default, and
 * the folder is trimmed, cleaned and created before it is browsed or opened.
 */
#include "convert/output_options_dlg.h"

#include <wx/button.h>
#include <wx/odcombo.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/shell_paths.h"
#include "browse/folder_dialog.h"
#include "convert/file_manager.h"
#include "convert/output_folder.h"
#include "convert/output_profile.h"
#include "convert/picture_combo_box.h"
#include "i18n/lang_string.h"
#include "i18n/output_options_label_ids.h"
#include "i18n/translate_window.h"

namespace marlin {
namespace {

// Text id of the folder picker's prompt, looked up with LoadLangString.
constexpr int kChooseFolderPromptId = 32823;

namespace labels = output_options_labels;

// Width in pixels given to SetButtonPosition for every drop-down button.
constexpr int kDropButtonWidth = 16;

// The lists of a profile in the order of the eight parameter fields.
std::array<const std::vector<std::string>*, 8> ListsOf(const OutputProfile& p) {
    // Must keep the order of Fields(), since ApplySelectedProfile pairs these pointers with
    // fields_ by index.
    return {&p.videoCodecs, &p.frameSizes,    &p.videoBitRates, &p.frameRates,
            &p.audioCodecs, &p.channelCounts, &p.audioBitRates, &p.sampleRates};
}
std::array<const std::string*, 8> DefaultsOf(const OutputProfile& p) {
    return {&p.videoCodec, &p.frameSize, &p.videoBitRate, &p.frameRate,
            &p.audioCodec, &p.channels,  &p.audioBitRate, &p.sampleRate};
}

}  // namespace

// This order is the order of fields_ and of the labels in BuildControls: the first four go in the
// video box and the last four in the audio box.
const std::array<COutputOptionsDlg::Field, 8>& COutputOptionsDlg::Fields() {
    static const std::array<Field, 8> kFields = {{
        {kVideoCodecId, &COutputOptionsDlg::videoCodec_},
        {kFrameSizeId, &COutputOptionsDlg::frameSize_},
        {kVideoBitRateId, &COutputOptionsDlg::videoBitRate_},
        {kFrameRateId, &COutputOptionsDlg::frameRate_},
        {kAudioCodecId, &COutputOptionsDlg::audioCodec_},
        {kChannelsId, &COutputOptionsDlg::channels_},
        {kAudioBitRateId, &COutputOptionsDlg::audioBitRate_},
        {kSampleRateId, &COutputOptionsDlg::sampleRate_},
    }};
    return kFields;
}

COutputOptionsDlg::COutputOptionsDlg(wxWindow* parent, const std::string& quillbyDocumentsFolder)
    : wxPanel(parent, wxID_ANY), documentsFolder_(quillbyDocumentsFolder) {
    SetBackgroundColour(*wxWHITE);  // labels draw on the panel's white
    BuildControls();
    // ApplySelectedProfile starts with ReadControls, so the controls must already show the member
    // values, or it would read empty text into them.
    WriteControls();

    ApplySelectedProfile();  // empty list: the initial set
    // Set only after ApplySelectedProfile, whose ReadControls would otherwise overwrite it with
    // the still-empty folder field.
    outputFolder_ = DefaultOutputFolder(documentsFolder_);
    for (int i = 0; i < kOutputProfileCount; ++i) {
        const OutputProfile& p = GetOutputProfile(i);
        profileList_->AddItem(p.image, p.caption);
    }
    profileList_->SetCurSel(0);  // no selection-change notification
    // SetCurSel fires no handler, so this write is what shows the folder set above.
    WriteControls();

    // A profile change reads the fields, then replaces every parameter with the profile's default,
    // so values typed before are lost; profileIndex_ is left as it is.
    profileList_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ApplySelectedProfile(); });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, kBrowseId);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OpenFolder(); }, kOpenId);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // With no handler set, the click does nothing.
            if (recordOptions_) {
                recordOptions_();
            }
        },
        kRecordOptionsId);
    TranslateOnApplyLanguage(this, kTemplateId);
}

void COutputOptionsDlg::BuildControls() {
    // The panel is narrow (the main window's size is fixed) and GTK's fields
    // are wide for their text: every field gets the whole width of its column,
    // labels sit above the fields they name, and the drop-down buttons are
    // narrow, so that every value and label of every language reads in full.
    auto label = [this](int id, const char* text) { return new wxStaticText(this, id, text); };
    auto* outer = new wxBoxSizer(wxVERTICAL);

    auto* outputBox = new wxStaticBoxSizer(
        new wxStaticBox(this, labels::kOutputOptionGroup, "Output Option"), wxVERTICAL);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 1 lets the label take the spare width and pushes both buttons to the right end.
    folderRow->Add(label(labels::kOutputLabel, "Output"), 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    folderRow->Add(
        new wxButton(this, kBrowseId, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
        wxLEFT, 2);
    folderRow->Add(
        new wxButton(this, kOpenId, "Open", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
        wxLEFT, 2);
    outputBox->Add(folderRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
    folderEdit_ = new wxTextCtrl(this, kOutputFolderId);
    outputBox->Add(folderEdit_, 0, wxEXPAND | wxALL, 2);

    outputBox->Add(label(labels::kProfileLabel, "Profile:"), 0, wxLEFT | wxRIGHT, 2);
    profileList_ = new CPictureComboBox(this, kProfileListId);
    // The longest captions are the widest texts of the panel; a slightly
    // smaller face keeps them whole beside their pictures.
    profileList_->SetFont(profileList_->GetFont().Scaled(0.92f));
    profileList_->SetButtonPosition(kDropButtonWidth, -1, wxRIGHT, 0);
    outputBox->Add(profileList_, 0, wxEXPAND | wxALL, 2);
    outer->Add(outputBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2);

    struct Param {
        int labelId;
        const char* text;
    };
    const Param params[8] = {
        {labels::kVideoCodecLabel, "Codec:"},     {labels::kFrameSizeLabel, "Size:"},
        {labels::kVideoBitRateLabel, "Bitrate:"}, {labels::kFrameRateLabel, "FPS:"},
        {labels::kAudioCodecLabel, "Codec:"},     {labels::kChannelsLabel, "Channel"},
        {labels::kAudioBitRateLabel, "Bitrate:"}, {labels::kSampleRateLabel, "Sample:"},
    };
    auto* paramsRow = new wxBoxSizer(wxHORIZONTAL);
    // Group 0 builds fields 0 to 3 in the video box, and group 1 builds fields 4 to 7 in the audio
    // box.
    for (int group = 0; group < 2; ++group) {
        auto* box = new wxStaticBoxSizer(
            new wxStaticBox(this,
                            group == 0 ? labels::kVideoParamsGroup : labels::kAudioParamsGroup,
                            group == 0 ? "Video Params" : "Aduio Params"),
            wxVERTICAL);
        for (int i = group * 4; i < group * 4 + 4; ++i) {
            box->Add(label(params[i].labelId, params[i].text), 0, wxLEFT | wxRIGHT, 2);
            // Editable and unsorted: the user may pick a value or type any text.
            // As high as a text field: lower than GTK's own drop-down fields.
            auto* field = new wxOwnerDrawnComboBox(
                this, Fields()[static_cast<std::size_t>(i)].id, wxEmptyString, wxDefaultPosition,
                wxSize(40, folderEdit_->GetBestSize().y), 0, nullptr, wxCB_DROPDOWN);
            field->SetButtonPosition(kDropButtonWidth, -1, wxRIGHT, 0);
            // fields_ is indexed like Fields(), and each field's id comes from it, which is how
            // ParameterField finds it.
            fields_[static_cast<std::size_t>(i)] = field;
            box->Add(field, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2);
        }
        paramsRow->Add(box, 1, wxEXPAND | wxALL, 2);
    }
    outer->Add(paramsRow, 0, wxEXPAND);

    auto* recordOptions = new wxButton(this, kRecordOptionsId, "Codec for recording");
    // The button is created hidden and added to no sizer.
    recordOptions->Hide();
    SetSizer(outer);
}

// Linear search over the eight ids; any other id gives nullptr.
wxOwnerDrawnComboBox* COutputOptionsDlg::ParameterField(int controlId) const {
    for (std::size_t i = 0; i < Fields().size(); ++i) {
        if (Fields()[i].id == controlId) {
            return fields_[i];
        }
    }
    return nullptr;
}

void COutputOptionsDlg::ReadControls() {
    outputFolder_ = std::string(folderEdit_->GetValue().utf8_str());
    for (std::size_t i = 0; i < Fields().size(); ++i) {
        this->*(Fields()[i].member) = std::string(fields_[i]->GetValue().utf8_str());
    }
}

void COutputOptionsDlg::WriteControls() {
    ShowFolder();
    for (std::size_t i = 0; i < Fields().size(); ++i) {
        WriteField(*fields_[i], this->*(Fields()[i].member));
    }
}

void COutputOptionsDlg::WriteField(wxOwnerDrawnComboBox& field, const std::string& value) {
    // The first entry that starts with the value, compared without case,
    // is selected; a value no entry starts with goes in as text.
    const wxString wanted = wxString::FromUTF8(value).Lower();
    for (unsigned i = 0; i < field.GetCount(); ++i) {
        if (field.GetString(i).Lower().StartsWith(wanted)) {
            field.SetSelection(static_cast<int>(i));
            return;
        }
    }
    // ChangeValue sets the text without sending a text event.
    field.SetSelection(wxNOT_FOUND);
    field.ChangeValue(wxString::FromUTF8(value));
}

void COutputOptionsDlg::ShowFolder() {
    // A folder path is often longer than the field: the field shows its end,
    // where the folder's own name is, and the whole path as a tooltip.
    const wxString folder = wxString::FromUTF8(outputFolder_);
    folderEdit_->ChangeValue(folder);
    folderEdit_->SetInsertionPointEnd();
    folderEdit_->SetToolTip(folder);
}

void COutputOptionsDlg::ApplySelectedProfile() {
    // Reading first keeps a folder typed into the field, since WriteControls below writes
    // outputFolder_ back.
    ReadControls();
    const OutputProfile& profile = GetOutputProfile(profileList_->GetSelection());
    auto lists = ListsOf(profile);
    auto defaults = DefaultsOf(profile);
    for (std::size_t i = 0; i < Fields().size(); ++i) {
        fields_[i]->Clear();
        for (const std::string& value : *lists[i]) {
            fields_[i]->Append(wxString::FromUTF8(value));
        }
        this->*(Fields()[i].member) = *defaults[i];
    }
    // The extension follows the profile and is shown in no control.
    extension_ = profile.extension;
    WriteControls();
}

ConversionParams COutputOptionsDlg::GetConversionParams() {
    // profileIndex_ is the stored setting, not the list's current selection.
    ReadControls();
    ConversionParams p;
    p.profileIndex = profileIndex_;
    p.outputFolder = outputFolder_;
    p.videoCodec = videoCodec_;
    p.frameSize = frameSize_;
    p.frameRate = frameRate_;
    p.videoBitRate = videoBitRate_;
    p.audioCodec = audioCodec_;
    p.audioBitRate = audioBitRate_;
    p.channels = channels_;
    p.sampleRate = sampleRate_;
    p.extension = extension_;
    return p;
}

void COutputOptionsDlg::SetOutputFolder(const std::string& folder) {
    outputFolder_ = folder;
    ShowFolder();
}

int COutputOptionsDlg::ValidateFolder() {
    ReadControls();
    // Empty input takes the proposed documents folder; a relative one is anchored on the home
    // folder.
    outputFolder_ =
        CleanOutputFolder(outputFolder_, kNativePathStyle, DefaultOutputFolder(documentsFolder_),
                          std::string(wxGetHomeDir().utf8_str()));
    WriteControls();
    // The folder is created on every call, and the result is 1 whatever CreateFolderPath does.
    CreateFolderPath(outputFolder_);
    return 1;
}

void COutputOptionsDlg::Browse() {
    // Validating first opens the picker on a cleaned folder that exists.
    ValidateFolder();
    CFolderDialog picker(LoadLangString(kChooseFolderPromptId), outputFolder_, nullptr,
                         kFolderReturnOnlyFileSystem);
    if (picker.DoModal() == CFolderDialog::kChosen) {
        outputFolder_ = picker.ChosenFolder();
        WriteControls();
        // The chosen folder goes through the same cleaning and creation as a typed one; on cancel
        // nothing changes.
        ValidateFolder();
    }
}

void COutputOptionsDlg::OpenFolder() {
    ValidateFolder();
    CreateFolderPath(outputFolder_);
    OpenFolderInFileManager(outputFolder_);
}

}  // namespace marlin
