#pragma once
// The user's pointer and keys on the movie in the view, handed from the
// window's thread to the play thread, which gives them to its player in
// the order they came.
#include <mutex>
#include <vector>

namespace marlin {

namespace swf {
class Player;
}

struct MovieInput {
    enum class Kind { PointerMove, PointerDown, PointerUp, KeyDown, KeyUp };
    Kind kind = Kind::PointerMove;
    // The pointer in the pixels of the play window (0, 0 at its top left).
    int x = 0;
    int y = 0;
    int keyCode = 0;  // as scripts see it (Key.getCode)
    int ascii = 0;    // the character typed, 0 when none
};

class MovieInputQueue {
  public:
    void Post(const MovieInput& input);
    // Gives everything posted so far to `player`, drawn width x height.
    void DeliverTo(swf::Player& player, int width, int height);
    void Clear();

  private:
    std::mutex mutex_;
    std::vector<MovieInput> pending_;
};

}  // namespace marlin
