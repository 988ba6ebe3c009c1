/*
 * Implements the main window, a shaped dialog that paints its own caption buttons, toolbar, movie
 * view and info text, and hosts the file browser, output and record panels as children. Mouse
 * events are hit-tested against fixed geometry rectangles: they change button pictures, go to the
 * playing movie, or drag the window. Playback and recording run through a RecordingSession.
 * Stopping, restarting or closing calls BeginRelease, and the WM_PLAYBACK_RELEASED message then
 * continues in OnPlaybackReleased. A 40 ms view timer copies the latest published frame or
 * advances the logo.
 */
#include "app/main_dlg.h"

#include <wx/button.h>

#include <wx/dcbuffer.h>
#include <wx/dnd.h>
#include <wx/graphics.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/about_dlg.h"
#include "app/movie_key_codes.h"
#include "app/own_version.h"
#include "app/settings_owners.h"
#include "app/shell_launcher.h"
#include "app/start_trace.h"
#include "browse/file_browser_dlg.h"
#include "browse/swf_header_reader.h"
#include "convert/convert_progress_dlg.h"
#include "convert/output_options_dlg.h"
#include "i18n/lang_string.h"
#include "i18n/menu_command_id.h"
#include "i18n/system_language.h"
#include "i18n/translate_window.h"
#include "i18n/update_dlg.h"
#include "record/record_options_dlg.h"
#include "record/sound_server.h"
#include "record/sound_source.h"
#include "res/message_box.h"

namespace marlin {
namespace {

namespace g = geometry;

// LayoutPanels reads this height back from placeholder 1038. With 170, the browser becomes 190
// pixels tall.
constexpr int kBrowserHeightBase = 170;  // height of placeholder 1038
constexpr int kOutputPanelWidth = 280;
// The one-shot logo timer shows the logo movie one second after start-up.
constexpr int kLogoDelayMs = 1000;
constexpr int kBlinkMs = 500;
// 40 ms gives about 25 view updates per second, for both movie frames and logo steps.
constexpr int kViewTickMs = 40;

// Menu commands.
constexpr int kAboutCommand = 32771;
constexpr int kHelpCommand = 32772;
constexpr int kHomeCommand = 32773;
constexpr int kCheckVersionCommand = 32775;
constexpr int kOutputFolderCommand = 32779;
constexpr int kSoundDeviceCommand = 32780;
// 9900 + 64 - 1 = 9963, the last id the language table can address. SelectLanguage sends anything
// above it to Auto.
constexpr int kLastLanguageCommand = LanguageTable::kFirstCommandId + LanguageTable::kCapacity - 1;

// String table ids.
constexpr int kMinimizeTip = 32790;
constexpr int kCloseTip = 32792;
constexpr int kPlayTip = 32795;
constexpr int kRecordTip = 32796;
constexpr int kRecordFromStartTip = 32797;
constexpr int kStopPlayingTip = 32799;
constexpr int kStopRecordingTip = 32800;
constexpr int kMenuTip = 32789;
constexpr int kMenuCaption = 32829;
constexpr int kFolderLabel = 32833;
constexpr int kFileLabel = 32834;
constexpr int kFpsLabel = 32836;
constexpr int kFrameLabel = 32837;
constexpr int kSizeLabel = 32838;
constexpr int kOpenOptionTip = 32839;

constexpr const char* kTitle = "Quillby Marlin Professional";
constexpr const char* kHelpFileName = "MarlinPro.html";
constexpr const char* kHomePage = "https://www.quillby.com/marlin/";

wxString Lang(int id) {
    return wxString::FromUTF8(LoadLangString(id));
}

std::size_t Index(SkinElement e) {
    return static_cast<std::size_t>(e);
}

// Order matters: ElementAt returns the first element whose rectangle holds the point, and the
// state loops walk this list. None is not in it.
constexpr SkinElement kElements[] = {
    SkinElement::Minimize, SkinElement::Close,           SkinElement::Toggle, SkinElement::Play,
    SkinElement::Record,   SkinElement::RecordFromStart, SkinElement::Menu};

wxRect Shifted(wxRect rect, const wxPoint& by) {
    rect.Offset(by);
    return rect;
}

bool IsToolbarButton(SkinElement e) {
    return e == SkinElement::Play || e == SkinElement::Record || e == SkinElement::RecordFromStart;
}

// A published picture (bottom-up rows, 24 or 32 bits, blue first) as a bitmap.
wxBitmap DibToBitmap(const std::vector<std::uint8_t>& bits, int width, int height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    // Rows are taken as equal-sized: 50 rows in 20000 bytes give a stride of 400.
    const std::size_t stride = bits.size() / static_cast<std::size_t>(height);
    // Rows at least as long as 32-bit rows are read as 4 bytes per pixel, and the fourth byte is
    // dropped; otherwise pixels are 3 bytes.
    const int bytesPerPixel = stride >= static_cast<std::size_t>(swf::DibStride(width, 32)) ? 4 : 3;
    // A buffer too short even for 24-bit rows gives an empty bitmap instead of being read past its
    // end.
    if (stride < static_cast<std::size_t>(swf::DibStride(width, bytesPerPixel * 8))) {
        return {};
    }
    // The image is not cleared, because the loops below write every pixel.
    wxImage image(width, height, false);
    unsigned char* out = image.GetData();
    for (int y = 0; y < height; ++y) {
        // Rows are bottom-up, so image row y comes from buffer row height - 1 - y. With height 50,
        // image row 0 reads buffer row 49.
        const std::uint8_t* row = bits.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x, out += 3, row += bytesPerPixel) {
            // Source bytes in blue-green-red order become the red-green-blue order that wxImage
            // stores.
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
        }
    }
    return wxBitmap(image);
}

// The steady clock is not moved by wall-clock changes; only differences between two calls are
// used.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class MainDropTarget : public wxFileDropTarget {
  public:
    explicit MainDropTarget(CMainDlg* window) : window_(window) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
        std::vector<std::string> paths;
        for (const wxString& name : names) {
            paths.push_back(name.utf8_string());
        }
        // Message boxes must not run inside the drag-and-drop callback.
        window_->CallAfter([window = window_, paths] { window->OnDropFiles(paths); });
        // Returning true accepts the drop even when OnDropFiles later refuses the file.
        return true;
    }

  private:
    // Not owned: the window owns this target once it is passed to SetDropTarget.
    CMainDlg* window_;
};

}  // namespace

