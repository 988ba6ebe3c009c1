#include "record/movie_sound_output.h"

#include <algorithm>
#include <chrono>

#include "record/sound_server.h"
#include "record/wave_format.h"

namespace marlin {
namespace {

constexpr std::uint32_t kRate = 44100;
// Sound waiting longer than this (the server stalled, as an idle output does
// when it wakes) is dropped from the front, so the sound after it stays in
// step with the pictures instead of lagging by the stall for good.
constexpr std::size_t kMaxQueuedSamples = 2 * kRate / 10;  // 100 ms of stereo
// How often the connection gets to work while no sound comes.
constexpr auto kFlushPeriod = std::chrono::milliseconds(5);
// Sound heard later than this after it was written (the output fell behind,
// as an idle output does when it wakes) is caught up by dropping the front
// of the next chunk.
constexpr std::int64_t kMaxLatencyUs = 150000;

WaveFormat MovieSoundFormat() {
    WaveFormat f;
    f.channels = 2;
    f.samplesPerSec = kRate;
    f.blockAlign = 4;
    f.avgBytesPerSec = kRate * 4;
    f.bitsPerSample = 16;
    return f;
}

}  // namespace

std::unique_ptr<MovieSoundOutput> MovieSoundOutput::Open(SoundServer& server,
                                                         const std::string& sink) {
    std::unique_ptr<SoundPlayer> player = server.OpenPlayer(sink, MovieSoundFormat());
    if (!player) {
        return nullptr;
    }
    return std::make_unique<MovieSoundOutput>(std::move(player));
}

MovieSoundOutput::MovieSoundOutput(std::unique_ptr<SoundPlayer> player)
    : player_(std::move(player)), thread_([this] { Run(); }) {}

MovieSoundOutput::~MovieSoundOutput() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    player_->Interrupt();
    thread_.join();
}

void MovieSoundOutput::Push(const std::vector<std::int16_t>& samples) {
    if (samples.empty()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.insert(queue_.end(), samples.begin(), samples.end());
        if (queue_.size() > kMaxQueuedSamples) {
            const std::size_t drop = (queue_.size() - kMaxQueuedSamples + 1) & ~std::size_t{1};
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(drop));
        }
    }
    wake_.notify_one();
}

void MovieSoundOutput::DropLateFront(std::vector<std::int16_t>& chunk) {
    const std::int64_t latency = player_->LatencyUs();
    if (latency <= kMaxLatencyUs) {
        return;
    }
    const std::size_t late = static_cast<std::size_t>((latency - kMaxLatencyUs) * kRate / 1000000);
    const std::size_t drop = std::min(chunk.size(), 2 * late);
    chunk.erase(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(drop));
}

void MovieSoundOutput::Run() {
    std::vector<std::int16_t> chunk;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait_for(lock, kFlushPeriod, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            chunk.swap(queue_);
            queue_.clear();
        }
        if (!chunk.empty()) {
            DropLateFront(chunk);
        }
        const bool ok = chunk.empty()
                            ? player_->Flush()
                            : player_->Write(reinterpret_cast<const std::uint8_t*>(chunk.data()),
                                             chunk.size() * sizeof(std::int16_t));
        if (!ok) {
            return;  // the server went away or the output stops
        }
    }
}

}  // namespace marlin
