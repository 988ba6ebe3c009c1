#pragma once
// Converts one movie: loads it, renders every output frame exactly once with
// the player stepped frame by frame, and feeds the pictures and the sound to
// the encoder as they are made. A failed or cancelled conversion leaves no
// output behind.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "convert/conversion_params.h"
#include "convert/headless/command_line_options.h"

namespace marlin {

struct MovieConversionResult {
    bool ok = false;
    bool cancelled = false;
    std::string outputPath;  // set when ok
    std::string reason;      // why it failed, one line
};

struct MovieConversionRequest {
    std::string moviePath;
    HeadlessOptions options;  // fps, length and size
    ConversionParams params;  // profile with overrides and the output folder
    std::string encoderPath;  // the encoder program to run
    int drawingThreads = 1;   // threads that draw this movie's frames
};

// Called after each frame handed over: frames done, frames in all.
using ConversionProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Registers the encoder of a running conversion so that a cancel from another
// thread can stop it at once.
class EncoderFeed;
using EncoderWatch = std::function<void(EncoderFeed* feedOrNull)>;

MovieConversionResult ConvertMovie(const MovieConversionRequest& request,
                                   const ConversionProgress& progress,
                                   const std::atomic<bool>& cancel, const EncoderWatch& watch = {});

// The file name without folder and extension, as the output is named.
std::string MovieBaseName(const std::string& moviePath);

// Picks a free output name and creates it empty, so that two conversions at
// once never pick the same name. Empty when no name could be made.
std::string ReserveOutputName(const std::string& folder, const std::string& name,
                              const std::string& extension);

}  // namespace marlin