CMainDlg::CMainDlg(wxWindow* parent, MainDlgPlaces places)
    : wxDialog(parent, kTemplateId, kTitle, wxDefaultPosition, wxSize(kFullWidth, kFullHeight),
               wxBORDER_NONE | wxFRAME_SHAPED | wxMINIMIZE_BOX | wxSYSTEM_MENU),
      places_(std::move(places)),
      launcher_(places_.launcher != nullptr ? places_.launcher : &DesktopShellLauncher()),
      poster_(this),
      logoTimer_(this, kLogoTimerId),
      blinkTimer_(this, kBlinkTimerId),
      viewTimer_(this, kViewTimerId) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Enter and Escape never close the main window; only a close request does.
    SetEscapeId(wxID_NONE);
    SetAffirmativeId(wxID_NONE);
    // Handling the wxID_OK and wxID_CANCEL button commands without skipping keeps wxDialog's
    // default handlers from ending the modal run.
    Bind(
        wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);
    Bind(
        wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_CANCEL);

    // Placeholders of the layout: 1000 must exist for it to run, 1038 gives
    // the height the file browser and the view are measured from.
    placeholder1000_ = new wxWindow(this, 1000, wxPoint(0, 0), wxSize(1, 1));
    placeholder1000_->Hide();
    // Its height, not its position, is what LayoutPanels uses.
    placeholder1038_ = new wxWindow(this, 1038, wxPoint(0, 0), wxSize(1, kBrowserHeightBase));
    placeholder1038_->Hide();
    movieLabel_ = new wxStaticText(this, 1078, wxString());
    movieLabel_->Hide();

    // The session gets the working folder for its files, the poster that sends messages back to
    // this window, and the shared record settings. The frame rate is passed as a callback, so the
    // session reads whatever SetMovieInfo stored last.
    session_ = std::make_unique<RecordingSession>(
        places_.workingFolder, &poster_, ProcessRecordSettings(),
        [this] { return movieFrameRate_.load(); }, &sessionUi_);

    // Work that needs the window's platform parts happens in OnInit rather than here.
    Bind(wxEVT_INIT_DIALOG, &CMainDlg::OnInit, this);
    Bind(wxEVT_PAINT, &CMainDlg::OnPaint, this);
    Bind(wxEVT_MOTION, &CMainDlg::OnMouseMove, this);
    Bind(wxEVT_LEFT_DOWN, &CMainDlg::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CMainDlg::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CMainDlg::OnLeftDoubleClick, this);
    Bind(wxEVT_LEAVE_WINDOW, &CMainDlg::OnMouseLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CMainDlg::OnCaptureLost, this);
    Bind(wxEVT_CHAR_HOOK, &CMainDlg::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainDlg::OnClose, this);
    Bind(EVT_MARLIN_MESSAGE, &CMainDlg::OnMessage, this);
    Bind(wxEVT_TIMER, &CMainDlg::OnTimer, this);
    Bind(wxEVT_MENU, &CMainDlg::OnMenu, this);
    BindToolbarCommands();
    SetDropTarget(new MainDropTarget(this));
}

void CMainDlg::BindToolbarCommands() {
    // The toolbar's commands, as the window's hidden buttons send them. The
    // panels reuse some of these ids for their own controls; their commands
    // are theirs, so only commands from the window itself count. Menu does
    // nothing: the mouse opens the popup.
    const std::pair<int, void (CMainDlg::*)()> commands[] = {
        {kPlayCommandId, &CMainDlg::OnPlayToggle},
        {kRecordCommandId, &CMainDlg::OnRecordToggle},
        {kRecordFromStartCommandId, &CMainDlg::OnRecordFromBeginning},
        {kMenuCommandId, nullptr},
    };
    for (const auto& command : commands) {
        const int id = command.first;
        const auto handler = command.second;
        (new wxButton(this, id, wxString()))->Hide();
        Bind(
            wxEVT_BUTTON,
            [this, handler](wxCommandEvent& event) {
                auto* from = wxDynamicCast(event.GetEventObject(), wxWindow);
                // A panel control using the same id has the panel as its parent, not this window,
                // so its command is ignored here.
                const bool ours = from == this || (from != nullptr && from->GetParent() == this);
                if (ours && handler != nullptr) {
                    (this->*handler)();
                }
            },
            id);
    }
}

CMainDlg::~CMainDlg() {
    // A check still waiting for the server is cancelled, not waited for.
    updateCheck_.reset();
    logoTimer_.Stop();
    blinkTimer_.Stop();
    viewTimer_.Stop();
    // The session's threads post to this window: they end before it goes.
    session_.reset();
    // The virtual output is only undone when OnInit actually made it.
    if (switchedToVirtualSound_) {
        RestoreSoundMapper(soundServer_.get());
        ReleaseVirtualDevice(soundServer_.get());
    }
    // The popup menu belongs to no menu bar or window, so it is deleted here; its language submenu
    // goes with it.
    delete menu_;
}

// ---------------------------------------------------------------------------
// Initialisation

void CMainDlg::OnInit(wxInitDialogEvent& event) {
    // Skipping lets wxDialog's own handler still run, which transfers data to the controls.
    event.Skip();
    // wx initialises a dialog each time it is shown; the work is done once.
    if (initialised_) {
        return;
    }
    initialised_ = true;
    if (skin_.Icon().IsOk()) {
        SetIcon(skin_.Icon());
    }
    wxToolTip::Enable(true);

    // soundServer_ may be null. The record panel is told whether it exists, and the virtual-output
    // step needs it.
    soundServer_ = ConnectSoundServer();
    // The order matters: the panels must exist before LayoutPanels, and SelectLanguage needs both
    // the menu and the language table.
    CreatePanels();
    BuildMenu();
    // When IsWindowsXP() or IsWow64() holds, the sound-device command is removed from the menu.
    if (IsWindowsXP() || IsWow64()) {
        menu_->Destroy(WxMenuIdFromCommand(kSoundDeviceCommand));
    }

    const ShellSettings& shell = ProcessShellSettings();
    // Any non-zero stored value means compact; a stored 5 becomes 1.
    compactMode_ = shell.compactMode != 0 ? 1 : 0;
    LayoutPanels();
    ApplyCompactMode();

    BuildLanguageMenu();
    SelectLanguage(shell.languageCommandId);

    // The virtual output is there from the start: the movie's sound plays
    // into it by name and the capture records its monitor. The default
    // output stays as it is.
    if (ProcessRecordSettings().useVirtualSound.load() && soundServer_) {
        // The flag is true only when EnsureVirtualDevice returns 0, and the destructor restores
        // only in that case.
        switchedToVirtualSound_ = EnsureVirtualDevice(soundServer_.get()) == 0;
    }

    for (SkinElement e : kElements) {
        states_[Index(e)] = PictureState::Normal;
    }
    // Record and RecordFromStart stay disabled until a movie plays; Play remains usable.
    SetToolbarEnabled(false);
    logoTimer_.StartOnce(kLogoDelayMs);
    viewTimer_.Start(kViewTickMs);
    StartUpdateCheck();
}

