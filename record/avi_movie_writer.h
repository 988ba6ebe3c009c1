#pragma once
// Writes the pictures of one recording into an AVI file through a video
// encoder chosen by its four-character code. Nothing touches the disk until
// the first frame, because only then are the picture size and depth known.
// Errors are result codes plus the text of the last error; the writer never
// throws. Not thread-safe: the recording session guards it with its lock.
// A picture is converted for the encoder during AppendFrame, straight from
// the caller's rows; encoding and writing it go on on the writer's own
// thread, so a recording's frame timer waits only for the conversion. A
// failure there shows at the next AppendFrame (or when the file is
// finished), and finishing the file first writes every frame handed over.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "record/result_codes.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace marlin {

struct CompressorInfo;

class CAviMovieWriter {
  public:
    enum State : std::int32_t { kFailed = 0, kWaitingForFirstFrame = 1, kAppending = 2 };
    static constexpr const char* kSucceeded = "Method Succeeded";

    CAviMovieWriter(std::string fileName, std::uint32_t compressorFourcc, int quality,
                    int frameRate);
    ~CAviMovieWriter();
    CAviMovieWriter(const CAviMovieWriter&) = delete;
    CAviMovieWriter& operator=(const CAviMovieWriter&) = delete;

    // Appends one picture given as bottom-up DIB rows (each padded to 4
    // bytes) of width x height pixels at 24 or 32 bits, blue first.
    // S_OK or E_FAIL.
    HResult AppendFrame(int width, int height, const std::uint8_t* bits, int bitsPerPixel);

    // Keeps a copy of a compressor configuration (see compressor_table.h);
    // it is applied when the encoder is opened at the first frame.
    void SetCompressorState(const void* data, std::uint32_t size);

    const std::string& GetLastErrorText() const { return message_; }
    // Whether anything went wrong: opening, a picture, or finishing the
    // file (which ReleaseAll does). A recording whose writer failed must not
    // pass for a complete one.
    bool HasFailed() const { return message_ != kSucceeded; }
    // Finishes the file if one was started and frees everything; state 0.
    void ReleaseAll();

    State GetState() const { return state_; }
    std::int32_t FrameCounter() const { return frameCounter_; }

    // Bytes of one frame: rows padded to 32 bits.
    static std::int64_t FrameSize(int width, int height, int bitsPerPixel);

  private:
    HResult Fail(const char* message);
    HResult OpenAndAppend(int width, int height, const std::uint8_t* bits, int bitsPerPixel);
    HResult Append(int width, int height, const std::uint8_t* bits, int bitsPerPixel);
    bool SendToEncoder(AVFrame* frame);
    void EncodeLoop();

    std::string fileName_;
    std::uint32_t compressorFourcc_;
    int quality_;
    int frameRate_;
    std::string message_ = kSucceeded;
    State state_ = kWaitingForFirstFrame;
    std::int32_t frameCounter_ = 0;
    std::vector<std::uint8_t> compressorState_;

    // Set while appending: the size and depth the stream was opened with.
    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    int pictureQuality_ = 0;  // the quantiser fixed-quantiser encoders read per picture

    struct EncodeQueue;
    std::unique_ptr<EncodeQueue> queue_;  // pictures on their way to the encoder
    AVPacket* packet_ = nullptr;
    AVFormatContext* file_ = nullptr;
    AVStream* stream_ = nullptr;
    AVCodecContext* encoder_ = nullptr;
    SwsContext* converter_ = nullptr;
    bool headerWritten_ = false;
};

}  // namespace marlin
