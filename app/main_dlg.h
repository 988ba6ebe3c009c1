#pragma once
// The program's only top-level window: a frameless, skinned dialog that
// hosts the file browser, the output options and the record options panels
// and the view in which the logo movie or the previewed movie plays. It turns
// the user's actions (drop or double-click a movie, Play, REC, REC from the
// beginning, the popup menu, close) into calls of the recording session and
// keeps the play/record state. Closing asks the session to let go of its
// player; the window ends once the session reports the release.
#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/language_table.h"
#include "app/main_skin.h"
#include "convert/conversion_outcome.h"
#include "convert/conversion_params.h"
#include "i18n/update_check.h"
#include "i18n/version_triple.h"
#include "record/player_host.h"
#include "record/record_ui_hooks.h"
#include "record/recording_session.h"
#include "res/message_event.h"

class wxMenu;
class wxStaticText;

namespace marlin {

class CFileBrowserDlg;
class COutputOptionsDlg;
class CRecordOptionsDlg;
class MountTable;
class ShellLauncher;
class SoundServer;

// Where the window finds and keeps its files.
struct MainDlgPlaces {
    std::string moduleFolder;           // head.swf, lang/ and the help file; no trailing separator
    std::string workingFolder;          // the temporary AVI + WAV pairs; ends with a separator
    std::string documentsFolder;        // the program's documents folder; ends with a separator
    ShellLauncher* launcher = nullptr;  // the desktop's when null
    std::shared_ptr<const MountTable> mounts;  // the system's when null
};

class CMainDlg : public wxDialog {
  public:
    static constexpr int kTemplateId = 102;
    static constexpr int kLogoTimerId = 10;
    static constexpr int kBlinkTimerId = 1112;  // the recording indicator's blink
    static constexpr int kViewTimerId = 12;
    static constexpr int kPlayCommandId = 1066;
    static constexpr int kRecordCommandId = 1043;
    static constexpr int kRecordFromStartCommandId = 1045;
    static constexpr int kMenuCommandId = 1054;
    static constexpr int kFullWidth = 933;
    static constexpr int kFullHeight = 630;

    CMainDlg(wxWindow* parent, MainDlgPlaces places);
    ~CMainDlg() override;

    // The user's actions.
    void OnPlayToggle();
    void OnRecordToggle();
    void OnRecordFromBeginning();
    // Files dropped on the window; only the first is looked at.
    void OnDropFiles(const std::vector<std::string>& paths);
    // A popup menu command by its command id (32771..., 9900...).
    void RunMenuCommand(int commandId);
    void SelectLanguage(int commandId);
    void SetCompactMode(bool compact);

    bool IsPlaying() const;
    bool IsRecording() const;
    bool IsCompact() const { return compactMode_ != 0; }
    bool IsClosing() const { return closing_; }
    // True once the release after a close has been reported.
    bool HasEnded() const { return ended_; }
    int LanguageCommandId() const { return languageCommandId_; }
    // The program's version as the start-up check read it (0.0.0 unknown).
    const VersionTriple& OwnVersion() const { return ownVersion_; }
    // True while the start-up version check has not answered.
    bool IsUpdateCheckRunning() const {
        return updateCheck_ != nullptr && updateCheck_->IsRunning();
    }
    bool IsLogoShown() const;

    CFileBrowserDlg* Browser() const { return browser_; }
    COutputOptionsDlg* OutputOptions() const { return output_; }
    CRecordOptionsDlg* RecordOptions() const { return record_; }
    RecordingSession& Session() { return *session_; }
    wxMenu* PopupMenuOfButton() const { return menu_; }
    const LanguageTable& Languages() const { return languages_; }

    // Where an element is drawn now, and the picture state it shows.
    wxRect ElementRect(SkinElement element) const;
    PictureState StateOf(SkinElement element) const;
    // The element under a client point (None over free space).
    SkinElement ElementAt(const wxPoint& point) const;
    // The tooltip text the element shows now; empty without one.
    wxString ToolTipTextOf(SkinElement element) const;
    ViewRectangle FlashViewRect() const { return view_; }
    // The three lines of the info block; empty when it is hidden.
    std::vector<wxString> InfoLines() const;
    // The serial of the movie picture the view shows (0 for none).
    std::uint64_t ShownFrameSerial() const { return movieBitmap_.IsOk() ? frameSerial_ : 0; }
    // The last conversion: what it was given and where its file went.
    const ConversionParams& LastConversionParams() const { return conversionParams_; }
    const std::string& LastOutputPath() const { return lastOutputPath_; }
    ConversionOutcome LastOutcome() const { return lastOutcome_; }
    // The recording indicator's blink timer.
    const wxTimer& IndicatorTimer() const { return blinkTimer_; }

