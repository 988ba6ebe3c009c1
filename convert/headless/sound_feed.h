#pragma once
// The sound track handed to the encoder: the movie's own sound, mixed
// offline by a player of its own that steps through the timeline as the
// output frames go by, with nothing else in it. In all it is exactly as long
// as the pictures: 44,100 stereo sample frames per second of output.
#include <cstdint>
#include <vector>

namespace marlin {

namespace swf {
class Player;
}

class SoundFeed {
  public:
    // `player` is loaded and not stepped yet; the feed steps it from here on.
    SoundFeed(swf::Player& player, double fps, double movieRate);

    // The sound made up to where output frame `k` shows the movie,
    // interleaved, from where the last call ended.
    std::vector<std::int16_t> Next(std::int64_t k);

    // The rest of the sound of `frames` output frames: what the last movie
    // frame adds, cut or filled with silence to the exact length.
    std::vector<std::int16_t> Finish(std::int64_t frames);

  private:
    swf::Player& player_;
    double fps_, movieRate_;
    std::int64_t steps_ = 0;
    std::int64_t handed_ = 0;  // sample frames handed over so far
};

}  // namespace marlin
