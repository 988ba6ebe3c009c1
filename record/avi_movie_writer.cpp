#include "record/avi_movie_writer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include "record/compressor_table.h"

namespace marlin {
namespace {

// The longest message text kept, as the fixed text buffer of the file format
// this writer stands in for allowed.
constexpr std::size_t kMaxMessage = 259;

AVPixelFormat DibPixelFormat(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 24:
            return AV_PIX_FMT_BGR24;
        case 32:
            return AV_PIX_FMT_BGR0;  // blue, green, red, unused
        default:
            return AV_PIX_FMT_NONE;
    }
}

// Pictures converted and waiting for the encoder: enough to ride out a slow
// write without letting a stalled disk take more memory.
constexpr int kQueuedPictures = 3;

}  // namespace

// Converted pictures travel from AppendFrame to the encoding thread and back.
struct CAviMovieWriter::EncodeQueue {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<AVFrame*> free;  // ready to be written into
    std::deque<AVFrame*> ready;  // waiting for the encoder, in order
    std::vector<AVFrame*> all;   // owned
    bool finishing = false;      // no more pictures will come
    std::atomic<bool> failed{false};
    std::thread thread;

    ~EncodeQueue() {
        for (AVFrame*& frame : all) {
            av_frame_free(&frame);
        }
    }
};

CAviMovieWriter::CAviMovieWriter(std::string fileName, std::uint32_t compressorFourcc, int quality,
                                 int frameRate)
    : fileName_(std::move(fileName)),
      compressorFourcc_(compressorFourcc),
      quality_(quality),
      frameRate_(frameRate) {
    // Encoders report statistics on stderr; the program reports errors itself.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_ERROR);
        return true;
    }();
    (void)quiet;
}

CAviMovieWriter::~CAviMovieWriter() {
    ReleaseAll();
}

std::int64_t CAviMovieWriter::FrameSize(int width, int height, int bitsPerPixel) {
    return ((static_cast<std::int64_t>(width) * bitsPerPixel + 31) / 32) * 4 * height;
}

HResult CAviMovieWriter::AppendFrame(int width, int height, const std::uint8_t* bits,
                                     int bitsPerPixel) {
    switch (state_) {
        case kWaitingForFirstFrame:
            return OpenAndAppend(width, height, bits, bitsPerPixel);
        case kAppending:
            return Append(width, height, bits, bitsPerPixel);
        case kFailed:
            break;
    }
    return E_FAIL;
}

void CAviMovieWriter::SetCompressorState(const void* data, std::uint32_t size) {
    compressorState_.clear();
    if (data != nullptr && size != 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        compressorState_.assign(bytes, bytes + size);
    }
}

HResult CAviMovieWriter::Fail(const char* message) {
    message_ = std::string(message).substr(0, kMaxMessage);
    ReleaseAll();
    return E_FAIL;
}

