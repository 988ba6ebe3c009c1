#pragma once
// Plays the movie's own sound live. The play thread hands over the samples
// of each tick (44,100 Hz, 16-bit stereo, as the player mixes them while it
// draws the pictures), and a thread of its own writes them to the sound
// server, so a slow server never holds up the pictures.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace marlin {

class SoundPlayer;
class SoundServer;

class MovieSoundOutput {
  public:
    // A playback on `sink` (empty: the default output); null when the
    // server cannot play there.
    static std::unique_ptr<MovieSoundOutput> Open(SoundServer& server, const std::string& sink);
    explicit MovieSoundOutput(std::unique_ptr<SoundPlayer> player);
    // Stops the thread; sound not yet written is dropped. Returns promptly.
    ~MovieSoundOutput();
    MovieSoundOutput(const MovieSoundOutput&) = delete;
    MovieSoundOutput& operator=(const MovieSoundOutput&) = delete;

    // Queues interleaved stereo samples. Never waits for the server; when
    // more than 100 ms are waiting (the server stalls) the oldest go.
    void Push(const std::vector<std::int16_t>& samples);

  private:
    void Run();
    // Drops as much of the chunk's front as the output is late by.
    void DropLateFront(std::vector<std::int16_t>& chunk);

    std::unique_ptr<SoundPlayer> player_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::int16_t> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace marlin
