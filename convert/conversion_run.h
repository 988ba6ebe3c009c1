#pragma once
// The conversion worker's steps that need no window: the output name, the
// command line in the installed encoder's spelling, the run itself, and what
// is done with the output once the encoder has ended.
#include <string>

#include "convert/console_runner.h"
#include "convert/conversion_outcome.h"
#include "convert/conversion_params.h"

namespace marlin {

// The command line for one run: the profile's codec names respelled for the
// installed encoder where it lacks them. Without a WAV beside the AVI the
// video is converted alone.
std::string PrepareEncoderCommand(const ConversionParams& params, const std::string& tempBase,
                                  const std::string& outputPath);

// Runs the encoder for `commandLine` and waits until its output is drained.
// Returns how the child ended.
ChildExit RunEncoder(CConsoleRunner& runner, const std::string& commandLine);

// Applies the outcome to the output file: a cancelled or failed run leaves
// no file behind; a successful "msmpeg4" AVI gets its "MP43" codes.
ConversionOutcome FinishOutput(bool cancelled, const ChildExit& exit,
                               const ConversionParams& params, const std::string& outputPath);

}  // namespace marlin
