#pragma once
// What the interpreter asks of the timeline: moving clips between frames,
// finding a clip's place in its parent, and making and removing clips.
// The timeline runner implements it; the interpreter knows no display list
// beyond these calls.
#include <cstdint>
#include <string>

#include "swf/display_list.h"

namespace marlin::swf {
struct Movie;
}

namespace marlin::swf::avm1 {

class ClipHost {
  public:
    virtual ~ClipHost() = default;
    virtual const Movie& MovieData() const = 0;
    virtual SpriteState* Root() = 0;
    // Moves a clip to a 0-based frame (clamped); the frame's actions are
    // queued to run after the current script.
    virtual void Goto(SpriteState& clip, int frame) = 0;
    virtual int FrameCount(const SpriteState& clip) const = 0;
    // Frame of a label in the clip's timeline, -1 when none.
    virtual int FindLabel(const SpriteState& clip, const std::string& label) const = 0;
    // The clip's entry in its parent's list (for the root, a place of its
    // own that scripts may read and set); nullptr for a clip no longer on a list.
    virtual DisplayObject* PlaceOf(const SpriteState& clip) = 0;
    // A new instance of a library symbol (by export name) or an empty clip
    // at a depth of `parent`; nullptr when the symbol is unknown.
    virtual SpriteState* Attach(SpriteState& parent, const std::string& exportName,
                                const std::string& name, int depth) = 0;
    virtual SpriteState* CreateEmpty(SpriteState& parent, const std::string& name, int depth) = 0;
    // A new empty edit text with its box in `bounds` (twips); returns the
    // state that stands for it.
    virtual SpriteState* CreateTextField(SpriteState& parent, const std::string& name, int depth,
                                         const Rect& bounds) = 0;
    virtual SpriteState* Duplicate(SpriteState& clip, const std::string& name, int depth) = 0;
    virtual void Remove(SpriteState& clip) = 0;
    virtual void SwapDepths(SpriteState& clip, int depth) = 0;
    // Stage size in pixels.
    virtual double StageWidth() const = 0;
    virtual double StageHeight() const = 0;
    virtual double FrameRate() const = 0;
};

}  // namespace marlin::swf::avm1
