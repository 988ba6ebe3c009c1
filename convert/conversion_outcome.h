#pragma once
// What a finished encoder run means for the user, and the arithmetic of the
// progress display. The encoder's exit status decides: a run that failed is
// reported as such also after it showed progress, and a short movie that
// converted fine is a success also under one second.
#include <cstdint>
#include <string>

#include "convert/child_process.h"

namespace marlin {

enum class ConversionOutcome { Cancelled, Failed, Succeeded };

ConversionOutcome DecideOutcome(bool cancelled, const ChildExit& exit, bool outputWritten);

// True when the file exists and holds at least one byte.
bool OutputWritten(const std::string& path);

inline constexpr int kProgressBarWidth = 168;

// Width in pixels of the progress bar (0 to 168) and the percentage (0 to
// 100) for `progressSeconds` of encoded time out of a recording of
// `durationMs`. Wide arithmetic; a recording length of 0 or less counts any
// progress as complete.
int ProgressBarPixels(std::int64_t progressSeconds, std::int64_t durationMs);
int ProgressPercent(std::int64_t progressSeconds, std::int64_t durationMs);

// The codec whose AVI output gets its four-character codes rewritten.
bool NeedsMp43Fixup(const std::string& videoCodec, const std::string& outputPath);

// Writes "MP43" as the first stream's handler code (offset 112) and as the
// compression code of its picture format (offset 188). Only touches a file
// whose headers sit where those offsets expect them; false otherwise.
bool WriteMp43Codes(const std::string& path);

}  // namespace marlin
