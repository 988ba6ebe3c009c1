#include "record/movie_input.h"

#include <utility>

#include "swf/player.h"

namespace marlin {

namespace {

// Far more than a pointer makes between two frames; a flood beyond it is
// dropped rather than held.
constexpr std::size_t kMaxPending = 4096;

}  // namespace

void MovieInputQueue::Post(const MovieInput& input) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pending_.size() < kMaxPending) {
        pending_.push_back(input);
    }
}

void MovieInputQueue::DeliverTo(swf::Player& player, int width, int height) {
    std::vector<MovieInput> taken;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        taken = std::exchange(pending_, {});
    }
    for (const MovieInput& in : taken) {
        switch (in.kind) {
            case MovieInput::Kind::PointerMove:
                player.PointerMove(in.x, in.y, width, height);
                break;
            case MovieInput::Kind::PointerDown:
            case MovieInput::Kind::PointerUp:
                // The press lands where it happened, even when no move came first.
                player.PointerMove(in.x, in.y, width, height);
                player.PointerButton(in.kind == MovieInput::Kind::PointerDown);
                break;
            case MovieInput::Kind::KeyDown:
            case MovieInput::Kind::KeyUp:
                player.KeyInput(in.keyCode, in.ascii, in.kind == MovieInput::Kind::KeyDown);
                break;
        }
    }
}

void MovieInputQueue::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.clear();
}

}  // namespace marlin
