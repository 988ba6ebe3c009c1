#pragma once
// The video compressors a recording can use, each named by the four-character
// code that the settings store ("CompressorFOURCC") and mapped onto a
// libavcodec encoder with the picture format it takes and the way quality
// 1-100 is expressed on its own scale.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marlin {

enum class QualityScale {
    QScale,    // fixed quantiser 31 (worst) .. 1 (best)
    Crf,       // constant rate factor 51 (worst) .. 0 (lossless)
    Lossless,  // quality does not apply
};

// One setting that a compressor's Config dialog offers: an encoder option
// with its allowed values; the first value is the default.
struct CompressorOption {
    std::string_view name;   // encoder option name
    std::string_view label;  // text shown in the dialog
    std::vector<std::string_view> values;
};

struct CompressorInfo {
    std::uint32_t fourcc;
    std::string_view description;
    std::string_view encoder;  // libavcodec encoder name
    int pixelFormat;           // AVPixelFormat the encoder is fed
    QualityScale scale;
    std::uint32_t streamTag;  // tag written into the AVI stream header
    std::vector<CompressorOption> options;
};

// Every code of the table, in the order the options panel lists them.
const std::vector<CompressorInfo>& CompressorTable();

// The entry for a code (compared without regard to case), or null.
const CompressorInfo* FindCompressor(std::uint32_t fourcc);

// True when the linked libavcodec has the entry's encoder.
bool EncoderAvailable(const CompressorInfo& info);

// Quality 1..100 on the encoder's scale (a quantiser or a rate factor).
int EncoderQualityValue(QualityScale scale, int quality);

// Config state: the chosen values as "name=value" lines. Unknown names and
// values outside the option's list are ignored when the state is applied.
std::string EncodeCompressorState(const std::vector<std::pair<std::string, std::string>>& values);
std::vector<std::pair<std::string, std::string>> DecodeCompressorState(const CompressorInfo& info,
                                                                       std::string_view state);

}  // namespace marlin
