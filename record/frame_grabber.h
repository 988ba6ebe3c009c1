#pragma once
// Draws the play window's current picture into an off-screen bottom-up DIB
// (rows padded to 32 bits) whose bits the AVI writer appends as they are.
// The buffer is not cleared between frames.
#include <cstdint>
#include <vector>

#include "swf/player.h"

namespace marlin {

// The depth the grabber draws at: 32 bits, blue, green, red, unused.
constexpr int kGrabDepth = 32;

class FrameGrabber {
  public:
    // Sizes the buffer for width x height at `depth` bits; false for sizes
    // the player cannot draw.
    bool Prepare(int width, int height, int depth = kGrabDepth);
    // Draws the player's picture into the buffer; false when it could not.
    bool Grab(swf::Player& player);
    void Release();

    bool IsPrepared() const { return !bits_.empty(); }
    const std::uint8_t* Bits() const { return bits_.data(); }
    std::size_t ImageSize() const { return bits_.size(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Depth() const { return depth_; }

  private:
    std::vector<std::uint8_t> bits_;
    int width_ = 0;
    int height_ = 0;
    int depth_ = 0;
};

}  // namespace marlin
