// The format's own ADPCM: a 2-bit code size (2 to 5 bits per sample), then
// packets of 4096 frames. A packet opens with each channel's first sample
// (16 bits) and step index (6 bits); every further sample is one code per
// channel, interleaved. Data too short for a whole sample ends the sound.
#include <algorithm>
#include <array>

#include "swf/sound/sample_decoder.h"

namespace marlin::swf::sound {

namespace {

constexpr std::array<int, 89> kStepSizes = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Step index change by the magnitude bits of a code, per code size 2..5.
constexpr int kIndexShift2[2] = {-1, 2};
constexpr int kIndexShift3[4] = {-1, -1, 2, 4};
constexpr int kIndexShift4[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kIndexShift5[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
constexpr const int* kIndexShifts[4] = {kIndexShift2, kIndexShift3, kIndexShift4, kIndexShift5};

constexpr int kFramesPerPacket = 4096;

class AdpcmDecoder : public SampleDecoder {
  public:
    AdpcmDecoder(const SoundFormat& format, const std::uint8_t* data, std::size_t size)
        : format_(format), data_(data), bitsLeft_(size * 8) {
        if (bitsLeft_ >= 2) {
            codeBits_ = static_cast<int>(Bits(2)) + 2;
        } else {
            bitsLeft_ = 0;
        }
    }

    int DoubleRate() const override { return format_.DoubleRate(); }

    std::size_t Read(StereoFrame* out, std::size_t max) override {
        const int channels = format_.Channels();
        std::size_t n = 0;
        while (n < max) {
            if (inPacket_ == kFramesPerPacket || inPacket_ == 0) {
                if (bitsLeft_ < 22u * channels) {
                    break;
                }
                for (int c = 0; c < channels; ++c) {
                    predictor_[c] = static_cast<std::int16_t>(Bits(16));
                    stepIndex_[c] = static_cast<int>(Bits(6));
                    stepIndex_[c] = std::min(stepIndex_[c], 88);
                }
                inPacket_ = 0;
            } else {
                if (bitsLeft_ < static_cast<std::size_t>(codeBits_) * channels) {
                    break;
                }
                for (int c = 0; c < channels; ++c) {
                    Step(c, Bits(codeBits_));
                }
            }
            ++inPacket_;
            const auto left = static_cast<std::int16_t>(predictor_[0]);
            out[n++] = StereoFrame{left, channels == 2 ? static_cast<std::int16_t>(predictor_[1])
                                                        : left};
        }
        return n;
    }

  private:
    std::uint32_t Bits(int count) {
        std::uint32_t v = 0;
        for (int i = 0; i < count; ++i) {
            const std::size_t byte = bitPos_ >> 3;
            v = (v << 1) | ((data_[byte] >> (7 - (bitPos_ & 7))) & 1u);
            ++bitPos_;
        }
        bitsLeft_ -= count;
        return v;
    }

    // One code: the magnitude bits weigh halving steps, plus half the
    // smallest, as IMA ADPCM does.
    void Step(int c, std::uint32_t code) {
        const std::uint32_t signBit = 1u << (codeBits_ - 1);
        int step = kStepSizes[stepIndex_[c]];
        int diff = 0;
        for (std::uint32_t k = signBit >> 1; k != 0; k >>= 1) {
            if (code & k) {
                diff += step;
            }
            step >>= 1;
        }
        diff += step;
        const int value = (code & signBit) ? predictor_[c] - diff : predictor_[c] + diff;
        predictor_[c] = std::clamp(value, -32768, 32767);
        stepIndex_[c] = std::clamp(
            stepIndex_[c] + kIndexShifts[codeBits_ - 2][code & (signBit - 1)], 0, 88);
    }

    SoundFormat format_;
    const std::uint8_t* data_;
    std::size_t bitPos_ = 0;
    std::size_t bitsLeft_;
    int codeBits_ = 2;
    int inPacket_ = 0;  // frames of the current packet already yielded
    int predictor_[2] = {0, 0};
    int stepIndex_[2] = {0, 0};
};

}  // namespace

std::unique_ptr<SampleDecoder> MakeAdpcmDecoder(const SoundFormat& format,
                                                const std::uint8_t* data, std::size_t size) {
    return std::make_unique<AdpcmDecoder>(format, data, size);
}

}  // namespace marlin::swf::sound
