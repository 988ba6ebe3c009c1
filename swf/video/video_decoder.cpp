/*
 * Decodes a video stream's stored frames with libavcodec and converts each one to RGBA at the same
 * size with libswscale. Make maps the stream's codec number to a decoder and opens it inside a
 * Codec, which owns every libav object. Picture then feeds the stored frames in order through
 * Decode, from the one after the last frame fed up to the frame asked for. Asking for an earlier
 * frame reopens the decoder and starts again from the stream's beginning. Each received frame
 * overwrites the single picture kept, so a failed decode leaves the last good picture in place.
 */
#include "swf/video/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace marlin::swf::video {

namespace {

// Pictures larger than this are refused: no real stream comes near it.
constexpr int kMaxSide = 4096;

// Numbers outside the five known codecs fall through to AV_CODEC_ID_NONE, which Make reports as an
// unknown codec.
AVCodecID CodecIdFor(std::uint8_t codec) {
    switch (static_cast<VideoCodec>(codec)) {
        case VideoCodec::SorensonH263:
            return AV_CODEC_ID_FLV1;
        case VideoCodec::ScreenVideo:
            return AV_CODEC_ID_FLASHSV;
        case VideoCodec::Vp6:
            return AV_CODEC_ID_VP6F;
        case VideoCodec::Vp6Alpha:
            return AV_CODEC_ID_VP6A;
        case VideoCodec::ScreenVideo2:
            return AV_CODEC_ID_FLASHSV2;
    }
    return AV_CODEC_ID_NONE;
}

}  // namespace

struct VideoDecoder::Codec {
    const AVCodec* codec = nullptr;
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;

    ~Codec() { Close(); }

    // The libav free calls accept null and null the pointers they free, so Close can run again, as
    // it does from Open and then from the destructor.
    void Close() {
        sws_freeContext(scaler);
        scaler = nullptr;
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }

    bool Open() {
        // Reopening gives a decoder with no state left from earlier frames, which Restart relies
        // on.
        Close();
        context = avcodec_alloc_context3(codec);
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        if (!context || !packet || !frame) {
            return false;
        }
        // One thread: frames must come out in order, at once.
        context->thread_count = 1;
        if (codec->id == AV_CODEC_ID_VP6F) {
            // The format's VP6 frames lack the container's size adjustment
            // byte, which the decoder takes from here.
            context->extradata =
                static_cast<std::uint8_t*>(av_mallocz(1 + AV_INPUT_BUFFER_PADDING_SIZE));
            context->extradata_size = context->extradata ? 1 : 0;
        }
        return avcodec_open2(context, codec, nullptr) >= 0;
    }
};

std::unique_ptr<VideoDecoder> VideoDecoder::Make(
    std::shared_ptr<const VideoStreamDefinition> stream, std::string& warning) {
    const AVCodecID id = CodecIdFor(stream->codec);
    if (id == AV_CODEC_ID_NONE) {
        warning = "unknown video codec " + std::to_string(stream->codec);
        return nullptr;
    }
    auto codec = std::make_unique<Codec>();
    codec->codec = avcodec_find_decoder(id);
    if (!codec->codec) {
        warning = "this build has no decoder for video codec " + std::to_string(stream->codec);
        return nullptr;
    }
    if (!codec->Open()) {
        warning = "video decoder could not start";
        return nullptr;
    }
    return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(stream), std::move(codec)));
}

VideoDecoder::VideoDecoder(std::shared_ptr<const VideoStreamDefinition> stream,
                           std::unique_ptr<Codec> codec)
    : stream_(std::move(stream)), codec_(std::move(codec)) {}

VideoDecoder::~VideoDecoder() = default;

void VideoDecoder::Restart() {
    // The result is ignored; if the context could not be allocated, Picture sees a null context
    // and returns null.
    codec_->Open();
    decodedUpTo_ = -1;
    havePicture_ = false;
}

const VideoPicture* VideoDecoder::Picture(int frame) {
    // Going back, for example from 10 to 4, reopens the decoder and feeds stored frames 0 to 4
    // again, because each frame depends on the ones before it.
    if (frame < decodedUpTo_) {
        Restart();
    }
    if (!codec_->context) {
        return nullptr;
    }
    // Every frame after the last one fed, up to the one asked for.
    auto it = decodedUpTo_ < 0
                  ? stream_->frames.begin()
                  : stream_->frames.upper_bound(static_cast<std::uint16_t>(decodedUpTo_));
    // upper_bound skips every key up to decodedUpTo_, so no stored frame is fed twice, and gaps in
    // the numbering are passed over.
    for (; it != stream_->frames.end() && it->first <= frame; ++it) {
        Decode(it->second);
        decodedUpTo_ = it->first;
    }
    // Raised to the requested frame even when no data is stored for it, so asking for the same
    // frame again feeds nothing. The clamp keeps the uint16 cast above in range: frame 70000 is
    // stored as 65535.
    decodedUpTo_ = std::clamp(std::max(decodedUpTo_, frame), -1, 65535);
    return havePicture_ ? &picture_ : nullptr;
}

bool VideoDecoder::Decode(const std::vector<std::uint8_t>& data) {
    Codec& c = *codec_;
    av_packet_unref(c.packet);
    // Empty data is never sent, because libavcodec reads an empty packet as the end of the stream;
    // av_new_packet also pads the buffer as the decoder requires.
    if (data.empty() || av_new_packet(c.packet, static_cast<int>(data.size())) < 0) {
        return false;
    }
    std::memcpy(c.packet->data, data.data(), data.size());
    if (avcodec_send_packet(c.context, c.packet) < 0) {
        return false;
    }
    bool got = false;
    // Drains every frame the packet produced; each frame is unreferenced after use so the same
    // AVFrame can be reused.
    while (avcodec_receive_frame(c.context, c.frame) == 0) {
        const int w = c.frame->width;
        const int h = c.frame->height;
        // A frame whose side lies outside 1..4096 is dropped without touching the kept picture.
        if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide) {
            c.scaler =
                sws_getCachedContext(c.scaler, w, h, static_cast<AVPixelFormat>(c.frame->format), w,
                                     h, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
            if (c.scaler) {
                picture_.width = w;
                picture_.height = h;
                // One tightly packed RGBA plane; for example, 320 x 240 gives 307200 bytes.
                picture_.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
                std::uint8_t* planes[4] = {picture_.rgba.data(), nullptr, nullptr, nullptr};
                int strides[4] = {w * 4, 0, 0, 0};
                sws_scale(c.scaler, c.frame->data, c.frame->linesize, 0, h, planes, strides);
                havePicture_ = got = true;
            }
        }
        av_frame_unref(c.frame);
    }
    return got;
}

}  // namespace marlin::swf::video
