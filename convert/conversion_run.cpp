#include "convert/conversion_run.h"

#include <filesystem>

#include "convert/encoder_command.h"
#include "convert/encoder_names.h"

namespace marlin {

std::string PrepareEncoderCommand(const ConversionParams& params, const std::string& tempBase,
                                  const std::string& outputPath) {
    // A recording without a sound server has no WAV: its video is
    // converted alone rather than failing.
    std::error_code unreadable;
    const bool withSound = std::filesystem::exists(tempBase + ".wav", unreadable);
    return BuildEncoderCommand(WithInstalledCodecNames(params, InstalledEncoders()), tempBase,
                               outputPath, withSound);
}

ChildExit RunEncoder(CConsoleRunner& runner, const std::string& commandLine) {
    runner.Open(commandLine);
    runner.WaitForReader(CConsoleRunner::kInfinite);
    return runner.LastExit();
}

ConversionOutcome FinishOutput(bool cancelled, const ChildExit& exit,
                               const ConversionParams& params, const std::string& outputPath) {
    ConversionOutcome outcome = DecideOutcome(cancelled, exit, OutputWritten(outputPath));
    if (outcome != ConversionOutcome::Succeeded) {
        std::error_code ec;  // a missing file is no error
        if (!outputPath.empty()) {
            std::filesystem::remove(outputPath, ec);
        }
        return outcome;
    }
    if (NeedsMp43Fixup(params.videoCodec, outputPath)) {
        WriteMp43Codes(outputPath);  // a file of another layout stays as the encoder wrote it
    }
    return outcome;
}

}  // namespace marlin
