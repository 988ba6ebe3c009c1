/*
 * Turns the encoder's end into an outcome for the user and scales encoded seconds against the
 * recording length for the progress bar and percentage. It also rewrites the codec codes of an
 * msmpeg4 AVI in place, but only after checking the header layout.
 */
#include "convert/conversion_outcome.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace marlin {

ConversionOutcome DecideOutcome(bool cancelled, const ChildExit& exit, bool outputWritten) {
    // A cancel takes precedence even when the encoder exited successfully and wrote a file.
    if (cancelled) {
        return ConversionOutcome::Cancelled;
    }
    if (exit.Succeeded() && outputWritten) {
        return ConversionOutcome::Succeeded;
    }
    return ConversionOutcome::Failed;
}

bool OutputWritten(const std::string& path) {
    std::error_code ec;
    // The final !ec check matters because file_size reports an error as the largest unsigned
    // value, which would pass the > 0 test.
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 &&
           !ec;
}

int ProgressBarPixels(std::int64_t progressSeconds, std::int64_t durationMs) {
    if (progressSeconds <= 0) {
        return 0;
    }
    if (durationMs <= 0) {
        return kProgressBarWidth;
    }
    // Seconds are scaled to milliseconds, and the multiplication comes before the division to keep
    // precision. 30 s of 60000 ms gives 168*1000*30/60000 = 84 pixels, and progress past the
    // duration is clamped to 168.
    std::int64_t width = kProgressBarWidth * 1000 * progressSeconds / durationMs;
    return static_cast<int>(std::min<std::int64_t>(width, kProgressBarWidth));
}

int ProgressPercent(std::int64_t progressSeconds, std::int64_t durationMs) {
    if (progressSeconds <= 0) {
        return 0;
    }
    if (durationMs <= 0) {
        return 100;
    }
    // Same scaling as the bar: 100*1000*30/60000 = 50 percent for 30 s of 60000 ms.
    std::int64_t percent = 100000 * progressSeconds / durationMs;
    return static_cast<int>(std::min<std::int64_t>(percent, 100));
}

bool NeedsMp43Fixup(const std::string& videoCodec, const std::string& outputPath) {
    std::string ext = std::filesystem::path(outputPath).extension().string();
    // Lower-casing the extension lets ".AVI" match as well.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return videoCodec == "msmpeg4" && ext == ".avi";
}

bool WriteMp43Codes(const std::string& path) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) {
        return false;
    }
    char head[192] = {};
    // A file shorter than 192 bytes fails this read and is left untouched.
    if (!file.read(head, sizeof head)) {
        return false;
    }
    // RIFF/AVI, hdrl with its 56-byte main header, then the first strl:
    // "strh" at 100 (handler at 112) and "strf" at 164 (compression at 188).
    auto is = [&](std::size_t offset, const char* fourcc) {
        return std::memcmp(head + offset, fourcc, 4) == 0;
    };
    if (!is(0, "RIFF") || !is(8, "AVI ") || !is(100, "strh") || !is(108, "vids") ||
        !is(164, "strf")) {
        return false;
    }
    // Clears the stream's state flags before it switches from reading to writing.
    file.clear();
    file.seekp(112);
    file.write("MP43", 4);
    file.seekp(188);
    file.write("MP43", 4);
    return static_cast<bool>(file.flush());
}

}  // namespace marlin