void CMainDlg::StartUpdateCheck() {
    // Silent: only a newer version shows anything (WM_UPDATE_AVAILABLE).
    VersionTriple own;
    // When the program's own version is unknown, no check runs and no thread is started.
    if (GetOwnVersion(own.major, own.minor, own.build) != 0) {
        return;
    }
    ownVersion_ = own;
    updateCheck_ =
        std::make_unique<UpdateCheckThread>(poster_, ownVersion_, DefaultUpdateCheckConfig());
}

void CMainDlg::ShowUpdateDialog(bool runCheck, const VersionTriple& latest) {
    // runCheck is true from the menu, where the dialog runs its own check. From the start-up
    // message it is false, and the version the thread found is passed in.
    CUpdateDlg update(this, ownVersion_, runCheck, latest, DefaultUpdateCheckConfig());
    update.ShowModal();
}

void CMainDlg::CreatePanels() {
    const ShellSettings& shell = ProcessShellSettings();
    // The record panel is told whether a sound server exists.
    record_ = new CRecordOptionsDlg(this, ProcessRecordSettings(), soundServer_ != nullptr);
    output_ = new COutputOptionsDlg(this, places_.documentsFolder);
    output_->SetProfileIndex(shell.profileIndex);
    // The loaded "Output" value is not restored: every run starts on the
    // panel's default folder, and the folder current at exit is saved.
    output_->SetSize(wxSize(kOutputPanelWidth, output_->GetBestSize().y));
    browser_ = new CFileBrowserDlg(this, shell.lastPath, places_.mounts);
}

// Every item except the language items goes through WxMenuIdFromCommand. Language items use the
// table's command ids directly.
void CMainDlg::BuildMenu() {
    menu_ = new wxMenu;
    menu_->Append(WxMenuIdFromCommand(kAboutCommand), "About");
    menu_->Append(WxMenuIdFromCommand(kHelpCommand), "Help");
    menu_->Append(WxMenuIdFromCommand(kHomeCommand), "Home");
    menu_->AppendSeparator();
    menu_->Append(WxMenuIdFromCommand(kOutputFolderCommand), "Open the Output Folder...");
    languageMenu_ = new wxMenu;
    // Auto comes first; BuildLanguageMenu appends one item per pack after the separator.
    languageMenu_->AppendCheckItem(LanguageTable::kFirstCommandId, "Auto");
    languageMenu_->AppendSeparator();
    menu_->AppendSubMenu(languageMenu_, "Language");
    menu_->AppendSeparator();
    menu_->Append(WxMenuIdFromCommand(kCheckVersionCommand), "Check for New Version");
    menu_->Append(WxMenuIdFromCommand(kSoundDeviceCommand), "SetSoundDevice");
}

void CMainDlg::BuildLanguageMenu() {
    // Entry 0 gets the pack the lookup gives for the system language; the installed packs follow.
    languages_.Build(LookupLanguagePack(SystemDefaultLangId()), FindLanguagePacks());
    // Auto's item already exists, so this starts at 1. Three packs add items 9901 to 9903.
    for (int i = 1; i < languages_.Count(); ++i) {
        const int id = LanguageTable::kFirstCommandId + i;
        languageMenu_->AppendCheckItem(id, wxString::FromUTF8(languages_.EntryOf(id)->shownName));
    }
    // This uses the current choice. SelectLanguage, run right after in OnInit, clears and sets the
    // marks again from the stored id.
    const int checked = languages_.CheckedIdFor(GetLanguageChoice());
    if (checked != 0) {
        languageMenu_->Check(checked, true);
    }
}

void CMainDlg::LayoutPanels() {
    const wxBitmap& background = skin_.Background(false);
    const wxSize client =
        background.IsOk() ? background.GetSize() : wxSize(kFullWidth, kFullHeight);
    SetClientSize(client);
    // Without placeholder 1000, only the client size is set.
    if (placeholder1000_ == nullptr) {
        return;
    }
    const wxSize outputSize = output_->GetSize();
    // Panels sit 14 pixels from the right edge: a client width of 800 and a panel width of 280
    // give left = 506.
    const int left = client.x - outputSize.x - 14;
    output_->SetSize(left, 50, outputSize.x, outputSize.y);
    const int recordTop = 50 + outputSize.y + 5;
    // The record panel fills down to 14 pixels above the bottom. std::max keeps the height from
    // going negative on a small background.
    record_->SetSize(left, recordTop, outputSize.x, std::max(0, client.y - 14 - recordTop));
    const int base = placeholder1038_->GetSize().y;
    // The browser spans from x 18 to 16 pixels left of the panels. With left = 506, its width is
    // 472.
    browser_->SetSize(18, 65, left - 16 - 18, base + 20);
    view_ = ViewRectangle{19, base + 93, client.x - 311, client.y - 75};
    // Each layout replaces the logo player with one built for the new view rectangle.
    logo_ = std::make_unique<LogoPlayer>(places_.moduleFolder, view_);
}

void CMainDlg::ApplyCompactMode() {
    const bool compact = compactMode_ != 0;
    record_->Show(!compact);
    output_->Show(!compact);
    const wxBitmap& background = skin_.Background(compact);
    // Without a background picture, the compact window falls back to 650 pixels wide.
    const wxSize size =
        background.IsOk() ? background.GetSize() : wxSize(compact ? 650 : kFullWidth, kFullHeight);
    SetClientSize(size);
    if (wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetDefaultRenderer()) {
        wxGraphicsPath shape = renderer->CreatePath();
        // A rounded rectangle one pixel larger than the client area, with radius 4, becomes the
        // window's shape. This only happens when a graphics renderer exists.
        shape.AddRoundedRectangle(0, 0, size.x + 1, size.y + 1, 4);
        SetShape(shape);
    }
    Refresh();
}

void CMainDlg::SetCompactMode(bool compact) {
    compactMode_ = compact ? 1 : 0;
    // Before OnInit, only the value is kept; OnInit applies it.
    if (initialised_) {
        ApplyCompactMode();
        ApplyLanguageTexts();
    }
}

// ---------------------------------------------------------------------------
// Language and menu

