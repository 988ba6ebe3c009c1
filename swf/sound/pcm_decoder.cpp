// Uncompressed samples: 8-bit unsigned or 16-bit signed, mono or stereo.
// "Native" byte order means that of the authoring machine, which was
// little-endian for every file in the wild, so both codings read the same.
#include "swf/sound/sample_decoder.h"

namespace marlin::swf::sound {

namespace {

class PcmDecoder : public SampleDecoder {
  public:
    PcmDecoder(const SoundFormat& format, const std::uint8_t* data, std::size_t size)
        : format_(format), data_(data), size_(size) {}

    int DoubleRate() const override { return format_.DoubleRate(); }

    std::size_t Read(StereoFrame* out, std::size_t max) override {
        const std::size_t bytesPerSample = format_.sixteenBit ? 2 : 1;
        const std::size_t frameBytes = bytesPerSample * format_.Channels();
        std::size_t n = 0;
        while (n < max && size_ - pos_ >= frameBytes) {
            const std::int16_t left = Sample(pos_);
            const std::int16_t right = format_.stereo ? Sample(pos_ + bytesPerSample) : left;
            out[n++] = StereoFrame{left, right};
            pos_ += frameBytes;
        }
        return n;
    }

  private:
    std::int16_t Sample(std::size_t at) const {
        if (format_.sixteenBit) {
            return static_cast<std::int16_t>(data_[at] | (data_[at + 1] << 8));
        }
        return static_cast<std::int16_t>((data_[at] - 128) * 256);
    }

    SoundFormat format_;
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace

std::unique_ptr<SampleDecoder> MakePcmDecoder(const SoundFormat& format, const std::uint8_t* data,
                                              std::size_t size) {
    return std::make_unique<PcmDecoder>(format, data, size);
}

}  // namespace marlin::swf::sound
