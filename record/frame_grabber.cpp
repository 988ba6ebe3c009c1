/*
 * Prepare sizes and zero-fills the buffer that Grab draws into; Grab fails until a Prepare
 * succeeds and again after Release.
 */
#include "record/frame_grabber.h"

namespace marlin {

bool FrameGrabber::Prepare(int width, int height, int depth) {
    // Releasing first means a rejected size leaves the grabber unprepared rather than holding the
    // old buffer.
    Release();
    if (width <= 0 || height <= 0 || (depth != 24 && depth != 32)) {
        return false;
    }
    width_ = width;
    height_ = height;
    depth_ = depth;
    bits_.assign(static_cast<std::size_t>(swf::DibStride(width, depth)) * height, 0);
    return true;
}

bool FrameGrabber::Grab(swf::Player& player) {
    return IsPrepared() && player.DrawInto(bits_.data(), width_, height_, depth_);
}

void FrameGrabber::Release() {
    bits_.clear();
    bits_.shrink_to_fit();
    width_ = height_ = depth_ = 0;
}

}  // namespace marlin
