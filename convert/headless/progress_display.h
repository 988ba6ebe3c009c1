#pragma once
// What the converter shows while it works. On a terminal: a bar per movie in
// progress with its percentage, frames per second and time left, redrawn in
// place; otherwise plain lines at every tenth. At the end one line per movie:
// its output path, or why it failed.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace marlin {

class ProgressDisplay {
  public:
    enum class Mode { Terminal, Lines, Quiet };

    ProgressDisplay(std::FILE* out, Mode mode, std::vector<std::string> names);

    void Update(std::size_t movie, std::int64_t done, std::int64_t total);
    // The movie has ended; its bar leaves the display.
    void Ended(std::size_t movie);

    // A bar line for a movie: "name  [#####.....]  50%  812 fps  0:03 left".
    static std::string BarLine(const std::string& name, std::int64_t done, std::int64_t total,
                               double framesPerSecond, int width);
    // A plain progress line: "name: 50% (750/1500 frames, 812 fps, 0:03 left)".
    static std::string PlainLine(const std::string& name, std::int64_t done, std::int64_t total,
                                 double framesPerSecond);

  private:
    struct Movie {
        bool active = false;
        std::int64_t done = 0, total = 0;
        int lastTenth = -1;
        std::chrono::steady_clock::time_point started;
    };
    double RateOf(const Movie& m) const;
    void RedrawLocked(bool force);

    std::FILE* out_;
    Mode mode_;
    std::vector<std::string> names_;
    std::vector<Movie> movies_;
    std::mutex mutex_;
    int drawnLines_ = 0;
    std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace marlin
