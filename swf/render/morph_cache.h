#pragma once
// Morph shapes turned into drawable geometry at the ratios on stage. A
// tween shows a new ratio every frame, so only the latest few ratios of
// each morph are kept.
#include <cstdint>
#include <list>
#include <memory>

#include "swf/movie.h"
#include "swf/render/fill_paint.h"
#include "swf/render/shape_geometry.h"

namespace marlin::swf {

class MorphCache {
  public:
    // Gradient tables are kept by fill style; a blended shape that is
    // dropped takes its tables with it.
    explicit MorphCache(GradientTables& gradients) : gradients_(gradients) {}

    // Geometry of morph character `id` at `ratio` (0..65535); null when
    // the id is not a morph shape.
    const ShapeGeometry* Geometry(const Movie& movie, std::uint16_t id, std::uint16_t ratio);
    void Clear();

  private:
    struct Entry {
        std::shared_ptr<const Character> character;
        std::uint16_t id = 0;
        std::uint16_t ratio = 0;
        std::unique_ptr<ShapeDefinition> shape;  // the geometry's styles point here
        ShapeGeometry geometry;
    };
    void Drop(Entry& entry);
    static constexpr std::size_t kKept = 64;
    GradientTables& gradients_;
    std::list<Entry> entries_;  // most recently used first
};

}  // namespace marlin::swf
