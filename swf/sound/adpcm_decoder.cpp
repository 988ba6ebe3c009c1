// The format's own ADPCM: a 2-bit code size (2 to 5 bits per sample), then
// packets of 4096 frames. A packet opens with each channel's first sample
// (16 bits) and step index (6 bits); every further sample is one code per
// channel, interleaved. Data too short for a whole sample ends the sound.
#include <algorithm>

#include "swf/sound/adpcm_step.h"
#include "swf/sound/sample_decoder.h"

namespace marlin::swf::sound {

namespace {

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
            if (inPacket_ == kAdpcmFramesPerPacket || inPacket_ == 0) {
                if (bitsLeft_ < 22u * channels) {
                    break;
                }
                for (int c = 0; c < channels; ++c) {
                    channel_[c].predictor = static_cast<std::int16_t>(Bits(16));
                    channel_[c].stepIndex = std::min(static_cast<int>(Bits(6)), 88);
                }
                inPacket_ = 0;
            } else {
                if (bitsLeft_ < static_cast<std::size_t>(codeBits_) * channels) {
                    break;
                }
                for (int c = 0; c < channels; ++c) {
                    channel_[c].Apply(codeBits_, Bits(codeBits_));
                }
            }
            ++inPacket_;
            const auto left = static_cast<std::int16_t>(channel_[0].predictor);
            const auto right = static_cast<std::int16_t>(channel_[channels - 1].predictor);
            out[n++] = StereoFrame{left, right};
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

    SoundFormat format_;
    const std::uint8_t* data_;
    std::size_t bitPos_ = 0;
    std::size_t bitsLeft_;
    int codeBits_ = 2;
    int inPacket_ = 0;  // frames of the current packet already yielded
    AdpcmChannel channel_[2];
};

}  // namespace

std::unique_ptr<SampleDecoder> MakeAdpcmDecoder(const SoundFormat& format, const std::uint8_t* data,
                                                std::size_t size) {
    return std::make_unique<AdpcmDecoder>(format, data, size);
}

}  // namespace marlin::swf::sound
