#pragma once
// The fixed catalogue of target formats. Every value is a text handed to the
// encoder unchanged, so "29.976", "12.2k" and "Original" stay as written.
#include <string>
#include <vector>

#include "convert/conversion_params.h"

namespace marlin {

struct OutputProfile {
    std::string caption;
    int image = 0;  // skin picture id drawn left of the caption in the profile list
    std::string extension;

    std::vector<std::string> videoCodecs;
    std::vector<std::string> frameSizes;
    std::vector<std::string> videoBitRates;
    std::vector<std::string> frameRates;
    std::vector<std::string> audioCodecs;
    std::vector<std::string> channelCounts;
    std::vector<std::string> audioBitRates;
    std::vector<std::string> sampleRates;

    std::string videoCodec;
    std::string frameSize;
    std::string videoBitRate;
    std::string frameRate;
    std::string audioCodec;
    std::string channels;
    std::string audioBitRate;
    std::string sampleRate;
};

constexpr int kOutputProfileCount = 10;

// The frame size that keeps the recorded picture size (no size option).
inline constexpr const char* kOriginalFrameSize = "Original";

// Profile 0 to 9 in list order; any other index (the list's -1 for "no
// selection") gives the initial set.
const OutputProfile& GetOutputProfile(int index);

// A conversion with profile `index`'s preselected values into `outputFolder`.
ConversionParams ProfileConversionParams(int index, const std::string& outputFolder);

}  // namespace marlin
