#pragma once
// The sound track handed to the encoder, cut to the output frames: for each
// output frame exactly the samples of its time, 44,100 stereo sample frames
// per second. Until the player makes sound of its own, that is silence of
// the right length.
#include <cstdint>
#include <vector>

namespace marlin {

namespace swf {
class Player;
}

class SoundFeed {
  public:
    SoundFeed(swf::Player& player, double fps) : player_(player), fps_(fps) {}

    // The interleaved samples from the end of the last call up to the start
    // of output frame `k`.
    std::vector<std::int16_t> TakeUpTo(std::int64_t k);

  private:
    [[maybe_unused]] swf::Player& player_;
    double fps_;
    std::int64_t handed_ = 0;  // sample frames handed over so far
};

}  // namespace marlin
