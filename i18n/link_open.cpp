/*
 * Opens a link in stages. It first tries the desktop's own browser launch. If that fails, it
 * starts the desktop's text/html handler command with the target appended to it. The handler is
 * found by asking xdg-mime for the default entry name and reading the Exec line of the first
 * matching applications/ file in the XDG data folders. Failures are reported as numeric codes,
 * which OpenErrorMessage turns into built-in English text.
 */
#include "i18n/link_open.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <vector>

#include "i18n/ini_file.h"
#include "res/string_table.h"

namespace marlin {
namespace {

// The string id of the built-in format that OpenErrorMessage fills with the error text.
constexpr int kOpenLinkFormat = 32784;

// Placeholders for the address: the desktop entry field codes and the
// Windows one, which handler lines copied from there still carry.
constexpr std::string_view kPlaceholders[] = {"%u", "%U", "%f", "%F", "%1"};

std::size_t FirstOf(const std::string& line, bool quoted) {
    std::size_t first = std::string::npos;
    for (std::string_view placeholder : kPlaceholders) {
        const std::string needle =
            quoted ? "\"" + std::string(placeholder) + "\"" : std::string(placeholder);
        // The earliest position of any placeholder wins; the result is npos when none is present.
        first = std::min(first, line.find(needle));
    }
    return first;
}

std::string RunAndRead(const char* command) {
    std::string output;
#ifndef _WIN32
    // Reads all of the command's standard output; on Windows nothing runs and the output stays
    // empty.
    if (std::FILE* pipe = ::popen(command, "r")) {
        char buffer[512];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, read);
        }
        ::pclose(pipe);
    }
#endif
    // Trailing line breaks and spaces are removed so that the printed entry name can be used as a
    // file name.
    while (!output.empty() &&
           (output.back() == '\n' || output.back() == '\r' || output.back() == ' ')) {
        output.pop_back();
    }
    return output;
}

std::vector<std::filesystem::path> XdgDataFolders() {
    std::vector<std::filesystem::path> folders;
    const char* home = std::getenv("XDG_DATA_HOME");
    const char* user = std::getenv("HOME");
    // XDG_DATA_HOME, or ~/.local/share when it is unset or empty, comes first, so the user's
    // entries are found before the system ones.
    if (home != nullptr && *home != '\0') {
        folders.emplace_back(home);
    } else if (user != nullptr && *user != '\0') {
        folders.push_back(std::filesystem::path(user) / ".local" / "share");
    }
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::stringstream list(dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share");
    for (std::string folder; std::getline(list, folder, ':');) {
        // Empty entries in the colon-separated list are skipped.
        if (!folder.empty()) {
            folders.emplace_back(folder);
        }
    }
    return folders;
}

}  // namespace

int OpenLinkWith(LinkDesktop& desktop, const std::string& target, int showCommand) {
    if (desktop.Open(target)) {
        return kOpenSucceeded;
    }
    // Without a handler, the result is kOpenNoAssociation whatever made Open fail.
    const int shellResult = kOpenNoAssociation;
    const std::string handler = desktop.HtmlHandlerCommand();
    if (handler.empty()) {
        return shellResult;
    }
    // A handler that cannot be started is reported as file not found.
    return desktop.Start(BrowserCommandLine(handler, target), showCommand) ? kOpenSucceeded
                                                                           : kOpenFileNotFound;
}

std::string BrowserCommandLine(const std::string& handlerCommand, const std::string& target) {
    std::string line = handlerCommand;
    // Everything from the first placeholder onward is dropped, with the quoted form searched first
    // so that its opening quote goes too: browser --new "%u" x becomes "browser --new ", then a
    // space and the target.
    std::size_t cut = FirstOf(line, true);
    if (cut == std::string::npos) {
        cut = FirstOf(line, false);
    }
    if (cut != std::string::npos) {
        line.erase(cut);
    }
    return line + " " + target;
}

std::string XdgHtmlHandlerCommand() {
    const std::string entry = RunAndRead("xdg-mime query default text/html 2>/dev/null");
    // A name containing '/' is refused, so the lookup stays a plain file name inside each
    // applications folder.
    if (entry.empty() || entry.find('/') != std::string::npos) {
        return {};
    }
    for (const std::filesystem::path& folder : XdgDataFolders()) {
        const std::filesystem::path file = folder / "applications" / entry;
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) {
            // The first folder that holds the entry gives its Exec value, even when that value is
            // empty.
            return IniFile::Load(file).Value("Desktop Entry", "Exec");
        }
    }
    return {};
}

std::string OpenErrorText(int code) {
    switch (code) {
        case 0:
            return "The operating system is out\nof memory or resources.";
        case 2:
            return "The specified file was not found.";
        case 3:
            return "The specified path was not found.";
        case 5:
            return "The operating system denied\naccess to the specified file.";
        case 8:
            return "There was not enough memory to complete the operation.";
        case 11:
            return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
        case 26:
            return "A sharing violation occurred. ";
        case 27:
            return "The filename association is\nincomplete or invalid.";
        case 28:
            return "The DDE transaction could not\nbe completed because the request timed out.";
        case 29:
            return "The DDE transaction failed.";
        case 30:
            return "The DDE transaction could not\nbe completed because other DDE "
                   "transactions\nwere being processed.";
        case 31:
            return "There is no application associated\nwith the given filename extension.";
        case 32:
            return "The specified dynamic-link library was not found.";
        default:
            // A code without a fixed text is shown by its number.
            return "Unknown Error (" + std::to_string(code) + ") occurred.";
    }
}

std::string OpenErrorMessage(int code) {
    // The built-in format is used, not the pack's. Only the first "%s" is replaced, and a format
    // without one is returned unchanged.
    const std::string format(BuiltinString(kOpenLinkFormat));
    const std::string text = OpenErrorText(code);
    const std::size_t at = format.find("%s");
    return at == std::string::npos ? format : format.substr(0, at) + text + format.substr(at + 2);
}

}  // namespace marlin
