#pragma once
// What the output options panel hands to one conversion. Parameters stay
// texts: the encoder receives them exactly as the profile or the user wrote
// them.
#include <string>

namespace marlin {

struct ConversionParams {
    int profileIndex = 0;  // carried along for the settings; the conversion ignores it
    std::string outputFolder;
    std::string videoCodec;
    std::string frameSize;  // "WxH" or "Original"
    std::string frameRate;
    std::string videoBitRate;
    std::string audioCodec;
    std::string audioBitRate;
    std::string channels;
    std::string sampleRate;
    std::string extension;  // with its dot, for example ".mp4"
};

}  // namespace marlin
