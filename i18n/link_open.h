#pragma once
// Opening a link in the user's web browser, without windows: first the
// desktop's own opener; when that fails, the program registered for web
// pages is started directly with the target on its command line. Results
// are codes in the style the link label reports: above 32 is success,
// 32 and below name the failure (see OpenErrorText).
#include <string>

namespace marlin {

constexpr int kOpenSucceeded = 42;
constexpr int kOpenFileNotFound = 2;    // the browser program could not be started
constexpr int kOpenNoAssociation = 31;  // the desktop has no opener for the target

// What the desktop offers for opening links.
class LinkDesktop {
  public:
    virtual ~LinkDesktop() = default;
    // Hands the target to the desktop's default browser; true when taken.
    virtual bool Open(const std::string& target) = 0;
    // The command line of the program that opens web pages, with its
    // placeholder for the address; empty when none is registered.
    virtual std::string HtmlHandlerCommand() = 0;
    // Starts a command line (blanks separate arguments, double quotes
    // group them); true when the program started.
    virtual bool Start(const std::string& commandLine, int showCommand) = 0;
};

// Opens target: the desktop first, then the web page handler.
int OpenLinkWith(LinkDesktop& desktop, const std::string& target, int showCommand);

// The handler's command line cut at its first quoted address placeholder
// ("%u", "%U", "%f", "%F" or "%1" in double quotes), or else at its first
// bare one, followed by a blank and the target. Without a placeholder the
// whole line stays.
std::string BrowserCommandLine(const std::string& handlerCommand, const std::string& target);

// The Exec line of the desktop entry that xdg-mime names as the default for
// text/html, looked up in the XDG data folders; empty when there is none
// (and on systems without XDG desktop entries).
std::string XdgHtmlHandlerCommand();

// The text that explains a failed open, by its code.
std::string OpenErrorText(int code);

// That text inside the built-in string 32784 ("Open link %s").
std::string OpenErrorMessage(int code);

}  // namespace marlin
