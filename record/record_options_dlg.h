/*
 * Declares the record options panel: fixed ids for its child controls, getters that expose those
 * controls and the listed compressors, and the handlers that Build binds. The panel holds a
 * reference to RecordSettings, so that object must outlive the panel. It also caches the
 * compressor code, quality and frame rate alongside that reference.
 */
#pragma once
// The record options panel (template 224): video compressor with its Config
// dialog, quality, frame rate or the movie's own rate, and the virtual sound
// device. Every change goes straight into the process-wide record settings,
// which the next recording reads.
#include <wx/panel.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_settings.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxSlider;
class wxStaticText;

namespace marlin {

class MarlinMessageEvent;
struct CompressorInfo;

class CRecordOptionsDlg : public wxPanel {
  public:
    // kTemplateId is passed to TranslateDialog; the other ids are given to the controls in Build.
    static constexpr int kTemplateId = 224;
    static constexpr int kGroupId = 1000;
    static constexpr int kCodecLabelId = 1063;
    static constexpr int kCompressorListId = 1065;
    static constexpr int kConfigId = 1066;
    static constexpr int kCloseId = 1068;
    static constexpr int kQualitySliderId = 1070;
    static constexpr int kQualityValueId = 1071;
    static constexpr int kQualityLabelId = 1072;
    static constexpr int kFrameRateLabelId = 1073;
    static constexpr int kFrameRateSliderId = 1074;
    static constexpr int kFrameRateValueId = 1075;
    static constexpr int kUseSourceFpsId = 1080;
    static constexpr int kVirtualSoundId = 1082;
    static constexpr int kVirtualSoundLabelId = 1086;

    // `soundServerReachable` shows the virtual sound check box.
    CRecordOptionsDlg(wxWindow* parent, RecordSettings& settings, bool soundServerReachable);

    // The process-wide values; the panel's copies are refreshed.
    std::uint32_t GetCompressorFourcc();
    int GetQuality();

    // Child windows created in Build; as wx children they are owned by the panel and stay valid
    // while it lives.
    wxChoice* CompressorList() const { return compressors_; }
    wxButton* ConfigButton() const { return config_; }
    wxSlider* QualitySlider() const { return quality_; }
    wxSlider* FrameRateSlider() const { return frameRate_; }
    wxStaticText* QualityValue() const { return qualityValue_; }
    wxStaticText* FrameRateValue() const { return frameRateValue_; }
    wxCheckBox* UseSourceFps() const { return useSourceFps_; }
    wxCheckBox* VirtualSound() const { return virtualSound_; }
    const std::vector<const CompressorInfo*>& Listed() const { return listed_; }

  private:
    void Build(bool soundServerReachable);
    void FillCompressorList();
    void UpdateConfigButton();
    void ShowValues();
    void OnCompressorChanged(wxCommandEvent& event);
    void OnConfig(wxCommandEvent& event);
    void OnSlider(wxCommandEvent& event);
    void OnUseSourceFps(wxCommandEvent& event);
    void OnVirtualSound(wxCommandEvent& event);
    void OnPrivateMessage(MarlinMessageEvent& event);
    void WrapCheckBoxTexts();

    RecordSettings& settings_;
    // Parallel to the choice's entries: a selection index is used directly as an index here.
    std::vector<const CompressorInfo*> listed_;
    // The stored compressor code, kept even when that code is not in the list.
    std::uint32_t compressorFourcc_ = 0;
    // Slider values cached for ShowValues; qualityValue_ and frameRateValue_ below are the labels
    // that show them.
    int qualityValue = 0;
    int frameRateValue = 0;

    wxChoice* compressors_ = nullptr;
    wxButton* config_ = nullptr;
    wxSlider* quality_ = nullptr;
    wxSlider* frameRate_ = nullptr;
    wxStaticText* qualityValue_ = nullptr;
    wxStaticText* frameRateValue_ = nullptr;
    wxCheckBox* useSourceFps_ = nullptr;
    wxCheckBox* virtualSound_ = nullptr;
};

}  // namespace marlin
