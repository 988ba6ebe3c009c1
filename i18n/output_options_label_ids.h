#pragma once
// Control ids of the labels and group boxes of the output options panel
// (template 131). The panel's working controls have their ids with the
// panel; these plain texts need ids too, because language packs address
// every text by control id.
namespace marlin::output_options_labels {

constexpr int kOutputOptionGroup = 1000;  // "Output Option"
constexpr int kOutputLabel = 1008;        // "Output"
constexpr int kProfileLabel = 1020;       // "Profile:"
constexpr int kVideoParamsGroup = 1024;   // "Video Params"
constexpr int kVideoCodecLabel = 1025;    // "Codec:"
constexpr int kFrameSizeLabel = 1030;     // "Size:"
constexpr int kVideoBitRateLabel = 1032;  // "Bitrate:"
constexpr int kFrameRateLabel = 1034;     // "FPS:"
constexpr int kAudioParamsGroup = 1041;   // "Aduio Params"
constexpr int kAudioCodecLabel = 1042;    // "Codec:"
constexpr int kChannelsLabel = 1044;      // "Channel"
constexpr int kAudioBitRateLabel = 1046;  // "Bitrate:"
constexpr int kSampleRateLabel = 1048;    // "Sample:"

}  // namespace marlin::output_options_labels