HResult CAviMovieWriter::OpenAndAppend(int width, int height, const std::uint8_t* bits,
                                       int bitsPerPixel) {
    // 1. The objects the pictures are handed to the encoder in.
    queue_ = std::make_unique<EncodeQueue>();
    packet_ = av_packet_alloc();
    bool allocated = packet_ != nullptr;
    for (int i = 0; i < kQueuedPictures && allocated; ++i) {
        AVFrame* picture = av_frame_alloc();
        allocated = picture != nullptr;
        if (allocated) {
            queue_->all.push_back(picture);
        }
    }
    if (!allocated) {
        return Fail("Unable to Create Compatible DC");
    }

    // 2. The encoder's input pictures of the frame's size. An unknown code
    // still gets them here; it fails where the encoder is chosen.
    const CompressorInfo* info = FindCompressor(compressorFourcc_);
    const auto pixelFormat =
        info != nullptr ? static_cast<AVPixelFormat>(info->pixelFormat) : AV_PIX_FMT_YUV420P;
    if (width <= 0 || height <= 0 || FrameSize(width, height, 32) > (1LL << 30)) {
        return Fail("Unable to Allocate Memory on Heap");
    }
    for (AVFrame* picture : queue_->all) {
        picture->format = pixelFormat;
        picture->width = width;
        picture->height = height;
        if (av_frame_get_buffer(picture, 0) < 0) {
            return Fail("Unable to Allocate Memory on Heap");
        }
    }
    queue_->free = queue_->all;

    // 3. The file itself.
    if (avformat_alloc_output_context2(&file_, nullptr, "avi", fileName_.c_str()) < 0 ||
        avio_open(&file_->pb, fileName_.c_str(), AVIO_FLAG_WRITE) < 0) {
        return Fail("Unable to Create the Movie File");
    }

    // 4. One video stream at frameRate/1; a rate below 1 cannot be stored.
    stream_ = frameRate_ >= 1 ? avformat_new_stream(file_, nullptr) : nullptr;
    if (stream_ == nullptr) {
        return Fail("Unable to Create Video Stream in the Movie File");
    }
    stream_->time_base = AVRational{1, frameRate_};
    stream_->avg_frame_rate = AVRational{frameRate_, 1};
    stream_->r_frame_rate = AVRational{frameRate_, 1};
    av_dict_set(&stream_->metadata, "title", "Video Stream", 0);  // the stream's "strn" name

    // 5. The encoder of the chosen code.
    const AVCodec* codec = info != nullptr
                               ? avcodec_find_encoder_by_name(std::string(info->encoder).c_str())
                               : nullptr;
    encoder_ = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    bool opened = false;
    if (encoder_ != nullptr) {
        encoder_->width = width;
        encoder_->height = height;
        encoder_->pix_fmt = pixelFormat;
        encoder_->time_base = AVRational{1, frameRate_};
        encoder_->framerate = AVRational{frameRate_, 1};
        encoder_->gop_size = frameRate_;  // one key frame per second of stream time
        encoder_->max_b_frames = 0;       // AVI has no presentation times to reorder by
        encoder_->codec_tag = info->streamTag;
        // One thread: the writer's own thread already keeps encoding off
        // the recording's frame timer, and more would compete with drawing.
        encoder_->thread_count = 1;
        if (pixelFormat == AV_PIX_FMT_YUVJ420P) {
            encoder_->color_range = AVCOL_RANGE_JPEG;
        }
        AVDictionary* options = nullptr;
        const int scaleValue = EncoderQualityValue(info->scale, quality_);
        if (info->scale == QualityScale::QScale) {
            encoder_->flags |= AV_CODEC_FLAG_QSCALE;
            encoder_->global_quality = FF_QP2LAMBDA * scaleValue;
        } else if (info->scale == QualityScale::Crf) {
            av_dict_set_int(&options, "crf", scaleValue, 0);
        }
        // Defaults first; a configured value replaces them.
        for (const CompressorOption& option : info->options) {
            av_dict_set(&options, std::string(option.name).c_str(),
                        std::string(option.values.front()).c_str(), 0);
        }
        const std::string_view state(reinterpret_cast<const char*>(compressorState_.data()),
                                     compressorState_.size());
        for (const auto& [name, value] : DecodeCompressorState(*info, state)) {
            av_dict_set(&options, name.c_str(), value.c_str(), 0);
        }
        opened = avcodec_open2(encoder_, codec, &options) >= 0;
        av_dict_free(&options);
    }
    if (!opened) {
        return Fail("Unable to Create Compressed Stream: Check your CODEC options");
    }

    // 6. The stream's format, and the conversion from the DIB rows.
    const AVPixelFormat input = DibPixelFormat(bitsPerPixel);
    if (input != AV_PIX_FMT_NONE) {
        converter_ = sws_getContext(width, height, input, width, height, pixelFormat, SWS_POINT,
                                    nullptr, nullptr, nullptr);
    }
    if (converter_ == nullptr || avcodec_parameters_from_context(stream_->codecpar, encoder_) < 0) {
        return Fail("Unable to Set Video Stream Format");
    }
    stream_->codecpar->codec_tag = info->streamTag;
    if (avformat_write_header(file_, nullptr) < 0) {
        return Fail("Unable to Set Video Stream Format");
    }
    headerWritten_ = true;
    pictureQuality_ = encoder_->global_quality;
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;

    // 7. Appending from now on; the encoder is fed from its own thread.
    state_ = kAppending;
    queue_->thread = std::thread([this] { EncodeLoop(); });
    return Append(width, height, bits, bitsPerPixel);
}