void CMainDlg::SelectLanguage(int commandId) {
    // A stored id beyond the table (packs removed since) falls back to Auto.
    if (commandId < LanguageTable::kFirstCommandId || commandId > kLastLanguageCommand) {
        // A stored 9950 with three packs passes this check. EntryOf then gives null, so no item is
        // checked and the built-in texts are used.
        commandId = LanguageTable::kFirstCommandId;
    }
    languageCommandId_ = commandId;
    // This sets the text lookup's choice before any of the texts below are reapplied.
    SetLanguageChoice(languages_.ChoiceFor(commandId));
    if (languageMenu_ != nullptr) {
        // All used items are unchecked first, so at most one carries the mark.
        for (int i = 0; i < languages_.Count(); ++i) {
            languageMenu_->Check(LanguageTable::kFirstCommandId + i, false);
        }
        if (languages_.EntryOf(commandId) != nullptr) {
            languageMenu_->Check(commandId, true);
        }
    }
    // The menu, title, browser column titles, child windows, tooltip and painted texts are all
    // redone for the new language.
    TranslateMenu(menu_);
    SetTitle(kTitle);
    if (browser_ != nullptr) {
        browser_->ApplyColumnTitles();
    }
    ApplyLanguageToDescendants(this);
    ApplyLanguageTexts();
    Refresh();
}

void CMainDlg::ApplyLanguageTexts() {
    // The tooltip of the compact toggle exists only once the language has
    // been applied while the window was compact.
    if (IsCompact()) {
        // Once set, this flag stays set, so the Toggle tooltip remains available after a switch
        // back to full mode.
        toggleToolRegistered_ = true;
    }
    // This reapplies the tooltip of the element last hovered, now in the new language.
    UpdateToolTip(toolTipElement_);
}

void CMainDlg::RunMenuCommand(int commandId) {
    switch (commandId) {
        case kAboutCommand:
            ShowAbout();
            return;
        case kHelpCommand:
            launcher_->OpenDocument(places_.moduleFolder + "/" + kHelpFileName);
            return;
        case kHomeCommand:
            launcher_->OpenWebPage(kHomePage);
            return;
        case kOutputFolderCommand:
            // With no output panel, the launcher gets an empty path.
            launcher_->OpenFolder(output_ != nullptr ? output_->OutputFolder() : std::string());
            return;
        case kSoundDeviceCommand:
            launcher_->OpenSoundSettings();
            return;
        case kCheckVersionCommand:
            ShowUpdateDialog(true, VersionTriple{});
            return;
        default:
            break;
    }
    // Ids up to 10020 reach SelectLanguage. That method sends any id above 9963, such as 10000, to
    // Auto.
    if (commandId >= LanguageTable::kFirstCommandId &&
        commandId <= LanguageTable::kLastMenuCommandId) {
        SelectLanguage(commandId);
    }
}

void CMainDlg::OnMenu(wxCommandEvent& event) {
    // The wx item id is mapped back to the command number that RunMenuCommand switches on.
    RunMenuCommand(CommandFromWxMenuId(event.GetId()));
}

void CMainDlg::OpenPopupMenu() {
    // Its top-left corner at the Menu button's bottom-right corner.
    PopupMenu(menu_, g::kMenuButton.GetBottomRight() + wxPoint(1, 1));
}

void CMainDlg::ShowAbout() {
    CAboutDlg about(this);
    about.ShowModal();
}

// ---------------------------------------------------------------------------
// The movie and the session

bool CMainDlg::IsPlaying() const {
    return session_->IsPlaying();
}

bool CMainDlg::IsRecording() const {
    return session_->IsRecording();
}

bool CMainDlg::IsLogoShown() const {
    return logo_ != nullptr && logo_->IsShown();
}

void CMainDlg::SetMovieInfo(int frames, int fps, int width, int height) {
    // The stage size is kept for the next StartPlayback, and the frame rate goes to the atomic the
    // session's callback reads.
    stageWidth_ = width;
    stageHeight_ = height;
    movieFrameRate_.store(fps);
    // Frames, fps and size fill the three info lines. An empty frame text hides the whole block in
    // InfoLines.
    infoTexts_[0] = wxString::Format("%d", frames);
    infoTexts_[1] = wxString::Format("%d", fps);
    infoTexts_[2] = wxString::Format("%d x %d", width, height);
}

void CMainDlg::ClearMovieInfo() {
    for (wxString& text : infoTexts_) {
        text.clear();
    }
}

void CMainDlg::TakeSelection() {
    if (browser_ == nullptr) {
        return;
    }
    // Callers treat an empty name_ afterwards as no selection.
    browser_->GetFolderAndName(folder_, name_);
    // The player opens folder + name + ".swf"; a file whose extension is
    // written otherwise ("movie.SWF") is played through a link of that name
    // in the working folder, which is emptied at exit.
    const std::string onDisk = browser_->SelectedFilePath();
    if (!onDisk.empty() && onDisk != folder_ + name_ + ".swf") {
        const std::string link = places_.workingFolder + name_ + ".swf";
        // The error_code overloads report failures instead of throwing. Removing first matters
        // because create_symlink fails when the link already exists.
        std::error_code error;
        std::filesystem::remove(link, error);
        std::filesystem::create_symlink(onDisk, link, error);
        // If the link could not be made, folder_ stays the real folder.
        if (!error) {
            folder_ = places_.workingFolder;
        }
    }
    StageSize size;
    browser_->GetStageSize(size);
    SetMovieInfo(browser_->GetFrameCount(), browser_->GetFrameRate(), size.width, size.height);
    RefreshInfoBlock();
}

void CMainDlg::StartPlayback() {
    MovieToPlay movie;
    movie.folder = folder_;
    movie.name = name_;
    movie.stageWidth = stageWidth_;
    movie.stageHeight = stageHeight_;
    movie.view = view_;
    // The last picture of an earlier playback is not this movie's.
    movieBitmap_ = wxBitmap();
    PublishedFrame earlier;
    // This keeps the serial of any frame still published, or 0, so that OnViewTick, which passes
    // frameSerial_ to CopyLatestFrame, can tell that old frame apart from new ones.
    frameSerial_ = session_->CopyLatestFrame(earlier) ? earlier.serial : 0;
    session_->StartPlayback(movie);
    // Play's tooltip text depends on IsPlaying, so it is refreshed.
    UpdateToolTip(toolTipElement_);
}

void CMainDlg::StartRecording() {
    session_->StartRecording();
    // The indicator starts visible and then flips every 500 ms in OnTimer.
    blinkOn_ = true;
    blinkTimer_.Start(kBlinkMs);
    UpdateToolTip(toolTipElement_);
    RefreshRect(g::kRecordIndicator);
}

void CMainDlg::StopRecording() {
    session_->StopRecording();
    blinkTimer_.Stop();
    UpdateToolTip(toolTipElement_);
    RefreshRect(g::kRecordIndicator);
}

