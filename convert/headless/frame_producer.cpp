#include "convert/headless/frame_producer.h"

#include <algorithm>

#include "swf/player.h"

namespace marlin {
namespace {

constexpr int kMaxThreads = 8;

}  // namespace

int DrawingThreads(int conversionsAtOnce) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // Each conversion's encoder keeps about one core busy of its own; the
    // drawing gets the rest. (On two cores a second drawing thread only
    // takes turns with the encoder: measured 1.2-1.3 times the encoder's own
    // time against 1.0-1.1 with one.)
    return std::clamp(cores / std::max(1, conversionsAtOnce) - 1, 1, kMaxThreads);
}

FrameProducer::FrameProducer(const RenderPlan& plan, double movieRate, int threads)
    : plan_(plan), movieRate_(movieRate), threads_(std::clamp(threads, 1, kMaxThreads)) {
    // Two pictures per thread: one being drawn while the other waits its turn.
    slots_.resize(static_cast<std::size_t>(threads_) * 2);
    const auto size = static_cast<std::size_t>(swf::Player::DrawStride(plan_.width)) * plan_.height;
    for (Slot& s : slots_) {
        s.picture.resize(size);
    }
}

FrameProducer::~FrameProducer() {
    Stop();
}

bool FrameProducer::Start(const std::string& moviePath, double clockOriginMs) {
    for (int t = 0; t < threads_; ++t) {
        workers_.emplace_back(
            [this, t, moviePath, clockOriginMs] { Draw(t, moviePath, clockOriginMs); });
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return loaded_ + failed_ == threads_; });
    if (failed_ > 0) {
        lock.unlock();
        Stop();
        return false;
    }
    return true;
}

void FrameProducer::Draw(int thread, std::string moviePath, double clockOriginMs) {
    swf::Player player;
    player.SetClockOrigin(clockOriginMs);
    const bool loaded = player.Load(moviePath).ok();
    {
        std::lock_guard lock(mutex_);
        ++(loaded ? loaded_ : failed_);
    }
    changed_.notify_all();
    if (!loaded) {
        return;
    }
    const int stride = swf::Player::DrawStride(plan_.width);
    std::int64_t steps = 0;
    for (std::int64_t k = thread; k < plan_.frames; k += threads_) {
        Slot& slot = slots_[static_cast<std::size_t>(k) % slots_.size()];
        {
            // The slot is free once the frame it held has been handed over.
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopped_ || slot.frame < 0; });
            if (stopped_) {
                return;
            }
            slot.frame = k;
        }
        for (const std::int64_t due = MovieStepsAt(k, plan_.fps, movieRate_); steps < due;
             ++steps) {
            player.StepFrame();
        }
        player.DrawTopDown(slot.picture.data(), plan_.width, plan_.height, stride);
        {
            std::lock_guard lock(mutex_);
            slot.ready = true;
        }
        changed_.notify_all();
    }
}

const std::vector<std::uint8_t>* FrameProducer::WaitFrame(std::int64_t k) {
    Slot& slot = slots_[static_cast<std::size_t>(k) % slots_.size()];
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || (slot.frame == k && slot.ready); });
    return stopped_ ? nullptr : &slot.picture;
}

void FrameProducer::Release(std::int64_t k) {
    Slot& slot = slots_[static_cast<std::size_t>(k) % slots_.size()];
    {
        std::lock_guard lock(mutex_);
        if (slot.frame == k) {
            slot.frame = -1;
            slot.ready = false;
        }
    }
    changed_.notify_all();
}

void FrameProducer::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
    for (std::thread& w : workers_) {
        if (w.joinable()) {
            w.join();
        }
    }
}

}  // namespace marlin
