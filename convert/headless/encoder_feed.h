#pragma once
// One encoder run fed through pipes: raw frames on one input, the sound as
// raw 16-bit stereo at 44,100 Hz on another, so that rendering and encoding
// overlap and nothing but the output touches the disk. The sound has a
// thread of its own, so that the encoder may read its two inputs in any
// order; a third thread keeps the encoder's messages.
#include <condition_variable>
#include <cstdint>
#include <deque>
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

    // Starts `program`; 0 or the system's error code.
    int Start(const std::string& program, const std::vector<std::string>& args);

    // Hands over one frame (blocks while the encoder is behind). False once
    // the encoder has stopped reading: it ended or failed.
    bool WriteFrame(const std::uint8_t* bytes, std::size_t size);

    // Queues interleaved stereo samples for the sound input.
    void QueueSound(std::vector<std::int16_t> samples);

    // Ends both inputs and waits for the encoder to finish.
    ChildExit Finish();

    // Stops the encoder at once (any thread); Finish then reports the kill.
    void Kill() { child_.Kill(); }

    // The encoder's messages, the last few kilobytes.
    std::string Messages();

  private:
    void SoundLoop();
    void MessageLoop();

    ChildProcess child_;
    std::thread soundThread_, messageThread_;
    std::mutex mutex_;
    std::condition_variable soundReady_;
    std::deque<std::vector<std::int16_t>> sound_;
    bool soundEnded_ = false;
    bool childEnded_ = false;
    std::string messages_;
};

}  // namespace marlin