HResult CAviMovieWriter::Append(int width, int height, const std::uint8_t* bits, int bitsPerPixel) {
    const std::int32_t index = frameCounter_++;
    // The stream's size and depth are fixed by its first frame; the encoder
    // must not have failed on an earlier picture.
    bool ok = bits != nullptr && width == width_ && height == height_ &&
              bitsPerPixel == bitsPerPixel_ && !queue_->failed.load();
    AVFrame* picture = nullptr;
    if (ok) {
        std::unique_lock<std::mutex> lock(queue_->mutex);
        queue_->changed.wait(lock, [&] { return !queue_->free.empty() || queue_->failed.load(); });
        ok = !queue_->free.empty();
        if (ok) {
            picture = queue_->free.back();
            queue_->free.pop_back();
        }
    }
    // The encoder may still hold the picture's buffer: a new one then.
    ok = ok && av_frame_make_writable(picture) >= 0;
    if (ok) {
        // Bottom-up rows: start at the last row and walk backwards.
        const int stride = static_cast<int>(FrameSize(width, 1, bitsPerPixel));
        const std::uint8_t* source[4] = {bits + static_cast<std::ptrdiff_t>(stride) * (height - 1),
                                         nullptr, nullptr, nullptr};
        const int strides[4] = {-stride, 0, 0, 0};
        ok = sws_scale(converter_, source, strides, 0, height, picture->data, picture->linesize) ==
             height;
    }
    if (picture != nullptr) {
        picture->pts = index;
        // Fixed-quantiser encoders read the quantiser from each picture.
        picture->quality = pictureQuality_;
        std::lock_guard<std::mutex> lock(queue_->mutex);
        (ok ? queue_->ready.push_back(picture) : queue_->free.push_back(picture));
        queue_->changed.notify_all();
    }
    if (!ok) {
        return Fail("Unable to Write Video Stream to the output Movie File");
    }
    return S_OK;
}

// The encoding thread: pictures in the order they came, until the file is
// finished. After a failure the rest are only given back.
void CAviMovieWriter::EncodeLoop() {
    for (;;) {
        AVFrame* picture = nullptr;
        {
            std::unique_lock<std::mutex> lock(queue_->mutex);
            queue_->changed.wait(lock, [&] { return !queue_->ready.empty() || queue_->finishing; });
            if (queue_->ready.empty()) {
                return;  // finishing, and nothing left
            }
            picture = queue_->ready.front();
            queue_->ready.pop_front();
        }
        if (!queue_->failed.load() && !SendToEncoder(picture)) {
            queue_->failed.store(true);
        }
        std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->free.push_back(picture);
        queue_->changed.notify_all();
    }
}

bool CAviMovieWriter::SendToEncoder(AVFrame* frame) {
    if (avcodec_send_frame(encoder_, frame) < 0) {
        return false;
    }
    for (;;) {
        const int got = avcodec_receive_packet(encoder_, packet_);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
            return true;
        }
        if (got < 0) {
            return false;
        }
        av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        if (av_interleaved_write_frame(file_, packet_) < 0) {
            return false;
        }
    }
}

void CAviMovieWriter::ReleaseAll() {
    const bool wasOpen = state_ == kAppending;
    state_ = kFailed;
    // Writes are buffered: a disk that refuses them may only say so when
    // the file is finished, and that must not pass for success.
    bool writeFailed = false;
    if (queue_ != nullptr && queue_->thread.joinable()) {
        // Every picture handed over is encoded before the file is closed.
        {
            std::lock_guard<std::mutex> lock(queue_->mutex);
            queue_->finishing = true;
        }
        queue_->changed.notify_all();
        queue_->thread.join();
        writeFailed = queue_->failed.load();
    }
    if (headerWritten_) {
        // Drain what the encoder still holds, then the index.
        writeFailed = !SendToEncoder(nullptr) || writeFailed;
        writeFailed = av_write_trailer(file_) < 0 || writeFailed;
        headerWritten_ = false;
    }
    sws_freeContext(converter_);
    converter_ = nullptr;
    avcodec_free_context(&encoder_);
    if (file_ != nullptr) {
        writeFailed = avio_closep(&file_->pb) < 0 || writeFailed;
        avformat_free_context(file_);
        file_ = nullptr;
    }
    if (writeFailed && wasOpen) {
        // Nobody appends again to hear of it; the text keeps it.
        message_ = "Unable to Write Video Stream to the output Movie File";
    }
    stream_ = nullptr;
    queue_.reset();
    av_packet_free(&packet_);
    compressorState_.clear();
}

}  // namespace marlin
