#pragma once
// A sound format as the WAV "fmt " chunk stores it.
#include <cstdint>
#include <vector>

namespace marlin {

constexpr std::uint16_t kWaveFormatPcm = 1;

struct WaveFormat {
    std::uint16_t formatTag = kWaveFormatPcm;
    std::uint16_t channels = 2;
    std::uint32_t samplesPerSec = 48000;
    std::uint32_t avgBytesPerSec = 192000;
    std::uint16_t blockAlign = 4;
    std::uint16_t bitsPerSample = 16;
    // Extra bytes of a non-PCM format; their count is the record's cbSize.
    std::vector<std::uint8_t> extra;
};

// The one format sound is captured in: PCM, 2 channels, 48 kHz, 16 bits.
WaveFormat CaptureWaveFormat();

}  // namespace marlin
