#pragma once
// The two texts that drive one encoder run: a free output path, so that no
// existing file is overwritten, and the encoder's command line.
#include <functional>
#include <string>

#include "convert/conversion_params.h"

namespace marlin {

#ifdef _WIN32
inline constexpr char kNativePathSeparator = '\\';
#else
inline constexpr char kNativePathSeparator = '/';
#endif

// The first of name, name_001 ... name_999 (joined to `folder` with one
// `separator`, whether or not the folder already ends in one) for which
// `isTaken` answers false; name_999 when all are taken, which the encoder
// then overwrites.
std::string ChooseOutputName(const std::string& folder, const std::string& name,
                             const std::string& extension, char separator,
                             const std::function<bool(const std::string&)>& isTaken);

// Creates the folder with its missing parents and picks a free name in it
// with the native separator. Any path that exists counts as taken.
std::string MakeOutputName(const std::string& folder, const std::string& name,
                           const std::string& extension);

// The encoder command line; every value goes in unchanged, only the three
// paths are quoted, so that splitting the line gives each path back whole
// whatever characters its name holds. Frame size "Original" (exactly) leaves
// out "-s". Without sound (a recording that had no sound server) the WAV is
// no input and the output gets no sound track.
std::string BuildEncoderCommand(const ConversionParams& params, const std::string& tempBase,
                                const std::string& outputPath, bool withSound = true);

}  // namespace marlin