void CMainDlg::FinishRecording() {
    if (session_->PairWriteFailed()) {
        return;  // the session has said so; a partial picture file is not converted
    }
    // The output options are read once, at the moment the recording ends.
    conversionParams_ = output_->GetConversionParams();
    // The progress window gets the session's temporary base path, the output folder, the movie's
    // name and the recorded length in milliseconds.
    CConvertProgressDlg progress(conversionParams_, session_->TempBasePath(),
                                 conversionParams_.outputFolder, name_,
                                 session_->RecordedMilliseconds(), nullptr);
    // The stop did not wait for the sound capture: the conversion's worker
    // does, while this window and the progress window stay responsive.
    RecordingSession* session = session_.get();
    progress.SetInputsWait([session] { session->WaitSoundFinished(-1); });
    progress.ShowModal();
    // The output path and outcome of this conversion are kept for later use.
    lastOutputPath_ = progress.OutputPath();
    lastOutcome_ = progress.Outcome();
}

void CMainDlg::ShowLogoMovie(bool show) {
    if (logo_ == nullptr) {
        return;
    }
    logo_->ShowLogoMovie(show);
    if (!show) {
        // The cleared bitmap forces OnViewTick to draw the logo afresh when it is next shown.
        logoBitmap_ = wxBitmap();
    }
    // The clock is reset so the first AdvanceMs after showing does not get all the time the logo
    // spent hidden.
    logoLastTickMs_ = NowMs();
    RefreshRect(wxRect(view_.left, view_.top, view_.Width(), view_.Height()));
}

void CMainDlg::OnDropFiles(const std::vector<std::string>& paths) {
    if (IsPlaying()) {
        MarlinMessageBox("Stop playing first, please.");
        return;
    }
    // Only the first dropped path is used.
    if (paths.empty() || closing_) {
        return;
    }
    const std::filesystem::path path(paths.front());
    // Case-sensitive: "movie.SWF" is refused as well.
    if (path.extension().string() != ".swf") {
        MarlinMessageBox("Invalid file type.");
        return;
    }
    folder_ = path.parent_path().string();
    // A trailing separator keeps folder_ + name_ + ".swf" a full path: "/a/b/m.swf" gives folder
    // "/a/b/" and name "m".
    if (folder_.empty() || folder_.back() != '/') {
        folder_ += '/';
    }
    name_ = path.stem().string();
    const SwfHeaderInfo info = GetSwfInfo(path.string());
    SetMovieInfo(info.frames, info.fps, info.size.width, info.size.height);
    // A drop replaces any browser selection waiting for a restart.
    selectionPending_ = false;
    ShowLogoMovie(false);
    StartPlayback();
    SetToolbarEnabled(true);
    RefreshToolbar();
    RefreshInfoBlock();
}

void CMainDlg::OnPlayToggle() {
    if (closing_) {
        return;
    }
    if (!IsPlaying()) {
        TakeSelection();
        if (name_.empty()) {
            return;
        }
        selectionPending_ = false;
        ShowLogoMovie(false);
        StartPlayback();
        SetToolbarEnabled(true);
        movieLabel_->SetLabel(wxString::FromUTF8(name_ + ".swf"));
        RefreshToolbar();
        return;
    }
    // Stopping playback while recording converts the recording first.
    if (IsRecording()) {
        StopRecording();
        FinishRecording();
    }
    // Clearing playing before the release makes OnPlaybackReleased take its stop branch rather
    // than restart.
    session_->SetPlaying(false);
    session_->BeginRelease();
}

void CMainDlg::OnRecordToggle() {
    if (closing_ || !IsPlaying()) {
        return;  // the button is disabled while nothing plays
    }
    if (!IsRecording()) {
        StartRecording();
        // RecordFromStart stays disabled until a release calls SetToolbarEnabled(true) again.
        SetState(SkinElement::RecordFromStart, PictureState::Disabled);
    } else {
        StopRecording();
        FinishRecording();
    }
    RefreshRect(ElementRect(SkinElement::Record));
    RefreshRect(ElementRect(SkinElement::RecordFromStart));
}

void CMainDlg::OnRecordFromBeginning() {
    if (closing_ || IsRecording() || !IsPlaying()) {
        return;
    }
    // OnPlaybackReleased reads this flag and starts recording on the restarted movie.
    recordFromStart_ = true;
    session_->BeginRelease();  // playing stays set: the preview restarts
}

void CMainDlg::OnOpenSelection() {
    if (closing_ || IsRecording()) {
        return;
    }
    if (IsPlaying()) {
        selectionPending_ = true;
        session_->BeginRelease();  // the restart takes the new selection
        return;
    }
    TakeSelection();
    if (name_.empty()) {
        return;
    }
    ShowLogoMovie(false);
    StartPlayback();
    SetToolbarEnabled(true);
    RefreshToolbar();
}

void CMainDlg::OnPlaybackReleased() {
    if (closing_) {
        // After a close request, the release ends the window instead of restarting anything.
        EndWindow();
        return;
    }
    // Playing still set means a restart was asked for, by a new selection or RecordFromStart;
    // otherwise playback was stopped.
    if (IsPlaying()) {
        // A restart: the browser's new selection after a double click,
        // otherwise the same movie again (it may have been dropped).
        if (selectionPending_) {
            selectionPending_ = false;
            TakeSelection();
        }
        StartPlayback();
        SetToolbarEnabled(true);
        movieLabel_->SetLabel(wxString::FromUTF8(name_ + ".swf"));
        if (recordFromStart_) {
            StartRecording();
            SetState(SkinElement::RecordFromStart, PictureState::Disabled);
            recordFromStart_ = false;
        }
    } else {
        recordFromStart_ = false;
        // After a stop, any restart request is dropped, the view goes back to the logo, and the
        // info block is cleared.
        selectionPending_ = false;
        movieBitmap_ = wxBitmap();
        ShowLogoMovie(true);
        SetToolbarEnabled(false);
        UpdateToolTip(toolTipElement_);
        ClearMovieInfo();
        RefreshInfoBlock();
    }
    RefreshToolbar();
}

void CMainDlg::StoreSettings() {
    ShellSettings& shell = ProcessShellSettings();
    if (browser_ != nullptr) {
        // These are the values the application later collects and saves through its settings
        // store.
        shell.lastPath = browser_->CurrentFolder();
    }
    if (output_ != nullptr) {
        shell.profileIndex = output_->ProfileIndex();
        shell.outputFolder = output_->OutputFolder();
    }
    shell.languageCommandId = languageCommandId_;
    shell.compactMode = compactMode_;
}

