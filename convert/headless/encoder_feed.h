#pragma once
// One encoder run fed through pipes: raw frames on one input, the sound as
// raw 16-bit stereo at 44,100 Hz on another, so that rendering and encoding
// overlap and nothing but the output touches the disk. The sound is made and
// written on a thread of its own, never waiting for a picture: the encoder
// may read its two inputs in any order and, when it gives up (a full disk),
// waits for both to end before it exits. A third thread keeps its messages.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "convert/child_process.h"
#include "convert/conversion_params.h"

namespace marlin {

// The encoder's arguments (args[0] included): the same parameters and order
// as the window's command line, with the two pipes as inputs.
std::vector<std::string> EncoderFeedArguments(const ConversionParams& params, int width, int height,
                                              double fps, const std::string& outputPath);

class EncoderFeed {
  public:
    EncoderFeed() = default;
    ~EncoderFeed();  // kills an encoder that still runs
    EncoderFeed(const EncoderFeed&) = delete;
    EncoderFeed& operator=(const EncoderFeed&) = delete;

    // The next block of the sound track (interleaved stereo) into `block`;
    // false once the track has ended. Called on the sound thread only.
    using SoundSource = std::function<bool(std::vector<std::int16_t>& block)>;

    // Starts `program`; 0 or the system's error code.
    int Start(const std::string& program, const std::vector<std::string>& args, SoundSource sound);

    // Hands over one frame (blocks while the encoder is behind). False once
    // the encoder has stopped reading: it ended or failed.
    bool WriteFrame(const std::uint8_t* bytes, std::size_t size);

    // Ends both inputs and waits for the encoder to finish.
    ChildExit Finish();

    // Stops the encoder at once (any thread); Finish then reports the kill.
    void Kill();

    // The encoder's messages, the last few kilobytes.
    std::string Messages();

  private:
    void SoundLoop();
    void MessageLoop();

    ChildProcess child_;
    SoundSource sound_;
    std::thread soundThread_, messageThread_;
    std::atomic<bool> killed_{false};
    std::mutex mutex_;  // guards messages_
    std::string messages_;
};

}  // namespace marlin
