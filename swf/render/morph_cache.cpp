/*
 * Caches blended morph shapes and their geometry, keyed by id, ratio and dictionary entry, with
 * the most recently used first and at most kKept entries. Each shape is heap-owned, so the fill
 * styles that its geometry and the gradient tables refer to stay at fixed addresses. Drop has the
 * gradient tables forget those fills before an entry is freed.
 */
#include "swf/render/morph_cache.h"

#include "swf/render/morph_blend.h"

namespace marlin::swf {

void MorphCache::Drop(Entry& entry) {
    for (const FillStyle& fill : entry.shape->fills) {
        gradients_.Forget(&fill);
    }
    for (const LineStyle& line : entry.shape->lines) {
        gradients_.Forget(&line.fill);
    }
}

void MorphCache::Clear() {
    for (Entry& entry : entries_) {
        Drop(entry);
    }
    entries_.clear();
}

const ShapeGeometry* MorphCache::Geometry(const Movie& movie, std::uint16_t id,
                                          std::uint16_t ratio) {
    auto found = movie.dictionary.find(id);
    if (found == movie.dictionary.end() || !found->second) {
        return nullptr;
    }
    const auto* morph = std::get_if<MorphShapeDefinition>(found->second.get());
    if (morph == nullptr) {
        return nullptr;
    }
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        // Matching the character pointer skips entries built from a definition that has since been
        // replaced under the same id.
        if (it->id == id && it->ratio == ratio && it->character == found->second) {
            // splice relinks the node without copying it, so geometry pointers already handed out
            // stay valid.
            entries_.splice(entries_.begin(), entries_, it);
            return &entries_.front().geometry;
        }
    }
    Entry entry;
    entry.character = found->second;
    entry.id = id;
    entry.ratio = ratio;
    // Ratio 0 gives t = 0, and ratio 65535 gives t = 1.
    entry.shape = std::make_unique<ShapeDefinition>(BlendMorph(*morph, ratio / 65535.0));
    entry.geometry = BuildShapeGeometry(*entry.shape);
    entries_.push_front(std::move(entry));
    if (entries_.size() > kKept) {
        Drop(entries_.back());
        entries_.pop_back();
    }
    return &entries_.front().geometry;
}

}  // namespace marlin::swf
