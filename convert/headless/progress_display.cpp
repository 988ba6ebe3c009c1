#include "convert/headless/progress_display.h"

#include <algorithm>
#include <cmath>

namespace marlin {
namespace {

// Terminal redraws come at most this often unless forced; Lines mode writes by tenths instead.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;
constexpr std::size_t kNameWidth = 24;

// Seconds are rounded up: 250 frames left at 60 fps gives ceil(4.17) = 5, shown as "0:05 left".
// !(fps > 0) also catches NaN.
std::string TimeLeft(std::int64_t done, std::int64_t total, double fps) {
    if (done >= total) {
        return "0:00 left";
    }
    if (!(fps > 0)) {
        return "-:-- left";  // not measured yet
    }
    const auto seconds = static_cast<std::int64_t>(std::ceil((total - done) / fps));
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld left", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

int Percent(std::int64_t done, std::int64_t total) {
    // Capped at 100; a total of zero counts as done.
    return total > 0 ? static_cast<int>(std::min<std::int64_t>(100, done * 100 / total)) : 100;
}

}  // namespace

ProgressDisplay::ProgressDisplay(std::FILE* out, Mode mode, std::vector<std::string> names)
    : out_(out), mode_(mode), names_(std::move(names)), movies_(names_.size()) {}

std::string ProgressDisplay::BarLine(const std::string& name, std::int64_t done, std::int64_t total,
                                     double fps, int width) {
    // Names over 24 characters keep 21 plus "...", and shorter ones are padded, so the bars line
    // up.
    std::string shown = name.size() > kNameWidth ? name.substr(0, kNameWidth - 3) + "..." : name;
    shown.resize(kNameWidth, ' ');
    // 45 of 90 frames with width 30 fills 15 marks.
    const int filled =
        total > 0 ? static_cast<int>(std::min<std::int64_t>(width, done * width / total)) : width;
    char tail[96];
    std::snprintf(tail, sizeof tail, "] %3d%%  %5.0f fps  %s", Percent(done, total), fps,
                  TimeLeft(done, total, fps).c_str());
    return shown + " [" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(width - filled), '.') + tail;
}

std::string ProgressDisplay::PlainLine(const std::string& name, std::int64_t done,
                                       std::int64_t total, double fps) {
    char text[160];
    std::snprintf(text, sizeof text, ": %d%% (%lld/%lld frames, %.0f fps, %s)",
                  Percent(done, total), static_cast<long long>(done), static_cast<long long>(total),
                  fps, TimeLeft(done, total, fps).c_str());
    return name + text;
}

// An average over the whole run since the first update, not the latest pace.
double ProgressDisplay::RateOf(const Movie& m) const {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m.started).count();
    // The first moments say nothing about the pace yet.
    return seconds >= 0.2 ? m.done / seconds : 0;
}

void ProgressDisplay::Update(std::size_t movie, std::int64_t done, std::int64_t total) {
    if (mode_ == Mode::Quiet || movie >= movies_.size()) {
        return;
    }
    std::lock_guard lock(mutex_);
    Movie& m = movies_[movie];
    // The clock starts only while the movie is inactive and lastTenth is still negative. Both
    // paths below leave lastTenth at zero or more, so this happens once per movie.
    if (!m.active && m.lastTenth < 0) {
        m.started = std::chrono::steady_clock::now();
    }
    m.active = true;
    m.done = done;
    m.total = total;
    if (mode_ == Mode::Lines) {
        // 45 of 90 gives tenth 5. A line prints only when the tenth rises, so at most eleven lines
        // per movie, 0% through 100%.
        const int tenth = total > 0 ? static_cast<int>(done * 10 / total) : 10;
        if (tenth > m.lastTenth) {
            m.lastTenth = tenth;
            std::fprintf(out_, "%s\n", PlainLine(names_[movie], done, total, RateOf(m)).c_str());
            std::fflush(out_);
        }
        return;
    }
    if (m.lastTenth < 0) {
        m.lastTenth = 0;
    }
    // Throttled to kRedrawInterval, so many workers' updates cost few writes.
    RedrawLocked(false);
}

void ProgressDisplay::Ended(std::size_t movie) {
    if (mode_ != Mode::Terminal || movie >= movies_.size()) {
        return;
    }
    std::lock_guard lock(mutex_);
    movies_[movie].active = false;
    // Forced, so the ended movie's bar disappears at once.
    RedrawLocked(true);
}

void ProgressDisplay::RedrawLocked(bool force) {
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastDraw_ < kRedrawInterval) {
        return;
    }
    lastDraw_ = now;
    std::string text;
    if (drawnLines_ > 0) {
        // Back to the first bar line, and clear everything below it.
        text += "\x1b[" + std::to_string(drawnLines_) + "F\x1b[J";
    }
    // Only active movies are drawn, and their count is kept so the next redraw moves back over
    // exactly these lines.
    drawnLines_ = 0;
    for (std::size_t i = 0; i < movies_.size(); ++i) {
        const Movie& m = movies_[i];
        if (m.active) {
            text += BarLine(names_[i], m.done, m.total, RateOf(m), kBarWidth) + "\n";
            ++drawnLines_;
        }
    }
    std::fputs(text.c_str(), out_);
    std::fflush(out_);
}

}  // namespace marlin
