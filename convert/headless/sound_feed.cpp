#include "convert/headless/sound_feed.h"

#include "convert/headless/render_plan.h"

namespace marlin {

std::vector<std::int16_t> SoundFeed::TakeUpTo(std::int64_t k) {
    const std::int64_t due = SoundFramesBefore(k, fps_);
    if (due <= handed_) {
        return {};
    }
    std::vector<std::int16_t> samples(static_cast<std::size_t>(due - handed_) * 2, 0);
    handed_ = due;
    return samples;
}

}  // namespace marlin
