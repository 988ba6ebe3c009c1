/*
 * Keeps one picture of the stage's lowest objects between frames, with the list of objects it
 * shows. Each frame Restore copies it into the target when the setting matches and this frame's
 * lowest objects begin with the kept list. WorthKeeping compares against the previous frame's
 * list, Keep copies the target once those objects are drawn, and EndFrame records the list for the
 * next frame.
 */
#include "swf/render/stage_snapshot.h"

#include <algorithm>
#include <cstring>

namespace marlin::swf {

namespace {

// Row by row because the strides can differ; the flushes and mark_dirty keep Cairo in step with
// direct writes. `from` gives the height, and each row copies the smaller stride.
void CopyPixels(cairo_surface_t* from, cairo_surface_t* to) {
    cairo_surface_flush(from);
    cairo_surface_flush(to);
    const int height = cairo_image_surface_get_height(from);
    const int fromStride = cairo_image_surface_get_stride(from);
    const int toStride = cairo_image_surface_get_stride(to);
    const auto rowBytes = static_cast<std::size_t>(std::min(fromStride, toStride));
    const unsigned char* src = cairo_image_surface_get_data(from);
    unsigned char* dst = cairo_image_surface_get_data(to);
    for (int y = 0; y < height; ++y) {
        std::memcpy(dst + static_cast<std::ptrdiff_t>(y) * toStride,
                    src + static_cast<std::ptrdiff_t>(y) * fromStride, rowBytes);
    }
    cairo_surface_mark_dirty(to);
}

std::size_t CommonLead(const std::vector<StaticObjectKey>& a,
                       const std::vector<StaticObjectKey>& b) {
    // Counts the leading keys equal in both lists.
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<std::size_t>(ia - a.begin());
}

}  // namespace

StageSnapshot::~StageSnapshot() {
    Clear();
}

void StageSnapshot::Clear() {
    if (picture_ != nullptr) {
        cairo_surface_destroy(picture_);
        picture_ = nullptr;
    }
    kept_.clear();
    previous_.clear();
    setting_ = Setting{};
}

std::size_t StageSnapshot::Restore(const Setting& setting,
                                   const std::vector<StaticObjectKey>& lowest,
                                   cairo_surface_t* target) {
    if (picture_ == nullptr || !(setting == setting_)) {
        return 0;
    }
    // Every kept object must be among this frame's first, in order; extra objects after them are
    // fine.
    if (kept_.empty() || CommonLead(kept_, lowest) != kept_.size()) {
        return 0;
    }
    CopyPixels(picture_, target);
    return kept_.size();
}

std::size_t StageSnapshot::WorthKeeping(const std::vector<StaticObjectKey>& lowest,
                                        std::size_t restored) const {
    const std::size_t unchanged = CommonLead(previous_, lowest);
    // Example: 3 unchanged and 2 restored gives 3; with 3 restored it gives 0, as the picture
    // already holds them.
    return unchanged > restored ? unchanged : 0;
}

void StageSnapshot::Keep(const Setting& setting, const std::vector<StaticObjectKey>& lowest,
                         std::size_t count, cairo_surface_t* target) {
    // A new setting needs a picture of the new size and format.
    if (picture_ == nullptr || !(setting == setting_)) {
        if (picture_ != nullptr) {
            cairo_surface_destroy(picture_);
        }
        picture_ = cairo_image_surface_create(setting.format, setting.width, setting.height);
        // On failure the snapshot holds nothing, so Restore returns 0 until a later Keep succeeds.
        if (cairo_surface_status(picture_) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(picture_);
            picture_ = nullptr;
            kept_.clear();
            return;
        }
        setting_ = setting;
    }
    CopyPixels(target, picture_);
    // `count` must not exceed lowest.size().
    kept_.assign(lowest.begin(), lowest.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace marlin::swf
