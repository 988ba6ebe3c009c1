/*
 * Gives one encoder run its output path and command line. MakeOutputName makes sure the folder
 * exists and hands ChooseOutputName a test that treats any existing path as taken.
 * BuildEncoderCommand then joins the inputs named by tempBase, the ConversionParams values and
 * that path into one line.
 */
#include "convert/encoder_command.h"

#include <cstdio>
#include <filesystem>

#include "app/shell_paths.h"
#include "convert/command_line_quote.h"
#include "convert/output_profile.h"

namespace marlin {

std::string ChooseOutputName(const std::string& folder, const std::string& name,
                             const std::string& extension, char separator,
                             const std::function<bool(const std::string&)>& isTaken) {
    std::string candidate;
    // For folder "out", name "clip", extension ".mp4" and '/', the tries run "out/clip.mp4",
    // "out/clip_001.mp4" and so on. When every try is taken, the loop ends with candidate left at
    // the last one.
    for (int i = 0; i <= 999; ++i) {
        std::string base = name;
        if (i > 0) {
            char suffix[8];
            // Eight bytes hold "_999" and its terminator with room to spare.
            std::snprintf(suffix, sizeof suffix, "_%03d", i);
            base += suffix;
        }
        candidate = folder + separator + base + extension;
        if (!isTaken(candidate)) {
            break;
        }
    }
    return candidate;
}

std::string MakeOutputName(const std::string& folder, const std::string& name,
                           const std::string& extension) {
    CreateFolderPath(folder);  // a failure shows up as a failed run
    return ChooseOutputName(
        folder, name, extension, kNativePathSeparator, [](const std::string& path) {
            // symlink_status rather than status, so a link whose target is gone still counts as
            // taken.
            std::error_code unreadable;  // counts as free
            return std::filesystem::exists(std::filesystem::symlink_status(path, unreadable));
        });
}

std::string BuildEncoderCommand(const ConversionParams& p, const std::string& tempBase,
                                const std::string& outputPath, bool withSound) {
    // -y lets the encoder replace an existing output without asking. The AVI is always input 0 and
    // the WAV, when present, input 1.
    std::string command = "ffmpeg -y -i " + QuoteCommandLineArgument(tempBase + ".avi");
    if (withSound) {
        command += " -i " + QuoteCommandLineArgument(tempBase + ".wav");
    }
    command += " -pix_fmt yuv420p -vcodec " + p.videoCodec;
    if (p.frameSize != kOriginalFrameSize) {
        command += " -s " + p.frameSize;
    }
    command += " -b " + p.videoBitRate + " -r " + p.frameRate;
    if (withSound) {
        command += " -acodec " + p.audioCodec + " -ac " + p.channels + " -ab " + p.audioBitRate +
                   " -ar " + p.sampleRate;
    } else {
        command += " -an";
    }
    command += " " + QuoteCommandLineArgument(outputPath);
    return command;
}

}  // namespace marlin
