// The update dialog under Xvfb against a local HTTP server: its four states
// (checking, newer available, up to date, failed) and the start-up form,
// in English and in German, with the right controls shown and hidden; and
// the link label it uses: fitting to its text, hover and visited colours,
// the fallback to the web page handler and the error box.
#include "i18n/update_dlg.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "i18n/language_state.h"
#include "i18n/link_label.h"
#include "tests/app/temp_folder.h"
#include "tests/support/test_http_server.h"
#include "tests/support/wx_test_app.h"

namespace marlin {
namespace {

using namespace std::chrono_literals;
using test::TestHttpServer;

// The desktop's web browser is a script that notes the address it was asked
// to open: the XDG folders point into a scratch folder before wx (and the
// desktop libraries, which read them once) start.
class Environment : public ::testing::Environment {
  public:
    // Builds a scratch home holding a browser script, a desktop entry for it, and a mimeapps.list
    // that makes it the default for HTML, http and https. The desktop and BROWSER variables are
    // cleared so nothing else chooses the browser. GSETTINGS_BACKEND=memory keeps settings away
    // from the real system, and NO_AT_BRIDGE turns off the accessibility bridge.
    void SetUp() override {
        root_ = std::make_unique<test::TempFolder>();
        const std::filesystem::path apps = *root_ / "data" / "applications";
        std::filesystem::create_directories(apps);
        std::filesystem::create_directories(*root_ / "config");
        std::filesystem::create_directories(*root_ / "home");
        const std::filesystem::path browser = *root_ / "browser.sh";
        // The script appends its first argument, the address, as one line of OpenedLog on each
        // start.
        std::ofstream(browser) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << OpenedLog().string()
                               << "'\n";
        // owner_all lets the owner execute the script.
        std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
        std::ofstream(apps / "marlin-test-browser.desktop")
            << "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" << browser.string()
            << " %u\nMimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n";
        std::ofstream(*root_ / "config" / "mimeapps.list")
            << "[Default Applications]\ntext/html=marlin-test-browser.desktop\n"
               "x-scheme-handler/http=marlin-test-browser.desktop\n"
               "x-scheme-handler/https=marlin-test-browser.desktop\n";
        ::setenv("HOME", (*root_ / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (*root_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (*root_ / "data").c_str(), 1);
        ::unsetenv("XDG_CURRENT_DESKTOP");
        ::unsetenv("DESKTOP_SESSION");
        ::unsetenv("BROWSER");
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
        ::setenv("NO_AT_BRIDGE", "1", 1);
        ASSERT_TRUE(test::StartWxApp("update_dlg_test"));
        // One event loop is made active for the whole run, and PumpUntil dispatches events on it
        // between test steps.
        loop_ = new wxEventLoop;
        wxEventLoopBase::SetActive(loop_);
    }
    void TearDown() override {
        // The loop is deactivated before it is deleted and before the application stops. The
        // scratch folder the browser script writes into is removed last.
        wxEventLoopBase::SetActive(nullptr);
        delete loop_;
        test::StopWxApp();
        root_.reset();
    }
    static wxEventLoop* Loop() { return loop_; }
    // The addresses the test browser was started with, one a line.
    static std::filesystem::path OpenedLog() { return *root_ / "opened.log"; }

  private:
    static inline wxEventLoop* loop_ = nullptr;
    static inline std::unique_ptr<test::TempFolder> root_;
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

// Dispatches events until done returns true or the timeout passes, and reports whether done was
// reached. A predicate that never holds just lets events run for the whole timeout.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
    return test::PumpEventsUntil(Environment::Loop(), done, timeout);
}

// The folder with the shipped lang packs: MARLIN_MODULE_DIR when set, otherwise the working
// directory.
std::filesystem::path ModuleFolder() {
    const char* module = std::getenv("MARLIN_MODULE_DIR");
    return module != nullptr ? std::filesystem::path(module) : std::filesystem::current_path();
}

std::string VersionFile(int major, int minor, int build) {
    std::ostringstream text;
    text << "[Gerneral]\nmajor_version=" << major << "\nminor_version=" << minor
         << "\nbuild=" << build << "\n";
    return text.str();
}

// What the dialog shows: each line's text, or "-" when it is hidden.
struct Shown {
    std::string prompt, own, latest, outcome, link;
};

// Returns "(missing)" when no window has the id, "-" when the window exists but is hidden, and
// otherwise its label as UTF-8, so all three cases stay distinct in one string.
std::string TextOf(wxWindow* dialog, int id) {
    wxWindow* control = dialog->FindWindow(id);
    if (control == nullptr) {
        return "(missing)";
    }
    return control->IsShown() ? control->GetLabel().utf8_string() : "-";
}

Shown ShownBy(CUpdateDlg& dialog) {
    return {TextOf(&dialog, CUpdateDlg::kPromptId), TextOf(&dialog, CUpdateDlg::kOwnLineId),
            TextOf(&dialog, CUpdateDlg::kLatestLineId), TextOf(&dialog, CUpdateDlg::kOutcomeLineId),
            TextOf(&dialog, CUpdateDlg::kLinkId)};
}

void ExpectShown(const Shown& actual, const Shown& expected, const std::string& where) {
    EXPECT_EQ(actual.prompt, expected.prompt) << where;
    EXPECT_EQ(actual.own, expected.own) << where;
    EXPECT_EQ(actual.latest, expected.latest) << where;
    EXPECT_EQ(actual.outcome, expected.outcome) << where;
    EXPECT_EQ(actual.link, expected.link) << where;
}

// The texts the dialog should show in one language. own already contains version 2.1.5 with the
// dialog's spacing, and latest keeps a %s for the server's version.
struct Language {
    const char* pack;  // empty: the built-in texts
    const char* caption;
    const char* checking;
    const char* own;
    const char* newer;
    const char* latest;
    const char* upToDate;
    const char* failed;
};

const Language kEnglish = {
    "",
    "Check for Updates of Quillby Marlin Professional",
    "Checking if a newer version of Quillby Marlin Professional is available...",
    "Your version is:           2.1.5",
    "A newer version is available. Please go to the following link and download the newer "
    "version!",
    "Current version is:       %s",
    "You are running the latest version.",
    "Could not find out whether a newer version of Quillby Marlin Professional is available. "
    "Please check the Internet connection and try again later.",
};

const Language kGerman = {
    "lang_ger.ini",
    "Nach Updates f\xC3\xBCr Quillby Marlin Professional suchen",
    "Es wird gepr\xC3\xBC"
    "ft, ob eine neuere Version von Quillby Marlin Professional verf\xC3\xBC"
    "gbar ist...",
    "Ihre Version:         2.1.5",
    "Eine neuere Version ist verf\xC3\xBC"
    "gbar. Bitte laden Sie sie \xC3\xBC"
    "ber den folgenden Link herunter!",
    "Aktuelle Version:     %s",
    "Sie verwenden die neueste Version.",
    "Es konnte nicht gepr\xC3\xBC"
    "ft werden, ob eine neuere Version von Quillby Marlin Professional verf\xC3\xBC"
    "gbar ist. Bitte pr\xC3\xBC"
    "fen Sie die Internetverbindung und versuchen Sie es sp\xC3\xA4ter erneut.",
};

// Replaces the first %s, so "Current version is:       %s" with "2.1.6" gives that line ending in
// 2.1.6. The line needs a %s: with npos, replace throws std::out_of_range.
std::string Latest(const Language& language, const char* version) {
    std::string line = language.latest;
    return line.replace(line.find("%s"), 2, version);
}

// Runs each test once per Language. SetUp points the language lookup at the shipped packs and
// selects the parameter's pack; TearDown restores the earlier folder and choice.
class UpdateDlgTest : public ::testing::TestWithParam<Language> {
  protected:
    void SetUp() override {
        savedFolder_ = GetLanguageModuleFolder();
        savedChoice_ = GetLanguageChoice();
        SetLanguageModuleFolder(ModuleFolder());
        SetLanguageChoice({false, GetParam().pack});
    }
    void TearDown() override {
        SetLanguageModuleFolder(savedFolder_);
        SetLanguageChoice(savedChoice_);
    }

    // Both timeouts get totalMs: 3000 by default, and 60000 for the dialog that must still be
    // checking when it closes.
    UpdateCheckConfig Config(const std::string& base, long totalMs = 3000) const {
        UpdateCheckConfig config;
        config.serverBase = base;
        config.versionFile = cache_ / "version.ini";
        config.timeouts = {totalMs, totalMs};
        return config;
    }

    // Runs a dialog that checks by itself until its check has answered.
    void RunCheck(CUpdateDlg& dialog) {
        // Showing a dialog built with checking on starts its check. The assert fails the test if
        // no answer comes within PumpUntil's 10 s.
        dialog.Show();
        ASSERT_TRUE(PumpUntil([&] { return !dialog.IsChecking(); }));
    }

    test::TempFolder cache_;
    std::filesystem::path savedFolder_;
    LanguageChoice savedChoice_;
    // Matches the 2.1.5 in each Language's own line.
    const VersionTriple own_{2, 1, 5};
};

// Goes through every state in one language. Checking shows while a silent server holds the
// request. Newer (2.1.6) shows the download link, and up to date (2.1.5) shows no link. On failure
// the failure text replaces the prompt. The start-up form shows 3.0.0 without fetching.
TEST_P(UpdateDlgTest, ShowsEachStateWithItsControls) {
    const Language& l = GetParam();
    TestHttpServer server;
    ASSERT_TRUE(server.IsListening());
    const std::string page = server.BaseUrl() + "/download.html";

    {
        TestHttpServer silent(TestHttpServer::Behaviour::Silent);
        // Arguments: parent, own version, whether to check when shown, the server's version for a
        // dialog that does not check (empty here), and the config.
        CUpdateDlg checking(nullptr, own_, true, {}, Config(silent.BaseUrl(), 60000));
        checking.Show();
        // Lets events run for 100 ms so the dialog enters its checking state; the result is
        // ignored because the predicate never holds.
        PumpUntil([] { return false; }, 100ms);
        EXPECT_TRUE(checking.IsChecking());
        // While checking, only the prompt and the own version show; the latest line, the outcome
        // and the link stay hidden.
        ExpectShown(ShownBy(checking), {l.checking, l.own, "-", "-", "-"}, "checking");
        EXPECT_EQ(checking.GetTitle().utf8_string(), l.caption);
        EXPECT_EQ(TextOf(&checking, CUpdateDlg::kOkId), "OK");
    }  // closed while the server keeps silent: the check is cancelled

    // Serve replaces the reply for the path, so the next dialog receives 2.1.6.
    server.Serve("/mrl_version.ini", {200, VersionFile(2, 1, 6)});
    CUpdateDlg newer(nullptr, own_, true, {}, Config(server.BaseUrl()));
    RunCheck(newer);
    ExpectShown(ShownBy(newer), {l.checking, l.own, Latest(l, "2.1.6"), l.newer, page},
                "newer available");
    EXPECT_EQ(newer.Latest(), (VersionTriple{2, 1, 6}));
    // The link leads to the download page under the same server base.
    EXPECT_EQ(newer.Link()->LinkTarget().utf8_string(), page);

    server.Serve("/mrl_version.ini", {200, VersionFile(2, 1, 5)});
    CUpdateDlg current(nullptr, own_, true, {}, Config(server.BaseUrl()));
    RunCheck(current);
    ExpectShown(ShownBy(current), {l.checking, l.own, Latest(l, "2.1.5"), l.upToDate, "-"},
                "up to date");

    CUpdateDlg failed(nullptr, own_, true, {}, Config(test::UnusedLocalUrl()));
    RunCheck(failed);
    // On failure, the prompt line carries the failure text and every line except the own version
    // is hidden.
    ExpectShown(ShownBy(failed), {l.failed, l.own, "-", "-", "-"}, "failed");

    // Opened by the start-up check: newer available at once, no check.
    CUpdateDlg startup(nullptr, own_, false, {3, 0, 0}, Config(server.BaseUrl()));
    startup.Show();
    EXPECT_FALSE(startup.IsChecking());
    ExpectShown(ShownBy(startup), {l.checking, l.own, Latest(l, "3.0.0"), l.newer, page},
                "opened by the start-up check");
    // Only the newer and current dialogs reached this server; the others went to the silent server
    // or to an unused address. Two requests therefore show the start-up form fetched nothing.
    EXPECT_EQ(server.Requests().size(), 2u);  // the start-up form fetched nothing
}

// Each instance is named English or German, depending on whether the parameter's pack name is
// empty.
INSTANTIATE_TEST_SUITE_P(Languages, UpdateDlgTest, ::testing::Values(kEnglish, kGerman),
                         [](const auto& info) {
                             return std::string(info.param.pack[0] == '\0' ? "English" : "German");
                         });

// CallAfter runs the events inside the modal loop. Escape through the char hook leaves the dialog
// modal, and the OK button ends ShowModal with wxID_OK. The dialog is built not to check, so its
// server address is never used.
TEST(UpdateDlg, OnlyTheOkButtonEndsIt) {
    test::TempFolder cache;
    UpdateCheckConfig config;
    config.serverBase = "http://127.0.0.1:9";
    config.versionFile = cache / "version.ini";
    CUpdateDlg dialog(nullptr, {1, 0, 0}, false, {2, 0, 0}, config);
    wxTheApp->CallAfter([&] {
        // Escape and Enter do not close it; OK does.
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        dialog.GetEventHandler()->ProcessEvent(escape);
        EXPECT_TRUE(dialog.IsModal());
        wxCommandEvent ok(wxEVT_BUTTON, CUpdateDlg::kOkId);
        // The button is set as the event's sender, as it would be for a real click.
        ok.SetEventObject(dialog.FindWindow(CUpdateDlg::kOkId));
        dialog.FindWindow(CUpdateDlg::kOkId)->GetEventHandler()->ProcessEvent(ok);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
}

// ---------------------------------------------------------------------------
// The link label

class RecordingDesktop : public LinkDesktop {
  public:
    // Records every Open and Start in calls. opens decides what Open returns, and handler is the
    // HTML handler command, empty meaning there is none.
    bool opens = true;
    std::string handler;
    std::vector<std::string> calls;

    bool Open(const std::string& target) override {
        calls.push_back("open " + target);
        return opens;
    }
    std::string HtmlHandlerCommand() override { return handler; }
    // Start always succeeds; the second argument is ignored.
    bool Start(const std::string& commandLine, int) override {
        calls.push_back("start " + commandLine);
        return true;
    }
};

// Each test gets a shown 500 by 300 frame to hold its labels. MARLIN_MESSAGE_LOG points into a
// temporary folder, where the error boxes the label would show are written one per line.
class LinkLabelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "links", wxDefaultPosition, wxSize(500, 300));
        frame_->Show();
        ::setenv("MARLIN_MESSAGE_LOG", (log_ / "messages.log").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("MARLIN_MESSAGE_LOG");
        frame_->Destroy();
        // Destroy on a top-level window waits for idle time, so ProcessIdle deletes the frame and
        // its labels before the next test.
        wxTheApp->ProcessIdle();
    }
    // Returns the whole log, or an empty string when nothing was logged and the file does not
    // exist.
    std::string Messages() const {
        std::ifstream in(log_ / "messages.log");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Sends a synthetic mouse event at a point in the label's own coordinates straight to its
    // handler; the real pointer does not move.
    void Mouse(CLinkLabel* label, wxEventType type, const wxPoint& point) {
        wxMouseEvent event(type);
        event.SetPosition(point);
        event.SetEventObject(label);
        label->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame_ = nullptr;
    test::TempFolder log_;
    RecordingDesktop desktop_;
};

// A label made from text uses that text as its target and tooltip. A label made with empty text
// and a target shows the target, underlined.
TEST_F(LinkLabelTest, TextAndTargetStandInForEachOther) {
    auto* fromText = new CLinkLabel(frame_, 1, "http://a.test/", wxPoint(0, 0), wxSize(200, 20));
    EXPECT_EQ(fromText->LinkTarget(), "http://a.test/");
    ASSERT_NE(fromText->GetToolTip(), nullptr);
    EXPECT_EQ(fromText->GetToolTip()->GetTip(), "http://a.test/");
    auto* fromTarget =
        new CLinkLabel(frame_, 2, "", wxPoint(0, 30), wxSize(200, 20), 0, "http://b.test/");
    EXPECT_EQ(fromTarget->GetLabel(), "http://b.test/");
    EXPECT_EQ(fromTarget->LinkTarget(), "http://b.test/");
    EXPECT_TRUE(fromTarget->GetFont().GetUnderlined());
}

// With fitting on, the label shrinks to its text's extent and is placed in the box by its
// alignment. Centred, x = 40 + (300 - width) / 2. Right-aligned, the right edge stays at the box's
// last pixel, 339, so x = 340 - width.
TEST_F(LinkLabelTest, FitsItselfToItsTextByAlignment) {
    const wxRect box(40, 50, 300, 60);
    struct Case {
        long style;
        const char* name;
    };
    const Case cases[] = {{0, "left"},
                          {wxALIGN_CENTRE_HORIZONTAL, "centred"},
                          {wxALIGN_RIGHT, "right"},
                          {wxALIGN_CENTRE_VERTICAL, "centred vertically"}};
    for (const Case& c : cases) {
        auto* label =
            new CLinkLabel(frame_, wxID_ANY, "download", box.GetPosition(), box.GetSize(), c.style);
        // The text is measured with the label's own font, the same one the label used to fit
        // itself.
        wxClientDC dc(label);
        dc.SetFont(label->GetFont());
        const wxSize text = dc.GetTextExtent("download");
        const wxRect rect = label->GetRect();
        EXPECT_EQ(rect.GetSize(), text) << c.name;
        const int expectedX = c.style == wxALIGN_CENTRE_HORIZONTAL
                                  ? box.x + (box.width - text.x) / 2
                              : c.style == wxALIGN_RIGHT ? box.GetRight() + 1 - text.x
                                                         : box.x;
        const int expectedY =
            c.style == wxALIGN_CENTRE_VERTICAL ? box.y + (box.height - text.y) / 2 : box.y;
        EXPECT_EQ(rect.x, expectedX) << c.name;
        EXPECT_EQ(rect.y, expectedY) << c.name;
        label->Destroy();
    }
    // This label is fitted to "x" at creation. With fitting off, the longer text keeps that narrow
    // width, far below 100 pixels.
    auto* fixed = new CLinkLabel(frame_, wxID_ANY, "x", box.GetPosition(), box.GetSize());
    fixed->SetFitToText(false);
    fixed->SetLabel("a much longer text than before");
    EXPECT_LT(fixed->GetSize().x, 100);  // not fitted again
}

TEST_F(LinkLabelTest, HoverAndVisitedColours) {
    auto* label = new CLinkLabel(frame_, wxID_ANY, "http://c.test/", wxPoint(10, 10),
                                 wxSize(200, 20), 0, "", &desktop_);
    // The colours are normal, visited and hover. A null hover colour makes the label use the
    // system highlight colour, as the checks below show.
    label->SetLinkColours(wxColour(100, 0, 0), wxColour(20, 20, 255), wxNullColour);
    EXPECT_EQ(label->TextColour(), wxColour(100, 0, 0));
    EXPECT_EQ(label->GetForegroundColour(), wxColour(100, 0, 0));

    // A motion inside the label starts hovering and captures the mouse, so the label also receives
    // the motion that leaves it.
    Mouse(label, wxEVT_MOTION, wxPoint(2, 2));
    EXPECT_TRUE(label->IsHovering());
    EXPECT_TRUE(label->HasCapture());
    EXPECT_EQ(label->TextColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));

    // Releasing the left button over the label opens the target through the desktop and marks the
    // label visited.
    Mouse(label, wxEVT_LEFT_UP, wxPoint(2, 2));
    EXPECT_EQ(desktop_.calls, std::vector<std::string>{"open http://c.test/"});
    EXPECT_TRUE(label->IsVisited());
    // Still under the mouse: the hover colour; once it has left, visited.
    EXPECT_EQ(label->TextColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    // (-5, 40) lies outside the label, which ends the hover and releases the capture; the label
    // then shows the visited colour.
    Mouse(label, wxEVT_MOTION, wxPoint(-5, 40));
    EXPECT_FALSE(label->IsHovering());
    EXPECT_FALSE(label->HasCapture());
    EXPECT_EQ(label->GetForegroundColour(), wxColour(20, 20, 255));
    EXPECT_TRUE(Messages().empty());
}

// When Open fails, the label starts the HTML handler with the quoted %1 replaced by the target,
// which leaves two spaces before it. A successful start counts as visited. With no handler either,
// the label stays unvisited and logs the missing-association error.
TEST_F(LinkLabelTest, FallsBackToTheWebPageHandlerThenReportsTheFailure) {
    desktop_.opens = false;
    desktop_.handler = R"(/usr/lib/browser/browser -new-tab "%1")";
    auto* label = new CLinkLabel(frame_, wxID_ANY, "http://d.test/", wxPoint(10, 10),
                                 wxSize(200, 20), 0, "", &desktop_);
    label->Activate();
    EXPECT_EQ(desktop_.calls, (std::vector<std::string>{
                                  "open http://d.test/",
                                  "start /usr/lib/browser/browser -new-tab  http://d.test/"}));
    EXPECT_TRUE(label->IsVisited());

    desktop_.handler.clear();
    auto* unopened = new CLinkLabel(frame_, wxID_ANY, "http://e.test/", wxPoint(10, 40),
                                    wxSize(200, 20), 0, "", &desktop_);
    unopened->Activate();
    EXPECT_FALSE(unopened->IsVisited());
    // Each log entry ends in a newline, and the message's own line break is written as a backslash
    // followed by n.
    EXPECT_EQ(Messages(),
              "Error\tOpen link There is no application associated\\nwith the given filename "
              "extension.\n");
}

// A code the label knows gets its message, as 26 does. Any other code gets "Unknown Error" with
// the number.
TEST_F(LinkLabelTest, ShowOpenErrorFormatsTheTextOfTheCode) {
    auto* label = new CLinkLabel(frame_, wxID_ANY, "http://f.test/");
    label->ShowOpenError(26);
    label->ShowOpenError(4711);
    EXPECT_EQ(Messages(),
              "Error\tOpen link A sharing violation occurred. \n"
              "Error\tOpen link Unknown Error (4711) occurred.\n");
}

// Uses the real desktop set up by the environment. The click starts the browser script as a
// separate process, so the test waits until the script has written the address to OpenedLog.
TEST_F(LinkLabelTest, AClickOpensTheTargetInTheDesktopsBrowser) {
    auto* label = new CLinkLabel(frame_, wxID_ANY, "http://127.0.0.1:9/download.html",
                                 wxPoint(10, 10), wxSize(300, 20));
    Mouse(label, wxEVT_MOTION, wxPoint(2, 2));
    Mouse(label, wxEVT_LEFT_UP, wxPoint(2, 2));
    EXPECT_TRUE(label->IsVisited());
    EXPECT_TRUE(Messages().empty());
    std::string opened;
    // Waits up to PumpUntil's 10 s for the first line the script writes.
    EXPECT_TRUE(PumpUntil([&] {
        std::ifstream in(Environment::OpenedLog());
        std::getline(in, opened);
        return !opened.empty();
    })) << "the browser was not started";
    EXPECT_EQ(opened, "http://127.0.0.1:9/download.html");
}

}  // namespace
}  // namespace marlin