void CMainDlg::EndWindow() {
    // A second release after the window has ended does nothing.
    if (ended_) {
        return;
    }
    ended_ = true;
    viewTimer_.Stop();
    blinkTimer_.Stop();
    logoTimer_.Stop();
    // A recording still open is closed, not converted, so that its files are
    // done with before the working folder is emptied.
    if (IsRecording()) {
        // Only StopRecording runs here, not FinishRecording, so no conversion starts.
        StopRecording();
    }
    StoreSettings();
    // The main window normally runs modally from the application's OnRun, which goes on once
    // EndModal returns.
    if (IsModal()) {
        EndModal(wxID_CLOSE);
    } else {
        Hide();
    }
}

void CMainDlg::OnClose(wxCloseEvent& event) {
    if (closing_) {
        // While the release is still pending, further close requests are refused where wx allows
        // it.
        if (event.CanVeto()) {
            event.Veto();
        }
        return;
    }
    // A recording that is open is neither finished nor converted.
    logo_.reset();
    logoBitmap_ = wxBitmap();
    closing_ = true;
    // The window ends only in OnPlaybackReleased, once the session has released.
    session_->BeginRelease();
}

void CMainDlg::OnMessage(MarlinMessageEvent& event) {
    switch (event.Message()) {
        case WM_OPEN_SELECTED_SWF:
            OnOpenSelection();
            break;
        case WM_PLAYBACK_RELEASED:
            OnPlaybackReleased();
            break;
        case WM_UPDATE_AVAILABLE:
            // The start-up check found a newer version. WM_UPDATE_CURRENT and
            // WM_UPDATE_FAILED say nothing to the user.
            if (!closing_) {
                // The newer version arrives packed in the message's two parameters.
                ShowUpdateDialog(false, UnpackVersion(event.WParam(), event.LParam()));
            }
            break;
        default:
            event.Skip();
    }
}

void CMainDlg::OnTimer(wxTimerEvent& event) {
    switch (event.GetId()) {
        case kBlinkTimerId:
            if (!IsRecording()) {
                // The play thread ended the recording by itself (a write failed).
                blinkTimer_.Stop();
                UpdateToolTip(toolTipElement_);
            }
            blinkOn_ = !blinkOn_;
            RefreshRect(g::kRecordIndicator);
            break;
        case kViewTimerId:
            OnViewTick();
            break;
        // Any other timer id lands here; in this window that is the one-shot logo timer.
        default:
            logoTimer_.Stop();
            if (!closing_) {
                ShowLogoMovie(true);
            }
            break;
    }
}

void CMainDlg::OnViewTick() {
    if (IsPlaying()) {
        // The bitmap and its rectangle are replaced only when the session hands over a frame.
        if (session_->CopyLatestFrame(frame_, frameSerial_)) {
            frameSerial_ = frame_.serial;
            movieBitmap_ = DibToBitmap(frame_.bits, frame_.rect.width, frame_.rect.height);
            movieRect_ = frame_.rect;
            RefreshRect(wxRect(movieRect_.x, movieRect_.y, movieRect_.width, movieRect_.height));
        }
        // While a movie plays, the logo is never advanced.
        return;
    }
    if (!IsLogoShown() || logo_->Player() == nullptr) {
        return;
    }
    const std::int64_t now = NowMs();
    // The logo advances by the real time since the last tick, normally about 40 ms.
    const int stepped = logo_->Player()->AdvanceMs(static_cast<double>(now - logoLastTickMs_));
    logoLastTickMs_ = now;
    // Nothing is redrawn when no step happened and a picture already exists.
    if (stepped == 0 && logoBitmap_.IsOk()) {
        return;
    }
    const PlayerRect rect = logo_->Rect();
    // The buffer is sized for 32-bit rows, so DibToBitmap reads it as 4 bytes per pixel.
    logoBits_.resize(static_cast<std::size_t>(swf::DibStride(rect.width, 32)) * rect.height);
    if (logo_->Player()->DrawInto(logoBits_.data(), rect.width, rect.height, 32)) {
        logoBitmap_ = DibToBitmap(logoBits_, rect.width, rect.height);
        RefreshRect(wxRect(rect.x, rect.y, rect.width, rect.height));
    }
}

// ---------------------------------------------------------------------------
// Skinned controls

wxPoint CMainDlg::CaptionOrigin() const {
    return IsCompact() ? g::kCompactCaptionOrigin : g::kFullCaptionOrigin;
}

wxRect CMainDlg::ElementRect(SkinElement element) const {
    // Toolbar button rectangles are stored relative to the toolbar area and shifted by its
    // position.
    const wxPoint toolbar = g::kToolbarArea.GetPosition();
    switch (element) {
        case SkinElement::Minimize:
            return Shifted(g::kMinimizeInGroup, CaptionOrigin());
        case SkinElement::Close:
            return Shifted(g::kCloseInGroup, CaptionOrigin());
        case SkinElement::Toggle:
            return IsCompact() ? g::kCompactToggle : g::kFullToggle;
        case SkinElement::Play:
            return Shifted(g::kPlayInToolbar, toolbar);
        case SkinElement::Record:
            return Shifted(g::kRecordInToolbar, toolbar);
        case SkinElement::RecordFromStart:
            return Shifted(g::kRecordFromStartInToolbar, toolbar);
        case SkinElement::Menu:
            return g::kMenuButton;
        case SkinElement::None:
        default:
            return {};
    }
}

PictureState CMainDlg::StateOf(SkinElement element) const {
    // None has no slot in states_ and always reads as Normal.
    return element == SkinElement::None ? PictureState::Normal : states_[Index(element)];
}

SkinElement CMainDlg::ElementAt(const wxPoint& point) const {
    for (SkinElement e : kElements) {
        if (ElementRect(e).Contains(point)) {
            return e;
        }
    }
    return SkinElement::None;
}

bool CMainDlg::IsAreaForDrag(const wxPoint& point) const {
    const wxRect captionGroup(CaptionOrigin(), g::kCaptionGroupSize);
    // Everything outside the caption group, toolbar, Menu button and Toggle counts as drag area.
    // OnLeftDown handles presses on the playing movie before it checks this.
    return !captionGroup.Contains(point) && !g::kToolbarArea.Contains(point) &&
           !g::kMenuButton.Contains(point) && !ElementRect(SkinElement::Toggle).Contains(point);
}

void CMainDlg::SetState(SkinElement element, PictureState state) {
    // An unchanged state causes no repaint.
    if (element == SkinElement::None || states_[Index(element)] == state) {
        return;
    }
    states_[Index(element)] = state;
    RefreshRect(ElementRect(element));
}

