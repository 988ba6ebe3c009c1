// Nellymoser and Speex through libavcodec. The data is cut into packets the
// codec accepts (Nellymoser: blocks of 64 bytes; Speex: all of it) and the
// decoded float or 16-bit samples are turned into 16-bit stereo.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <vector>

#include "swf/sound/sample_decoder.h"

namespace marlin::swf::sound {

namespace {

// Nellymoser data is sent 16 blocks at a time, so each packet is 1,024 bytes and a shorter tail
// goes as a smaller packet.
constexpr std::size_t kNellymoserBlock = 64;
constexpr std::size_t kBlocksPerPacket = 16;

// Maps a float sample in -1..1 to 16 bits, rounding to the nearest value: 0.5 becomes
// lround(16383.5) = 16384. Anything beyond ±1 is clamped first, so 1.5 gives 32767.
std::int16_t FromFloat(float v) {
    // NaN is the one value unequal to itself; it would pass through the clamp unchanged, so it is
    // turned into silence here.
    if (!(v == v)) {
        return 0;  // NaN
    }
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// Owns the codec context, the packet and the frame, and frees all three on destruction. The sound
// bytes at `data` are only borrowed and are read forward through `pos_`.
class CodecDecoder : public PacketDecoder {
  public:
    CodecDecoder(AVCodecContext* context, int doubleRate, const std::uint8_t* data,
                 std::size_t size, std::size_t packetBytes)
        : context_(context),
          doubleRate_(doubleRate),
          data_(data),
          size_(size),
          packetBytes_(packetBytes),
          packet_(av_packet_alloc()),
          frame_(av_frame_alloc()) {}

    ~CodecDecoder() override {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&context_);
    }

    // The packet and frame allocations can fail even after the context has opened; the factory
    // checks this before handing the decoder out.
    bool Ready() const { return packet_ && frame_; }
    int DoubleRate() const override { return doubleRate_; }

  private:
    // Alternates receiving and sending. Every frame the codec has ready is converted into
    // `decoded_`; when the codec asks for input (EAGAIN), the next packet is sent. Any other
    // result, such as the end of stream after the flush, or having nothing left to send, returns
    // false. The loop runs until at least one frame is buffered.
    bool Refill() override {
        while (decoded_.empty()) {
            const int r = avcodec_receive_frame(context_, frame_);
            if (r == 0) {
                Convert();
                // Unreferencing releases the frame's buffers so the next receive can reuse the
                // same frame.
                av_frame_unref(frame_);
                continue;
            }
            if (r != AVERROR(EAGAIN) || !SendNext()) {
                return false;
            }
        }
        return true;
    }

    // Sends the next packet, or the end of the stream once. False when
    // nothing more can come.
    bool SendNext() {
        // After the flush there is nothing more to send, so the next EAGAIN ends the sound.
        if (flushed_) {
            return false;
        }
        if (pos_ >= size_) {
            flushed_ = true;
            // A null packet asks the codec to drain the frames it still holds; this happens only
            // once, guarded by `flushed_`.
            return avcodec_send_packet(context_, nullptr) == 0;
        }
        // Example: 2,500 bytes of Nellymoser go out as packets of 1,024, 1,024 and 452 bytes.
        const std::size_t bytes = std::min(packetBytes_, size_ - pos_);
        av_packet_unref(packet_);
        if (av_new_packet(packet_, static_cast<int>(bytes)) < 0) {
            return false;
        }
        std::copy_n(data_ + pos_, bytes, packet_->data);
        pos_ += bytes;
        // A packet the codec rejects is skipped; the next one may be fine.
        avcodec_send_packet(context_, packet_);
        return true;
    }

    void Convert() {
        // Only the first two channels are read. The clamp keeps an odd channel count from
        // distorting the interleaved index.
        const int channels = std::clamp(frame_->ch_layout.nb_channels, 1, 8);
        const auto format = static_cast<AVSampleFormat>(frame_->format);
        const bool planar = av_sample_fmt_is_planar(format);
        for (int i = 0; i < frame_->nb_samples; ++i) {
            std::int16_t s[2] = {0, 0};
            for (int c = 0; c < std::min(channels, 2); ++c) {
                const int plane = planar ? c : 0;
                const int index = planar ? i : i * channels + c;
                // Sample formats other than these four leave the frame silent.
                if (format == AV_SAMPLE_FMT_FLT || format == AV_SAMPLE_FMT_FLTP) {
                    s[c] = FromFloat(reinterpret_cast<const float*>(frame_->data[plane])[index]);
                } else if (format == AV_SAMPLE_FMT_S16 || format == AV_SAMPLE_FMT_S16P) {
                    s[c] = reinterpret_cast<const std::int16_t*>(frame_->data[plane])[index];
                }
            }
            // A mono sample is copied to both sides.
            decoded_.push_back(StereoFrame{s[0], channels >= 2 ? s[1] : s[0]});
        }
    }

    AVCodecContext* context_;
    int doubleRate_;
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t packetBytes_;
    std::size_t pos_ = 0;
    bool flushed_ = false;
    AVPacket* packet_;
    AVFrame* frame_;
};

}  // namespace

std::unique_ptr<SampleDecoder> MakeCodecDecoder(const SoundFormat& format, const std::uint8_t* data,
                                                std::size_t size, std::string& warning) {
    const auto coding = static_cast<SoundCoding>(format.coding);
    const bool speex = coding == SoundCoding::Speex;
    const AVCodec* codec = avcodec_find_decoder(speex ? AV_CODEC_ID_SPEEX : AV_CODEC_ID_NELLYMOSER);
    if (!codec) {
        warning = speex ? "this build has no Speex decoder; the sound is skipped"
                        : "this build has no Nellymoser decoder; the sound is skipped";
        return nullptr;
    }
    // Speex is always 16 kHz wide band; two Nellymoser codings fix the rate.
    int doubleRate = format.DoubleRate();
    if (speex || coding == SoundCoding::Nellymoser16k) {
        doubleRate = 32000;
    } else if (coding == SoundCoding::Nellymoser8k) {
        doubleRate = 16000;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context) {
        warning = "sound decoder could not start";
        return nullptr;
    }
    // The codec gets the rate in Hz, which is half the doubled value: 32000 becomes 16,000 Hz.
    context->sample_rate = doubleRate / 2;
    // Speex is opened as mono whatever channel count the format declares.
    av_channel_layout_default(&context->ch_layout, speex ? 1 : format.Channels());
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        warning = "sound decoder could not start";
        return nullptr;
    }
    // Speex goes as a single packet holding all the data; the max keeps the packet size from being
    // zero.
    const std::size_t packetBytes =
        speex ? std::max<std::size_t>(size, 1) : kNellymoserBlock * kBlocksPerPacket;
    auto decoder = std::make_unique<CodecDecoder>(context, doubleRate, data, size, packetBytes);
    // When this check fails, the decoder is destroyed on return and frees the context with it.
    if (!decoder->Ready()) {
        warning = "out of memory for the sound decoder";
        return nullptr;
    }
    return decoder;
}

}  // namespace marlin::swf::sound
