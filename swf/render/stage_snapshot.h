#pragma once
// A picture of the bottom of the stage kept between frames. Most animations
// have a background (sky, scenery) that stays put while the action moves in
// front of it. When the lowest objects of the stage are the same as in the
// frames before, the frame starts from the kept picture instead of drawing
// them again.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "swf/display_list.h"
#include "swf/geometry.h"

namespace marlin::swf {

// What decides how a stage object looks, for objects that show a shape.
struct StaticObjectKey {
    std::int32_t depth = 0;
    std::uint16_t characterId = 0;
    Matrix matrix;
    ColorTransform colorTransform;
    std::uint16_t ratio = 0;
    std::uint8_t blendMode = 0;
    friend bool operator==(const StaticObjectKey&, const StaticObjectKey&) = default;
};

class StageSnapshot {
  public:
    StageSnapshot() = default;
    ~StageSnapshot();
    StageSnapshot(const StageSnapshot&) = delete;
    StageSnapshot& operator=(const StageSnapshot&) = delete;

    // What the kept picture was drawn for, besides its objects.
    struct Setting {
        const void* movie = nullptr;
        Rgba background;
        int width = 0, height = 0;
        cairo_format_t format = CAIRO_FORMAT_INVALID;
        friend bool operator==(const Setting&, const Setting&) = default;
    };

    // `lowest`: this frame's lowest stage objects that show shapes, up to
    // the first that does not (or is a mask). Returns how many of them the
    // kept picture holds, having copied it into `target`; 0 when it holds
    // none of them (then nothing is copied).
    std::size_t Restore(const Setting& setting, const std::vector<StaticObjectKey>& lowest,
                        cairo_surface_t* target);

    // How many lowest objects to keep a picture of after this frame, given
    // how many the frame restored: those unchanged since the last frame,
    // when that is more than the picture holds; 0 for none.
    std::size_t WorthKeeping(const std::vector<StaticObjectKey>& lowest,
                             std::size_t restored) const;

    // Keeps `target` as drawn with the first `count` of `lowest`.
    void Keep(const Setting& setting, const std::vector<StaticObjectKey>& lowest, std::size_t count,
              cairo_surface_t* target);

    // Remembers this frame's objects for the next frame's comparison.
    void EndFrame(const std::vector<StaticObjectKey>& lowest) { previous_ = lowest; }

    void Clear();

  private:
    cairo_surface_t* picture_ = nullptr;
    Setting setting_;
    std::vector<StaticObjectKey> kept_;      // the objects the picture holds
    std::vector<StaticObjectKey> previous_;  // last frame's lowest objects
};

}  // namespace marlin::swf
