// Opening links without windows: the browser command line cut from the web
// page handler, the fallback order, the handler found through xdg-mime in
// the XDG folders, and the error texts.
#include "i18n/link_open.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "tests/app/temp_folder.h"

namespace marlin {
namespace {

// The handler is cut where its placeholder starts and the target is appended after a space. The
// space that stood before the placeholder stays, which gives two spaces. A quoted placeholder is
// cut at its opening quote, and a handler with no placeholder simply gets a space and the target.
TEST(BrowserCommandLine, CutsAtThePlaceholderAndAppendsTheTarget) {
    const std::string target = "http://example.test/download.html";
    const std::map<std::string, std::string> cases = {
        {R"("C:\Program Files\Browser\browser.exe" -nohome "%1")",
         R"("C:\Program Files\Browser\browser.exe" -nohome  http://example.test/download.html)"},
        {"/usr/bin/browser --new-window %u", "/usr/bin/browser --new-window  " + target},
        {"browser %U", "browser  " + target},
        // A quoted placeholder wins over an earlier bare one.
        {R"(browser %f "%u")", "browser %f  " + target},
        {"browser --private", "browser --private " + target},
    };
    for (const auto& [handler, expected] : cases) {
        EXPECT_EQ(BrowserCommandLine(handler, target), expected) << handler;
    }
}

class RecordingDesktop : public LinkDesktop {
  public:
    bool opens = false;
    std::string handler;
    bool starts = true;
    std::vector<std::string> calls;

    bool Open(const std::string& target) override {
        calls.push_back("open " + target);
        return opens;
    }
    std::string HtmlHandlerCommand() override { return handler; }
    bool Start(const std::string& commandLine, int show) override {
        calls.push_back("start " + commandLine + " show " + std::to_string(show));
        return starts;
    }
};

// Open is always tried first; if it succeeds, nothing is started and the result is above 32.
// Otherwise the handler's command line is started with the show value. A failed start gives
// kOpenFileNotFound, and an empty handler gives kOpenNoAssociation after the single Open call.
TEST(OpenLinkWith, TriesTheDesktopThenStartsTheWebPageHandler) {
    const std::string url = "http://example.test/";
    RecordingDesktop opens;
    opens.opens = true;
    opens.handler = "browser %u";
    EXPECT_GT(OpenLinkWith(opens, url, 1), 32);
    EXPECT_EQ(opens.calls, std::vector<std::string>{"open " + url});

    RecordingDesktop fallback;
    fallback.handler = R"(/opt/browser/bin/browser -remote "%1")";
    EXPECT_GT(OpenLinkWith(fallback, url, 1), 32);
    EXPECT_EQ(fallback.calls,
              (std::vector<std::string>{
                  "open " + url, "start /opt/browser/bin/browser -remote  " + url + " show 1"}));

    RecordingDesktop cannotStart;
    cannotStart.handler = "missing-browser %u";
    cannotStart.starts = false;
    EXPECT_EQ(OpenLinkWith(cannotStart, url, 1), kOpenFileNotFound);

    RecordingDesktop nothing;
    EXPECT_EQ(OpenLinkWith(nothing, url, 1), kOpenNoAssociation);
    EXPECT_EQ(nothing.calls.size(), 1u);
}

// Builds an XDG tree in a temporary folder in which mimeapps.list names a desktop entry as the
// default for text/html. The entry's Exec line is expected back unchanged, with its %u.
TEST(XdgHtmlHandlerCommand, ReadsTheExecLineOfTheDefaultWebPageEntry) {
    test::TempFolder root;
    std::filesystem::create_directories(root / "config");
    std::filesystem::create_directories(root / "data" / "applications");
    std::ofstream(root / "config" / "mimeapps.list")
        << "[Default Applications]\ntext/html=marlin-test-browser.desktop\n";
    std::ofstream(root / "data" / "applications" / "marlin-test-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test browser\n"
           "Exec=/opt/test/browser --new-window %u\nMimeType=text/html;\n";
    std::map<std::string, std::string> saved;
    // Six variables are saved and cleared; only the four pointed at the temporary tree are set
    // again.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                             "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"}) {
        if (const char* value = std::getenv(name)) {
            saved[name] = value;
        }
        ::unsetenv(name);
    }
    ::setenv("HOME", root.Path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root / "data").c_str(), 1);

    EXPECT_EQ(XdgHtmlHandlerCommand(), "/opt/test/browser --new-window %u");
    // An entry that is named but not installed gives no command.
    std::filesystem::remove(root / "data" / "applications" / "marlin-test-browser.desktop");
    EXPECT_EQ(XdgHtmlHandlerCommand(), "");

    // The four test values are cleared first, so a variable that was unset before the test ends
    // unset; then the saved values are put back.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
        ::unsetenv(name);
    }
    for (const auto& [name, value] : saved) {
        ::setenv(name.c_str(), value.c_str(), 1);
    }
}

// Each text begins with "Open link " followed by the text for the code. Any code without its own
// text, even a negative one, gives "Unknown Error (n) occurred."; the text for 26 ends in a space.
TEST(OpenErrorMessage, FillsTheOpenLinkTextWithTheTextOfTheCode) {
    const std::map<int, std::string> cases = {
        {26, "Open link A sharing violation occurred. "},
        {0, "Open link The operating system is out\nof memory or resources."},
        {31, "Open link There is no application associated\nwith the given filename extension."},
        {30,
         "Open link The DDE transaction could not\nbe completed because other DDE "
         "transactions\nwere being processed."},
        {999, "Open link Unknown Error (999) occurred."},
        {-5, "Open link Unknown Error (-5) occurred."},
    };
    for (const auto& [code, expected] : cases) {
        EXPECT_EQ(OpenErrorMessage(code), expected) << code;
    }
}

}  // namespace
}  // namespace marlin
