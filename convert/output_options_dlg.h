#pragma once
// The panel where the user chooses the output folder and profile and may
// change the eight encoder parameters the profile preselects. It owns the
// values a conversion uses and hands them over as a ConversionParams record.
#include <wx/panel.h>

#include <array>
#include <functional>
#include <string>

#include "convert/conversion_params.h"

class wxOwnerDrawnComboBox;
class wxTextCtrl;

namespace marlin {

class CPictureComboBox;

class COutputOptionsDlg : public wxPanel {
  public:
    static constexpr int kTemplateId = 131;
    static constexpr int kOutputFolderId = 1009;
    static constexpr int kBrowseId = 1077;
    static constexpr int kOpenId = 1078;
    static constexpr int kProfileListId = 1021;
    static constexpr int kVideoCodecId = 1026;
    static constexpr int kFrameSizeId = 1031;
    static constexpr int kVideoBitRateId = 1033;
    static constexpr int kFrameRateId = 1035;
    static constexpr int kAudioCodecId = 1043;
    static constexpr int kChannelsId = 1045;
    static constexpr int kAudioBitRateId = 1047;
    static constexpr int kSampleRateId = 1049;
    static constexpr int kRecordOptionsId = 1066;

    // `quillbyDocumentsFolder`: the program's documents folder, ending with a
    // separator; the panel proposes its "Marlin Professional" folder.
    COutputOptionsDlg(wxWindow* parent, const std::string& quillbyDocumentsFolder);

    // Reads the controls and returns the record for one conversion.
    ConversionParams GetConversionParams();

    // Trims, cleans and creates the output folder, and shows the result.
    int ValidateFolder();

    // The "Profile" setting: loaded before start, saved at exit, never
    // changed by the panel.
    int ProfileIndex() const { return profileIndex_; }
    void SetProfileIndex(int index) { profileIndex_ = index; }
    // The "Output" setting and the main window's "Open the Output Folder".
    const std::string& OutputFolder() const { return outputFolder_; }
    void SetOutputFolder(const std::string& folder);

    // The hidden "Codec for recording" button opens this.
    void SetRecordOptionsHandler(std::function<void()> handler) {
        recordOptions_ = std::move(handler);
    }

    CPictureComboBox* ProfileList() const { return profileList_; }
    wxOwnerDrawnComboBox* ParameterField(int controlId) const;
    const std::string& Extension() const { return extension_; }

    // Loads the selected profile (the initial set without a selection).
    void ApplySelectedProfile();
    void Browse();
    void OpenFolder();

  private:
    struct Field {
        int id;
        std::string COutputOptionsDlg::*member;
    };
    static const std::array<Field, 8>& Fields();

    void BuildControls();
    void ReadControls();
    void WriteControls();
    void ShowFolder();
    static void WriteField(wxOwnerDrawnComboBox& field, const std::string& value);

    std::string documentsFolder_;
    std::string outputFolder_;
    std::string videoCodec_ = "libxvid";
    std::string frameSize_ = "320x240";
    std::string videoBitRate_ = "512k";
    std::string frameRate_ = "20";
    std::string audioCodec_ = "libfaac";
    std::string channels_ = "2";
    std::string audioBitRate_ = "64k";
    std::string sampleRate_ = "44100";
    std::string extension_ = ".mp4";
    int profileIndex_ = 0;

    wxTextCtrl* folderEdit_ = nullptr;
    CPictureComboBox* profileList_ = nullptr;
    std::array<wxOwnerDrawnComboBox*, 8> fields_{};
    std::function<void()> recordOptions_;
};

}  // namespace marlin
