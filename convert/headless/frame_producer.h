#pragma once
// Draws a movie's output frames on several threads and hands them over in
// order. Each thread has a player of its own that steps through the whole
// timeline (cheap) and draws only its share of the frames (dear): thread t of
// n draws frames t, t + n, t + 2n, ... Every player steps the same way, so the
// pictures are the same whichever thread draws them, and the same every run.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "convert/headless/render_plan.h"

namespace marlin {

class FrameProducer {
  public:
    FrameProducer(const RenderPlan& plan, double movieRate, int threads);
    ~FrameProducer();  // stops and joins the threads
    FrameProducer(const FrameProducer&) = delete;
    FrameProducer& operator=(const FrameProducer&) = delete;

    // Loads one player per thread from the movie file, their scripts' clocks
    // all starting at `clockOriginMs`, and starts drawing. False when the
    // movie cannot be loaded (then nothing runs).
    bool Start(const std::string& moviePath, double clockOriginMs);

    // Waits for output frame `k` (asked for in order from 0) and returns its
    // picture, top-down, Player::DrawStride bytes per row; null once stopped.
    const std::vector<std::uint8_t>* WaitFrame(std::int64_t k);
    // The caller is done with frame `k`; its buffer may take a later frame.
    void Release(std::int64_t k);

    void Stop();

  private:
    struct Slot {
        std::int64_t frame = -1;  // the frame it holds or is being drawn for
        bool ready = false;
        std::vector<std::uint8_t> picture;
    };
    void Draw(int thread, std::string moviePath, double clockOriginMs);

    RenderPlan plan_;
    double movieRate_;
    int threads_;
    std::vector<Slot> slots_;  // frame k lives in slot k % slots_.size()
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopped_ = false;
    int loaded_ = 0, failed_ = 0;
};

// Drawing threads for one conversion: the cores shared among the conversions
// that run at once, less the one its encoder keeps busy; at least one.
int DrawingThreads(int conversionsAtOnce);

}  // namespace marlin
