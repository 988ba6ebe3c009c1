#pragma once
// The update dialog (template 144): the program's own version, and either
// the outcome of a check it runs itself (from the menu) or the newer version
// a start-up check found, with a link to the download page. States:
// checking (prompt only), newer available (link, outcome and latest
// version), up to date (outcome and latest version, no link), failed (the
// prompt says so). OK closes it in every state; Enter and Escape do not.
#include <wx/dialog.h>

#include <memory>

#include "i18n/update_check.h"
#include "i18n/version_triple.h"
#include "res/message_event.h"

class wxStaticText;

namespace marlin {

class CLinkLabel;
class LinkDesktop;

class CUpdateDlg : public wxDialog {
  public:
    static constexpr int kTemplateId = 144;
    static constexpr int kLinkId = 1000;
    static constexpr int kPromptId = 1001;
    static constexpr int kOwnLineId = 1005;
    static constexpr int kLatestLineId = 1006;
    static constexpr int kOutcomeLineId = 1007;
    static constexpr int kOkId = 1060;

    // With runCheck the dialog checks against `config`'s server itself;
    // otherwise it shows `latest` as the newer version. `desktop` opens the
    // link (the user's desktop when null).
    CUpdateDlg(wxWindow* parent, const VersionTriple& own, bool runCheck,
               const VersionTriple& latest = {},
               const UpdateCheckConfig& config = DefaultUpdateCheckConfig(),
               LinkDesktop* desktop = nullptr);
    ~CUpdateDlg() override;

    // True while the dialog waits for its own check's answer.
    bool IsChecking() const { return check_ != nullptr && !answered_; }
    const VersionTriple& Latest() const { return latest_; }
    CLinkLabel* Link() const { return link_; }

  private:
    void CreateControls(const wxString& downloadPage, LinkDesktop* desktop);
    void OnMessage(MarlinMessageEvent& event);
    void ShowLatest();
    void SetText(wxStaticText* control, const wxString& text);

    VersionTriple own_;
    VersionTriple latest_;
    bool answered_ = false;
    wxStaticText* prompt_ = nullptr;
    wxStaticText* ownLine_ = nullptr;
    wxStaticText* latestLine_ = nullptr;
    wxStaticText* outcomeLine_ = nullptr;
    CLinkLabel* link_ = nullptr;
    WxMessagePoster poster_;
    std::unique_ptr<UpdateCheckThread> check_;  // ends before the poster goes
};

}  // namespace marlin
