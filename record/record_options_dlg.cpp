/*
 * Builds a white record options panel: a compressor choice with a Config button, quality and frame
 * rate sliders with value labels, and check boxes for the source frame rate and the virtual sound
 * driver. The constructor first copies the stored compressor, quality and rate, then builds the
 * controls, translates them, fills the compressor list and shows the values, in that order. Each
 * handler writes its change at once into the shared RecordSettings with an atomic store. Check box
 * labels are rewrapped to the panel width on every resize and after a language change.
 */
#include "record/record_options_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textwrapper.h>

#include "i18n/lang_string.h"
#include "i18n/translate_window.h"
#include "record/compressor_config.h"
#include "record/compressor_config_dlg.h"
#include "record/compressor_list.h"
#include "res/message_box.h"
#include "res/message_event.h"

namespace marlin {
namespace {

// Language string id for the notice shown whenever the virtual sound check box is toggled.
constexpr int kRestartTextId = 32826;

// A row "label  slider  value" in `sizer`, its controls children of `parent`.
wxSlider* AddSliderRow(wxSizer* sizer, wxWindow* parent, int labelId, const char* label,
                       int sliderId, int value, int minValue, int maxValue, int valueId,
                       const char* valueText, wxStaticText** valueLabel) {
    // The slider alone gets proportion 1, so it takes all spare width while the label and value
    // text keep their natural size; the value label is handed back through `valueLabel` so
    // ShowValues can later replace its placeholder text.
    sizer->Add(new wxStaticText(parent, labelId, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* slider = new wxSlider(parent, sliderId, value, minValue, maxValue);
    sizer->Add(slider, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    *valueLabel = new wxStaticText(parent, valueId, valueText);
    sizer->Add(*valueLabel, 0, wxALIGN_CENTER_VERTICAL);
    return slider;
}

// `text` broken into lines no wider than `width` in the window's font.
wxString WrapText(const wxWindow& window, const wxString& text, int width) {
    // A local wxTextWrapper subclass gathers what Wrap emits: each line goes into `lines`, with
    // '\n' added between lines. The const_cast is needed only because Wrap takes a non-const
    // window.
    class Wrapper : public wxTextWrapper {
      public:
        wxString lines;
        void Run(wxWindow* w, const wxString& t, int width) { Wrap(w, t, width); }

      protected:
        void OnOutputLine(const wxString& line) override { lines += line; }
        void OnNewLine() override { lines += '\n'; }
    } wrapper;
    wrapper.Run(const_cast<wxWindow*>(&window), text, width);
    return wrapper.lines;
}

}  // namespace

CRecordOptionsDlg::CRecordOptionsDlg(wxWindow* parent, RecordSettings& settings,
                                     bool soundServerReachable)
    : wxPanel(parent, wxID_ANY), settings_(settings) {
    SetBackgroundColour(*wxWHITE);
    // The copies must be loaded before Build, which starts the sliders at qualityValue and
    // frameRateValue.
    compressorFourcc_ = settings_.compressorFourcc.load();
    qualityValue = settings_.quality.load();
    frameRateValue = settings_.framesPerSecond.load();
    Build(soundServerReachable);
    // Translation runs after Build so that every control with a template id already exists.
    TranslateDialog(this, kTemplateId);
    Bind(EVT_MARLIN_MESSAGE, &CRecordOptionsDlg::OnPrivateMessage, this);
    // FillCompressorList needs compressors_ and config_ from Build; ShowValues then replaces the
    // "Q" and "F/S" placeholders with numbers.
    FillCompressorList();
    ShowValues();
}

void CRecordOptionsDlg::OnPrivateMessage(MarlinMessageEvent& event) {
    // Skip lets other handlers of the same message still receive it.
    event.Skip();
    if (event.Message() == WM_APPLY_LANGUAGE) {
        TranslateDialog(this, kTemplateId);
        // A pack may name the value labels too; they keep showing values.
        ShowValues();
        WrapCheckBoxTexts();  // texts of another length
        Refresh();
    }
}

void CRecordOptionsDlg::Build(bool soundServerReachable) {
    auto* group =
        new wxStaticBoxSizer(new wxStaticBox(this, kGroupId, "Record Option"), wxVERTICAL);
    wxWindow* box = group->GetStaticBox();

    // The panel is narrow: the compressor list has a row of its own, so
    // that its names read in full.
    auto* codecRow = new wxBoxSizer(wxHORIZONTAL);
    // The label's proportion of 1 pushes the Config button to the right edge of the row.
    codecRow->Add(new wxStaticText(box, kCodecLabelId, "Video Codec"), 1,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    config_ =
        new wxButton(box, kConfigId, "Config", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    codecRow->Add(config_, 0, wxALIGN_CENTER_VERTICAL);
    group->Add(codecRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 4);
    compressors_ = new wxChoice(box, kCompressorListId);
    group->Add(compressors_, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);

    auto* qualityRow = new wxBoxSizer(wxHORIZONTAL);
    quality_ = AddSliderRow(qualityRow, box, kQualityLabelId, "Quality:", kQualitySliderId,
                            qualityValue, 1, 100, kQualityValueId, "Q", &qualityValue_);
    group->Add(qualityRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);

    useSourceFps_ = new wxCheckBox(box, kUseSourceFpsId, "Use Source Video FPS");
    group->Add(useSourceFps_, 0, wxLEFT | wxRIGHT | wxTOP, 4);

    // The frame rate row is indented under the check box that switches it
    // off (the template's frame around it takes height the panel lacks).
    auto* rateRow = new wxBoxSizer(wxHORIZONTAL);
    frameRate_ = AddSliderRow(rateRow, box, kFrameRateLabelId, "Frames/Second:", kFrameRateSliderId,
                              frameRateValue, 5, 25, kFrameRateValueId, "F/S", &frameRateValue_);
    group->Add(rateRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);

    virtualSound_ = new wxCheckBox(box, kVirtualSoundId, "Use Virtual Sound Recording Driver");
    group->Add(virtualSound_, 0, wxLEFT | wxRIGHT, 4);
    // A hidden check box stays in the sizer but takes no space in the layout.
    virtualSound_->Show(soundServerReachable);
    auto* virtualLabel =
        new wxStaticText(box, kVirtualSoundLabelId, "Use Virtual Sound Recording Driver");
    // These two are created hidden and are never added to a sizer, so they take no room in the
    // panel.
    virtualLabel->Hide();
    auto* close = new wxButton(box, kCloseId, "Close");
    close->Hide();

    // Same rule as OnUseSourceFps: the frame rate slider is disabled while the source rate is
    // chosen.
    useSourceFps_->SetValue(settings_.useSourceFps.load());
    virtualSound_->SetValue(settings_.useVirtualSound.load());
    frameRate_->Enable(!useSourceFps_->GetValue());

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(group, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2);
    SetSizerAndFit(outer);
    // Check box texts break into lines at the panel's width.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        WrapCheckBoxTexts();
    });

    compressors_->Bind(wxEVT_CHOICE, &CRecordOptionsDlg::OnCompressorChanged, this);
    config_->Bind(wxEVT_BUTTON, &CRecordOptionsDlg::OnConfig, this);
    quality_->Bind(wxEVT_SLIDER, &CRecordOptionsDlg::OnSlider, this);
    // Both sliders share OnSlider, which reads and stores both values whichever slider moved.
    frameRate_->Bind(wxEVT_SLIDER, &CRecordOptionsDlg::OnSlider, this);
    useSourceFps_->Bind(wxEVT_CHECKBOX, &CRecordOptionsDlg::OnUseSourceFps, this);
    virtualSound_->Bind(wxEVT_CHECKBOX, &CRecordOptionsDlg::OnVirtualSound, this);
}

void CRecordOptionsDlg::FillCompressorList() {
    // Entries are appended in listed_ order, so choice index i is listed_[i]; the handlers rely on
    // this.
    listed_ = ListedCompressors();
    compressors_->Clear();
    for (const CompressorInfo* info : listed_) {
        compressors_->Append(wxString::FromUTF8(std::string(info->description)));
    }
    // Without the stored compressor the first is shown; the stored code
    // stays until the user picks one.
    const int selected = SelectedCompressorIndex(listed_, compressorFourcc_);
    // A negative index leaves the choice unselected; compressorFourcc_ and the settings are not
    // touched here, and only OnCompressorChanged writes them.
    if (selected >= 0) {
        compressors_->SetSelection(selected);
        UpdateConfigButton();
    }
}

void CRecordOptionsDlg::UpdateConfigButton() {
    const int selected = compressors_->GetSelection();
    // The selection is checked before it is used as an index, so an empty list never reads
    // listed_.
    config_->Enable(selected >= 0 && HasConfigDialog(*listed_[static_cast<std::size_t>(selected)]));
}

void CRecordOptionsDlg::WrapCheckBoxTexts() {
    // Room for the text beside the box: the panel's width less the margins
    // and the box itself.
    const int room = GetClientSize().x - 2 * (2 + 4 + 8) - 28;
    if (room <= 0) {
        return;
    }
    for (wxCheckBox* check : {useSourceFps_, virtualSound_}) {
        wxString text = check->GetLabel();
        text.Replace("\n", " ");  // an earlier width's breaks
        const wxString wrapped = WrapText(*check, text, room);
        // SetLabel runs only when the text differs, so a width that wraps the same way leaves the
        // labels alone; Layout then fits the rows to the new label heights.
        if (wrapped != check->GetLabel()) {
            check->SetLabel(wrapped);
        }
    }
    Layout();
}

void CRecordOptionsDlg::ShowValues() {
    // Example: quality 75 shows "75", and frame rate 15 shows "15 FPS".
    qualityValue_->SetLabel(wxString::Format("%d", qualityValue));
    frameRateValue_->SetLabel(wxString::Format("%d FPS", frameRateValue));
}

std::uint32_t CRecordOptionsDlg::GetCompressorFourcc() {
    // The shared value may have been changed elsewhere, so it is reread and the cached copy
    // overwritten.
    compressorFourcc_ = settings_.compressorFourcc.load();
    return compressorFourcc_;
}

int CRecordOptionsDlg::GetQuality() {
    qualityValue = settings_.quality.load();
    return qualityValue;
}

void CRecordOptionsDlg::OnCompressorChanged(wxCommandEvent&) {
    const int selected = compressors_->GetSelection();
    if (selected < 0) {
        return;
    }
    // The choice writes straight into the settings, so the next recording uses the newly selected
    // compressor.
    compressorFourcc_ = listed_[static_cast<std::size_t>(selected)]->fourcc;
    settings_.compressorFourcc.store(compressorFourcc_);
    UpdateConfigButton();
}

void CRecordOptionsDlg::OnConfig(wxCommandEvent&) {
    const int selected = compressors_->GetSelection();
    if (selected < 0) {
        return;
    }
    const CompressorInfo& info = *listed_[static_cast<std::size_t>(selected)];
    // The dialog starts from this compressor's stored state, or an empty string when none is
    // stored; only OK stores the result, and Cancel keeps the old state.
    CCompressorConfigDlg dialog(this, info, CompressorStateFor(info.fourcc).value_or(""));
    if (dialog.ShowModal() == wxID_OK) {
        StoreCompressorState(info.fourcc, dialog.State());
    }
}

void CRecordOptionsDlg::OnSlider(wxCommandEvent& event) {
    // Both sliders are read and stored on any slider event; Skip lets the event continue to other
    // handlers.
    qualityValue = quality_->GetValue();
    frameRateValue = frameRate_->GetValue();
    settings_.quality.store(qualityValue);
    settings_.framesPerSecond.store(frameRateValue);
    ShowValues();
    event.Skip();
}

void CRecordOptionsDlg::OnUseSourceFps(wxCommandEvent&) {
    settings_.useSourceFps.store(useSourceFps_->GetValue());
    frameRate_->Enable(!useSourceFps_->GetValue());
}

void CRecordOptionsDlg::OnVirtualSound(wxCommandEvent&) {
    // The value is stored at once, and the notice appears on every toggle, whether the box was
    // checked or cleared.
    settings_.useVirtualSound.store(virtualSound_->GetValue());
    // The recording source is set up when the program starts.
    MarlinMessageBox(wxString::FromUTF8(LoadLangString(kRestartTextId)));
}

}  // namespace marlin