    // Draws the window as the screen shows it.
    void Render(wxDC& dc);

  private:
    void OnInit(wxInitDialogEvent& event);
    void CreatePanels();
    void BuildMenu();
    void BuildLanguageMenu();
    void LayoutPanels();
    void ApplyCompactMode();
    void ApplyLanguageTexts();

    void OnPaint(wxPaintEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnMouseLeave(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // Hands the pointer to the playing movie when it is over the movie's
    // picture (or pressed there); false when the movie does not take it.
    bool ForwardPointer(const wxPoint& point, MovieInput::Kind kind);
    void OnClose(wxCloseEvent& event);
    void OnMessage(MarlinMessageEvent& event);
    void OnTimer(wxTimerEvent& event);
    void BindToolbarCommands();
    void OnMenu(wxCommandEvent& event);

    void OnOpenSelection();
    void OnPlaybackReleased();
    void OnViewTick();
    void ActOnRelease(SkinElement element);
    void OpenPopupMenu();
    void ShowAbout();
    void StartUpdateCheck();
    void ShowUpdateDialog(bool runCheck, const VersionTriple& latest);

    // Takes the file browser's selection as the current movie.
    void TakeSelection();
    void SetMovieInfo(int frames, int fps, int width, int height);
    void ClearMovieInfo();
    void StartPlayback();
    void StartRecording();
    void StopRecording();
    void FinishRecording();
    void ShowLogoMovie(bool show);
    void SetToolbarEnabled(bool enabled);
    void SetState(SkinElement element, PictureState state);
    bool IsAreaForDrag(const wxPoint& point) const;
    void UpdateToolTip(SkinElement element);
    void RefreshToolbar();
    void RefreshInfoBlock();
    void StoreSettings();
    void EndWindow();

    wxPoint CaptionOrigin() const;

    MainDlgPlaces places_;
    ShellLauncher* launcher_;
    MainSkin skin_;
    bool initialised_ = false;

    // State.
    bool recordFromStart_ = false;
    bool selectionPending_ = false;  // a restart takes the browser's new selection
    bool closing_ = false;
    bool ended_ = false;
    int compactMode_ = 0;
    int languageCommandId_ = LanguageTable::kFirstCommandId;
    ConversionParams conversionParams_;
    std::string lastOutputPath_;
    ConversionOutcome lastOutcome_ = ConversionOutcome::Failed;
    std::string folder_;
    std::string name_;
    int stageWidth_ = 0;
    int stageHeight_ = 0;
    std::atomic<int> movieFrameRate_{0};  // read when a recording starts
    std::array<wxString, 3> infoTexts_;
    ViewRectangle view_;
    LanguageTable languages_;
    std::array<PictureState, kSkinElementCount> states_{};
    SkinElement toolTipElement_ = SkinElement::None;
    bool toggleToolRegistered_ = false;
    bool blinkOn_ = true;

    // Dragging the window by a free spot.
    bool dragging_ = false;
    wxPoint dragOffset_;

    // Children and owned objects.
    CFileBrowserDlg* browser_ = nullptr;
    COutputOptionsDlg* output_ = nullptr;
    CRecordOptionsDlg* record_ = nullptr;
    wxWindow* placeholder1000_ = nullptr;
    wxWindow* placeholder1038_ = nullptr;
    wxStaticText* movieLabel_ = nullptr;  // hidden label 1078
    wxMenu* menu_ = nullptr;
    wxMenu* languageMenu_ = nullptr;
    std::unique_ptr<SoundServer> soundServer_;
    bool switchedToVirtualSound_ = false;
    std::unique_ptr<LogoPlayer> logo_;
    WxMessagePoster poster_;
    WxSessionUi sessionUi_;
    std::unique_ptr<RecordingSession> session_;
    VersionTriple ownVersion_;
    std::unique_ptr<UpdateCheckThread> updateCheck_;  // posts through poster_

    // The view.
    wxTimer logoTimer_;
    wxTimer blinkTimer_;
    wxTimer viewTimer_;
    PublishedFrame frame_;
    std::uint64_t frameSerial_ = 0;
    wxBitmap movieBitmap_;
    PlayerRect movieRect_;
    bool moviePressed_ = false;    // the left button went down on the movie
    bool pointerOnMovie_ = false;  // the last pointer event was over the movie
    wxBitmap logoBitmap_;
    std::vector<std::uint8_t> logoBits_;
    std::int64_t logoLastTickMs_ = 0;
};

}  // namespace marlin
