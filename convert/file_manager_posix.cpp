/*
 * Asks the desktop to show a file or folder by running helper programs on a detached thread, so
 * the caller never waits. Showing a file tries the file manager's ShowItems call through gdbus. If
 * that does not succeed, it opens the parent folder with xdg-open; each helper gets ten seconds.
 * When the test log variable is set, a line is written there and no helper runs.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "convert/child_process.h"
#include "convert/file_manager.h"

namespace marlin {
namespace {

constexpr int kLaunchWaitMs = 10000;

std::string FileUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// Runs a helper program to its end (or kLaunchWaitMs) and says whether it
// reported success.
bool RunHelper(const std::vector<std::string>& args) {
    std::string program = ResolveProgramPath(args[0]);
    if (program.empty()) {
        return false;
    }
    ChildProcess child;
    if (child.Start(program, args) != 0) {
        return false;
    }
    StopEvent never;
    int waited = 0;
    while (waited < kLaunchWaitMs) {
        char sink[256];
        std::size_t got = 0;
        // Output is read and thrown away each round, so a talkative helper cannot fill its pipe
        // and stall.
        while (child.ReadAvailable(sink, sizeof sink, &got) == ChildProcess::ReadResult::Data) {
        }
        if (child.WaitForEndOrStop(never, 100) == ChildProcess::WaitResult::ChildEnded) {
            return child.Exit().Succeeded();
        }
        waited += 100;
    }
    return false;  // a helper that hangs is killed when `child` goes
}

bool LogInstead(const std::string& line) {
    const char* log = std::getenv("MARLIN_SHOW_ITEM_LOG");
    // An empty variable counts as unset.
    if (log == nullptr || *log == '\0') {
        return false;
    }
    if (std::FILE* f = std::fopen(log, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
    return true;
}

}  // namespace

void ShowFileInFileManager(const std::string& path) {
    if (LogInstead("show " + path)) {
        return;
    }
    std::thread([path] {
        // The last, empty argument is ShowItems's startup id.
        bool shown =
            RunHelper({"gdbus", "call", "--session", "--dest", "org.freedesktop.FileManager1",
                       "--object-path", "/org/freedesktop/FileManager1", "--method",
                       "org.freedesktop.FileManager1.ShowItems", "['" + FileUri(path) + "']", ""});
        if (!shown) {
            RunHelper({"xdg-open", std::filesystem::path(path).parent_path().string()});
        }
    }).detach();
}

void OpenFolderInFileManager(const std::string& folder) {
    if (LogInstead("open " + folder)) {
        return;
    }
    std::thread([folder] { RunHelper({"xdg-open", folder}); }).detach();
}

}  // namespace marlin
