/*
 * Builds the update dialog in dialog units, fills its texts from the language pack and string
 * table, and switches between its states as the check's messages arrive. The constructor either
 * starts an UpdateCheckThread that posts through poster_ to this dialog, or shows the given latest
 * version at once. OnMessage then shows or hides the link, outcome and latest lines and marks the
 * dialog as answered.
 */
#include "i18n/update_dlg.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include "i18n/format_placeholders.h"
#include "i18n/link_label.h"
#include "i18n/translate_window.h"

namespace marlin {
namespace {

constexpr const char* kProductTitle = "Quillby Marlin Professional";

// String table ids.
constexpr int kCheckingTextId = 32777;
constexpr int kOwnVersionTextId = 32778;
constexpr int kNewerTextId = 32779;
constexpr int kLatestVersionTextId = 32780;
constexpr int kUpToDateTextId = 32781;
constexpr int kFailedTextId = 32782;
constexpr int kCaptionTextId = 32783;

// Link colours: normal, visited; hover is the system highlight colour.
const wxColour kLinkColour(100, 0, 0);
const wxColour kVisitedColour(20, 20, 255);

wxString Format(int id) {
    return wxString::FromUTF8(LoadLangFormat(id));
}

wxString WithTitle(int id) {
    // The format's placeholder takes the product title.
    return wxString::Format(Format(id), kProductTitle);
}

wxString WithVersion(int id, const VersionTriple& v) {
    // The format receives major, minor and build as three ints, in that order.
    return wxString::Format(Format(id), v.major, v.minor, v.build);
}

}  // namespace

CUpdateDlg::CUpdateDlg(wxWindow* parent, const VersionTriple& own, bool runCheck,
                       const VersionTriple& latest, const UpdateCheckConfig& config,
                       LinkDesktop* desktop)
    : wxDialog(parent, kTemplateId, "Check for Updates"),
      own_(own),
      latest_(latest),
      poster_(this) {
    // Only the OK button closes the dialog.
    SetEscapeId(wxID_NONE);
    SetAffirmativeId(wxID_NONE);
    // Controls exist before TranslateDialog runs, so the pack can reach them by id.
    CreateControls(wxString::FromUTF8(DownloadPageUrl(config.serverBase)), desktop);
    Bind(EVT_MARLIN_MESSAGE, &CUpdateDlg::OnMessage, this);

    TranslateDialog(this, kTemplateId);
    link_->SetLinkColours(kLinkColour, kVisitedColour, wxNullColour);

    // These string-table texts replace whatever the pack's dialog section set for the same
    // controls.
    SetText(prompt_, WithTitle(kCheckingTextId));
    SetText(ownLine_, WithVersion(kOwnVersionTextId, own_));
    // The outcome line starts with the newer-version text; only WM_UPDATE_CURRENT replaces it.
    SetText(outcomeLine_, Format(kNewerTextId));
    if (runCheck) {
        link_->Hide();
        outcomeLine_->Hide();
        latestLine_->Hide();
        // The check starts only once every control and the message handler exist.
        check_ = std::make_unique<UpdateCheckThread>(poster_, own_, config);
    } else {
        link_->Show();
        ShowLatest();
    }
    // Set last, so this caption overrides the pack's title key.
    SetTitle(WithTitle(kCaptionTextId));
}

CUpdateDlg::~CUpdateDlg() {
    // The thread is joined here, while every member and the poster still exist.
    check_.reset();
}

void CUpdateDlg::CreateControls(const wxString& downloadPage, LinkDesktop* desktop) {
    // Dialog units scale with the dialog font, so the layout follows the system font size.
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    // wxST_NO_AUTORESIZE keeps each line at its fixed size when longer translated text is set.
    prompt_ = new wxStaticText(this, kPromptId, "VERSION PROMPT", at(7, 7), size(246, 18),
                               wxST_NO_AUTORESIZE);
    ownLine_ = new wxStaticText(this, kOwnLineId, "Your Version is:", at(7, 28), size(246, 9),
                                wxST_NO_AUTORESIZE);
    latestLine_ = new wxStaticText(this, kLatestLineId, "Current version is:", at(7, 39),
                                   size(246, 9), wxST_NO_AUTORESIZE);
    outcomeLine_ = new wxStaticText(this, kOutcomeLineId, "A newer version is available.",
                                    at(7, 50), size(246, 18), wxST_NO_AUTORESIZE);
    link_ = new CLinkLabel(this, kLinkId, "URL", at(7, 70), size(190, 10), 0, wxString(), desktop);
    // The link shows and opens the download page, sized to its address.
    link_->SetLabel(downloadPage);
    link_->SetFitToText(true);
    link_->SetLinkTarget(downloadPage);
    auto* ok = new wxButton(this, kOkId, "OK", at(203, 80), size(50, 14));
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Shown modeless, the dialog hides instead of ending a modal loop.
        if (IsModal()) {
            EndModal(wxID_OK);
        } else {
            Hide();
        }
    });
    SetClientSize(size(260, 100));
}

void CUpdateDlg::SetText(wxStaticText* control, const wxString& text) {
    // SetLabelText shows "&" literally instead of as a mnemonic marker.
    control->SetLabelText(text);
}

void CUpdateDlg::ShowLatest() {
    SetText(latestLine_, WithVersion(kLatestVersionTextId, latest_));
    latestLine_->Show();
}

void CUpdateDlg::OnMessage(MarlinMessageEvent& event) {
    switch (event.Message()) {
        case WM_UPDATE_AVAILABLE:
            latest_ = UnpackVersion(event.WParam(), event.LParam());
            link_->Show();
            outcomeLine_->Show();
            ShowLatest();
            break;
        case WM_UPDATE_CURRENT:
            latest_ = UnpackVersion(event.WParam(), event.LParam());
            SetText(outcomeLine_, Format(kUpToDateTextId));
            // When up to date the link is hidden, while the outcome and latest lines show.
            link_->Hide();
            outcomeLine_->Show();
            ShowLatest();
            break;
        case WM_UPDATE_FAILED:
            // The other lines keep their state; only the prompt reports the failure.
            SetText(prompt_, WithTitle(kFailedTextId));
            break;
        default:
            // Other messages pass on and leave answered_ unchanged.
            event.Skip();
            return;
    }
    answered_ = true;
    // Lines were shown or hidden, so the layout is redone.
    Layout();
}

}  // namespace marlin
