// MP3 through libmpg123, fed the whole buffer at once. Output is forced to
// 16-bit stereo; the first frame fixes the rate, and frames at another rate
// later in the data (damaged or spliced files) end the sound.
#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "swf/sound/sample_decoder.h"

namespace marlin::swf::sound {

namespace {

constexpr long kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

class Mp3Decoder : public PacketDecoder {
  public:
    explicit Mp3Decoder(mpg123_handle* handle) : handle_(handle) {}
    ~Mp3Decoder() override { mpg123_delete(handle_); }

    // Decodes up to the first audio so that the rate is known.
    bool Prime() {
        Refill();
        return rate_ != 0;
    }

    int DoubleRate() const override { return static_cast<int>(rate_ * 2); }

  private:
    // Decodes the next frame that yields samples. False at the end.
    bool Refill() override {
        while (!ended_) {
            off_t frameNumber = 0;
            unsigned char* audio = nullptr;
            std::size_t bytes = 0;
            const int r = mpg123_decode_frame(handle_, &frameNumber, &audio, &bytes);
            if (r == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0;
                int encoding = 0;
                mpg123_getformat(handle_, &rate, &channels, &encoding);
                if (rate_ != 0 && rate != rate_) {
                    ended_ = true;
                    break;
                }
                rate_ = rate;
                continue;
            }
            if (r != MPG123_OK) {
                ended_ = true;  // MPG123_NEED_MORE: all fed data is used up
                break;
            }
            if (bytes == 0 || !audio) {
                continue;
            }
            decoded_.resize(bytes / sizeof(StereoFrame));
            std::memcpy(decoded_.data(), audio, decoded_.size() * sizeof(StereoFrame));
            if (!decoded_.empty()) {
                return true;
            }
        }
        return false;
    }

    mpg123_handle* handle_;
    long rate_ = 0;
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<SampleDecoder> MakeMp3Decoder(const std::uint8_t* data, std::size_t size,
                                              std::string& warning) {
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { mpg123_init(); });
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle) {
        warning = "MP3 decoder unavailable";
        return nullptr;
    }
    auto decoder = std::make_unique<Mp3Decoder>(handle);
    // No gapless trimming: the movie says itself which samples to skip.
    mpg123_param(handle, MPG123_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0);
    mpg123_format_none(handle);
    for (long rate : kRates) {
        mpg123_format(handle, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_open_feed(handle) != MPG123_OK ||
        (size > 0 && mpg123_feed(handle, data, size) != MPG123_OK)) {
        warning = "MP3 data rejected";
        return nullptr;
    }
    if (!decoder->Prime()) {
        warning = "no MP3 frames in the sound data";
        return nullptr;
    }
    return decoder;
}

}  // namespace marlin::swf::sound