void CMainDlg::SetToolbarEnabled(bool enabled) {
    const PictureState state = enabled ? PictureState::Normal : PictureState::Disabled;
    // States are written directly and the toolbar is repainted once; Play's state is left alone.
    states_[Index(SkinElement::Record)] = state;
    states_[Index(SkinElement::RecordFromStart)] = state;
    RefreshToolbar();
}

bool CMainDlg::ForwardPointer(const wxPoint& point, MovieInput::Kind kind) {
    const wxRect picture(movieRect_.x, movieRect_.y, movieRect_.width, movieRect_.height);
    const bool inside = picture.Contains(point);
    // Once on the movie, the pointer's way off it is told too (the movie's
    // buttons roll out).
    const bool follows =
        moviePressed_ || inside || (kind == MovieInput::Kind::PointerMove && pointerOnMovie_);
    if (!IsPlaying() || !movieBitmap_.IsOk() || !follows ||
        (kind == MovieInput::Kind::PointerDown && !inside)) {
        return false;
    }
    pointerOnMovie_ = inside;
    MovieInput input;
    input.kind = kind;
    // Coordinates become relative to the picture: point (150, 120) with the picture at (100, 100)
    // is sent as (50, 20).
    input.x = point.x - movieRect_.x;
    input.y = point.y - movieRect_.y;
    session_->PostInput(input);
    return true;
}

void CMainDlg::OnCharHook(wxKeyEvent& event) {
    // Keys go to the movie while the pointer rests on it; the window gets
    // no key releases here, so a key is pressed and released at once.
    const int code = MovieKeyCode(event.GetKeyCode());
    const wxPoint pointer = ScreenToClient(wxGetMousePosition());
    const wxRect picture(movieRect_.x, movieRect_.y, movieRect_.width, movieRect_.height);
    if (code == 0 || !IsPlaying() || !movieBitmap_.IsOk() || !picture.Contains(pointer)) {
        // Keys that have no movie code, or that arrive while the pointer is off the picture, go on
        // to the normal key handling.
        event.Skip();
        return;
    }
    const wxChar typed = event.GetUnicodeKey();
    MovieInput input;
    input.keyCode = code;
    // Only characters below 0x7F are passed as ascii; anything else is sent as 0.
    input.ascii = typed != WXK_NONE && typed < 0x7F ? static_cast<int>(typed) : 0;
    // GetUnicodeKey gives letters in upper case, so without Shift 'A' is sent as 'a'.
    if (input.ascii >= 'A' && input.ascii <= 'Z' && !event.ShiftDown()) {
        input.ascii += 'a' - 'A';
    }
    input.kind = MovieInput::Kind::KeyDown;
    session_->PostInput(input);
    input.kind = MovieInput::Kind::KeyUp;
    session_->PostInput(input);
}

void CMainDlg::OnMouseMove(wxMouseEvent& event) {
    if (dragging_) {
        // The window keeps the offset between the pointer and its corner measured at the press.
        Move(ClientToScreen(event.GetPosition()) - dragOffset_);
        return;
    }
    ForwardPointer(event.GetPosition(), MovieInput::Kind::PointerMove);
    const SkinElement under = ElementAt(event.GetPosition());
    for (SkinElement e : kElements) {
        // Disabled buttons keep their picture while the pointer passes over them.
        if (states_[Index(e)] == PictureState::Disabled) {
            continue;
        }
        SetState(e, e == under ? PictureState::Hover : PictureState::Normal);
    }
    UpdateToolTip(under);
}

void CMainDlg::OnMouseLeave(wxMouseEvent&) {
    if (dragging_) {
        return;
    }
    if (!moviePressed_ && pointerOnMovie_) {
        // Left the window from the movie: far off its picture.
        ForwardPointer(wxPoint(movieRect_.x - 10000, movieRect_.y - 10000),
                       MovieInput::Kind::PointerMove);
    }
    for (SkinElement e : kElements) {
        if (states_[Index(e)] != PictureState::Disabled) {
            SetState(e, PictureState::Normal);
        }
    }
    UpdateToolTip(SkinElement::None);
}

void CMainDlg::OnLeftDown(wxMouseEvent& event) {
    const wxPoint point = event.GetPosition();
    // A press on the playing movie takes precedence over buttons and dragging.
    if (ForwardPointer(point, MovieInput::Kind::PointerDown)) {
        // The movie follows the pointer until the release, wherever it goes.
        moviePressed_ = true;
        if (!HasCapture()) {
            CaptureMouse();
        }
        return;
    }
    const SkinElement under = ElementAt(point);
    // Disabled buttons show no pressed picture.
    if (under != SkinElement::None && states_[Index(under)] != PictureState::Disabled) {
        SetState(under, PictureState::Pressed);
    }
    if (IsAreaForDrag(point)) {
        // As a press on a caption would: the window follows the pointer.
        dragging_ = true;
        // The offset is the pointer's screen position minus the window's position, so the window
        // follows the pointer without jumping.
        dragOffset_ = ClientToScreen(point) - GetPosition();
        if (!HasCapture()) {
            CaptureMouse();
        }
    }
}

void CMainDlg::OnLeftUp(wxMouseEvent& event) {
    if (moviePressed_) {
        ForwardPointer(event.GetPosition(), MovieInput::Kind::PointerUp);
        moviePressed_ = false;
        if (HasCapture()) {
            ReleaseMouse();
        }
        return;
    }
    if (dragging_) {
        dragging_ = false;
        if (HasCapture()) {
            ReleaseMouse();
        }
        return;
    }
    const SkinElement under = ElementAt(event.GetPosition());
    // The action follows the element under the release point, whatever element was pressed.
    if (under == SkinElement::None || states_[Index(under)] == PictureState::Disabled) {
        return;
    }
    SetState(under, PictureState::Hover);
    ActOnRelease(under);
}

void CMainDlg::OnCaptureLost(wxMouseCaptureLostEvent&) {
    dragging_ = false;
    // Losing capture ends a drag. During a movie press, it sends the movie a release at the
    // pointer's current position.
    if (moviePressed_) {
        ForwardPointer(ScreenToClient(wxGetMousePosition()), MovieInput::Kind::PointerUp);
        moviePressed_ = false;
    }
}

void CMainDlg::OnLeftDoubleClick(wxMouseEvent& event) {
    if (g::kIconPicture.Contains(event.GetPosition())) {
        Close();
    }
}

void CMainDlg::ActOnRelease(SkinElement element) {
    switch (element) {
        case SkinElement::Close:
            // Posted, as the release handler must finish first.
            CallAfter([this] { Close(); });
            break;
        case SkinElement::Minimize:
            // While minimised, Render draws only the background and the centred icon.
            Iconize(true);
            break;
        case SkinElement::Play:
            OnPlayToggle();
            break;
        case SkinElement::Record:
            OnRecordToggle();
            break;
        case SkinElement::RecordFromStart:
            OnRecordFromBeginning();
            break;
        case SkinElement::Menu:
            OpenPopupMenu();
            break;
        case SkinElement::Toggle:
            SetCompactMode(!IsCompact());
            break;
        case SkinElement::None:
            break;
    }
}

