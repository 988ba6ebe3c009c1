/*
 * Finds the encoder binary: the program's own folder first, then each folder of a PATH-style list
 * in order, taking the first regular file that may be executed. On Windows any regular file of
 * that name counts.
 */
#include "convert/encoder_program.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace marlin {
namespace {

bool IsExecutableFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return false;
    }
#ifdef _WIN32
    return true;
#else
    // access with X_OK checks execute permission for the real user, so a file that is present but
    // not executable is passed over.
    return ::access(path.c_str(), X_OK) == 0;
#endif
}

#ifdef _WIN32
constexpr char kPathListSeparator = ';';
#else
constexpr char kPathListSeparator = ':';
#endif

}  // namespace

const char* EncoderProgramName() {
#ifdef _WIN32
    return "ffmpeg.exe";
#else
    return "ffmpeg";
#endif
}

std::string FindEncoderProgram(const std::string& moduleFolder, const std::string& searchPath) {
    if (!moduleFolder.empty()) {
        std::filesystem::path inModule = std::filesystem::path(moduleFolder) / EncoderProgramName();
        if (IsExecutableFile(inModule)) {
            return inModule.string();
        }
    }
    std::string_view rest = searchPath;
    while (!rest.empty()) {
        std::size_t end = rest.find(kPathListSeparator);
        std::string_view folder = rest.substr(0, end);
        // For "/a::/b" the folders are "/a", "" and "/b"; a trailing separator leaves rest empty
        // and ends the loop.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (folder.empty()) {
            continue;  // an empty entry would mean the current folder; never search it
        }
        std::filesystem::path candidate = std::filesystem::path(folder) / EncoderProgramName();
        if (IsExecutableFile(candidate)) {
            return candidate.string();
        }
    }
    return {};
}

std::string FindEncoderProgram(const std::string& moduleFolder) {
    const char* path = std::getenv("PATH");
    // An unset PATH searches only the module folder.
    return FindEncoderProgram(moduleFolder, path != nullptr ? path : "");
}

}  // namespace marlin
