#pragma once
// What the popup menu hands to the desktop: a document, a web address, a
// folder, the sound settings. Launches are fire-and-forget: nothing is
// reported when one fails.
#include <string>

namespace marlin {

class ShellLauncher {
  public:
    virtual ~ShellLauncher() = default;
    virtual void OpenDocument(const std::string& path) = 0;
    virtual void OpenWebPage(const std::string& url) = 0;
    virtual void OpenFolder(const std::string& folder) = 0;
    virtual void OpenSoundSettings() = 0;
};

// The desktop's default handlers (xdg-open) and the volume control.
ShellLauncher& DesktopShellLauncher();

}  // namespace marlin