wxString CMainDlg::ToolTipTextOf(SkinElement element) const {
    switch (element) {
        case SkinElement::Minimize:
            return Lang(kMinimizeTip);
        case SkinElement::Close:
            return Lang(kCloseTip);
        case SkinElement::Play:
            return Lang(IsPlaying() ? kStopPlayingTip : kPlayTip);
        case SkinElement::Record:
            return Lang(IsRecording() ? kStopRecordingTip : kRecordTip);
        case SkinElement::RecordFromStart:
            return Lang(kRecordFromStartTip);
        case SkinElement::Menu:
            return Lang(kMenuTip);
        case SkinElement::Toggle:
            // The Toggle tip appears only in compact mode, and only once ApplyLanguageTexts has
            // run while compact.
            return IsCompact() && toggleToolRegistered_ ? Lang(kOpenOptionTip) : wxString();
        case SkinElement::None:
        default:
            return {};
    }
}

void CMainDlg::UpdateToolTip(SkinElement element) {
    toolTipElement_ = element;
    const wxString text = ToolTipTextOf(element);
    if (text.empty()) {
        // An empty text removes the tooltip instead of showing an empty one.
        if (GetToolTip() != nullptr) {
            UnsetToolTip();
        }
    } else if (GetToolTipText() != text) {
        SetToolTip(text);
    }
}

void CMainDlg::RefreshToolbar() {
    RefreshRect(g::kToolbarArea);
}

void CMainDlg::RefreshInfoBlock() {
    RefreshRect(g::kInfoBlock);
}

// ---------------------------------------------------------------------------
// Painting

std::vector<wxString> CMainDlg::InfoLines() const {
    // The block stays empty unless a movie plays and its info has been filled in.
    if (!IsPlaying() || infoTexts_[0].empty()) {
        return {};
    }
    const int labels[3] = {kFrameLabel, kFpsLabel, kSizeLabel};
    std::vector<wxString> lines;
    for (int i = 0; i < 3; ++i) {
        lines.push_back(
            wxString::Format("%s: %s", Lang(labels[i]), infoTexts_[static_cast<std::size_t>(i)]));
    }
    return lines;
}

void CMainDlg::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
    NoteStartEvent("window-painted");
    // The logo event is noted only on paints that had a logo picture to draw.
    if (IsLogoShown() && logoBitmap_.IsOk()) {
        NoteStartEvent("logo-painted");
    }
}

void CMainDlg::Render(wxDC& dc) {
    const bool compact = IsCompact();
    const wxBitmap& background = skin_.Background(compact);
    if (background.IsOk()) {
        dc.DrawBitmap(background, 0, 0, false);
    }
    // A minimised window draws only the background and the icon, centred in the client area.
    if (IsIconized()) {
        if (skin_.Icon().IsOk()) {
            const wxSize client = GetClientSize();
            dc.DrawIcon(skin_.Icon(), (client.x - skin_.Icon().GetWidth()) / 2,
                        (client.y - skin_.Icon().GetHeight()) / 2);
        }
        return;
    }

    // The view: the movie while one plays, otherwise the logo.
    if (IsPlaying() && movieBitmap_.IsOk()) {
        dc.DrawBitmap(movieBitmap_, movieRect_.x, movieRect_.y, false);
    } else if (IsLogoShown() && logoBitmap_.IsOk()) {
        const PlayerRect rect = logo_->Rect();
        dc.DrawBitmap(logoBitmap_, rect.x, rect.y, false);
    }

    for (SkinElement e : kElements) {
        bool alternate = false;
        if (e == SkinElement::Play) {
            // Play and Record use their alternate pictures while playing and recording
            // respectively.
            alternate = IsPlaying();
        } else if (e == SkinElement::Record) {
            alternate = IsRecording();
        }
        PictureState state = states_[Index(e)];
        // Only toolbar buttons have disabled pictures; other elements are drawn as Normal.
        if (!IsToolbarButton(e) && state == PictureState::Disabled) {
            state = PictureState::Normal;
        }
        const wxBitmap& picture = skin_.Picture(e, state, compact, alternate);
        if (picture.IsOk()) {
            // true draws the picture with its mask, so the background shows through.
            dc.DrawBitmap(picture, ElementRect(e).GetPosition(), true);
        }
    }
    if (skin_.IconPicture().IsOk()) {
        dc.DrawBitmap(skin_.IconPicture(), g::kIconPicture.GetPosition(), true);
    }
    if (IsRecording() && blinkOn_ && skin_.RecordIndicator().IsOk()) {
        dc.DrawBitmap(skin_.RecordIndicator(), g::kRecordIndicator.GetPosition(), true);
    }

    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxWHITE);
    const wxFont labelFont(wxFontInfo(wxSize(0, 15)).FaceName("Tahoma").Bold());
    dc.SetFont(labelFont);
    dc.DrawText(Lang(kFolderLabel), g::kFolderLabel);
    dc.DrawText(Lang(kFileLabel), g::kFileLabel);
    const wxString menuCaption = Lang(kMenuCaption);
    const wxSize menuExtent = dc.GetTextExtent(menuCaption);
    // The caption is centred in the Menu button: a button 80 wide and text 50 wide start it at x +
    // 15.
    dc.DrawText(menuCaption, g::kMenuButton.x + (g::kMenuButton.width - menuExtent.x) / 2,
                g::kMenuButton.y + 5);
    // The step comes from the bold 15-pixel label font, taken before the info lines switch to the
    // 13-pixel font.
    const int lineStep = dc.GetCharHeight() + 2;

    const std::vector<wxString> lines = InfoLines();
    if (!lines.empty()) {
        dc.SetFont(wxFont(wxFontInfo(wxSize(0, 13)).FaceName("Tahoma").Weight(500)));
        // Info lines are clipped to the info block, so long texts do not spill over the skin.
        dc.SetClippingRegion(g::kInfoBlock);
        int y = g::kInfoBlock.y;
        for (const wxString& line : lines) {
            dc.DrawText(line, g::kInfoBlock.x, y);
            y += lineStep;
        }
        dc.DestroyClippingRegion();
    }

    dc.SetFont(wxFont(wxFontInfo(wxSize(0, 15)).FaceName("Arial").Bold()));
    dc.DrawText(GetTitle(), g::kTitle);
}

}  // namespace marlin
