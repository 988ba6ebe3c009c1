#pragma once
// A recorded pair made by the real encoder program: a 3-second AVI picture
// file and its WAV sound file, as a recording leaves them in the working
// folder (base path without extension).
#include <string>

#include "convert/conversion_params.h"

namespace marlin::testing {

// The conversion a profile does with its own default choices.
ConversionParams ProfileDefaults(int profileIndex, const std::string& outputFolder = {});

// Makes <folder>/<name>.avi and .wav; returns the base path, empty on failure.
std::string MakeRecordedPair(const std::string& folder, const std::string& name, int seconds = 3);

// Runs a command through the shell and returns its standard output.
std::string CommandOutput(const std::string& command);

// A fresh folder under the system's temporary folder.
std::string FreshTempFolder(const std::string& tag);

}  // namespace marlin::testing
