#include "convert/headless/encoder_feed.h"

#include <chrono>
#include <cstdio>

#include "convert/output_profile.h"

namespace marlin {
namespace {

constexpr int kVideoInput = 0;  // descriptor 3 in the encoder
constexpr int kSoundInput = 1;  // descriptor 4
constexpr std::size_t kMessageTail = 4096;

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

}  // namespace

std::vector<std::string> EncoderFeedArguments(const ConversionParams& p, int width, int height,
                                              double fps, const std::string& outputPath) {
    std::vector<std::string> args = {
        "ffmpeg", "-hide_banner", "-nostdin", "-nostats", "-loglevel", "error", "-y",
        // Both inputs say exactly what they hold, so the encoder need not look
        // ahead before it starts: the sound is made as the frames are, and an
        // encoder that waited for seconds of sound while we waited for it to
        // take a picture would never start.
        // The player's pictures: blue, green, red and an unused byte per pixel.
        "-probesize", "32", "-analyzeduration", "0", "-f", "rawvideo", "-pixel_format", "bgr0",
        "-video_size", std::to_string(width) + "x" + std::to_string(height), "-framerate",
        Number(fps), "-i", "pipe:3",
        // The movie's sound.
        "-probesize", "32", "-analyzeduration", "0", "-f", "s16le", "-ar", "44100", "-ac", "2",
        "-i", "pipe:4",
        // From here on the window's own parameters, in its order.
        "-pix_fmt", "yuv420p", "-vcodec", p.videoCodec};
    if (p.frameSize != kOriginalFrameSize) {
        args.insert(args.end(), {"-s", p.frameSize});
    }
    args.insert(args.end(), {"-b", p.videoBitRate, "-r", p.frameRate, "-acodec", p.audioCodec,
                             "-ac", p.channels, "-ab", p.audioBitRate, "-ar", p.sampleRate,
                             // A name that starts with "-" is still a file.
                             outputPath.rfind('-', 0) == 0 ? "./" + outputPath : outputPath});
    return args;
}

EncoderFeed::~EncoderFeed() {
    child_.Kill();
    Finish();
}

void EncoderFeed::Kill() {
    killed_ = true;
    child_.Kill();
}

int EncoderFeed::Start(const std::string& program, const std::vector<std::string>& args,
                       SoundSource sound) {
    sound_ = std::move(sound);
    const int error = child_.StartWithInputs(program, args, 2);
    if (error != 0) {
        return error;
    }
    soundThread_ = std::thread([this] { SoundLoop(); });
    messageThread_ = std::thread([this] { MessageLoop(); });
    return 0;
}

bool EncoderFeed::WriteFrame(const std::uint8_t* bytes, std::size_t size) {
    return child_.WriteInput(kVideoInput, bytes, size);
}

void EncoderFeed::SoundLoop() {
    std::vector<std::int16_t> block;
    while (!killed_.load() && sound_(block)) {
        // Once the encoder stops reading, the rest is not made; its exit says why.
        if (!block.empty() &&
            !child_.WriteInput(kSoundInput, block.data(), block.size() * sizeof(std::int16_t))) {
            break;
        }
        block.clear();
    }
    child_.CloseInput(kSoundInput);
}

void EncoderFeed::MessageLoop() {
    char buffer[4096];
    while (true) {
        std::size_t got = 0;
        const auto result = child_.ReadAvailable(buffer, sizeof buffer, &got);
        if (result == ChildProcess::ReadResult::Data) {
            std::lock_guard lock(mutex_);
            messages_.append(buffer, got);
            if (messages_.size() > 2 * kMessageTail) {
                messages_.erase(0, messages_.size() - kMessageTail);
            }
            continue;
        }
        if (result != ChildProcess::ReadResult::Empty) {
            break;  // closed: the encoder has ended
        }
        // The encoder says little with its log level at "error".
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ChildExit EncoderFeed::Finish() {
    if (!child_.Started()) {
        return child_.Exit();
    }
    // The pictures end here; the sound thread ends its input when the track
    // is whole (or the encoder has gone).
    child_.CloseInput(kVideoInput);
    if (soundThread_.joinable()) {
        soundThread_.join();
    }
    if (messageThread_.joinable()) {
        messageThread_.join();
    }
    // The output pipe is closed once the encoder has ended; collect it.
    StopEvent never;
    while (child_.WaitForEndOrStop(never, 1000) == ChildProcess::WaitResult::TimedOut) {
    }
    ChildExit exit = child_.Exit();
    child_.Terminate();
    return exit;
}

std::string EncoderFeed::Messages() {
    std::lock_guard lock(mutex_);
    return messages_.size() > kMessageTail ? messages_.substr(messages_.size() - kMessageTail)
                                           : messages_;
}

}  // namespace marlin
