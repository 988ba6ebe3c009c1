#pragma once
// What is on stage: objects by depth, each with its own transform; a sprite
// instance carries its own timeline position and display list.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "swf/filters.h"
#include "swf/geometry.h"

namespace marlin::swf {

namespace avm1 {
class Object;
}

struct SpriteState;
struct ButtonDefinition;

// The text an edit text shows now: its initial text at first, later
// whatever scripts set. It belongs to the placed instance.
struct EditTextState {
    std::string text;
    bool html = false;
};

struct DisplayObject {
    std::uint16_t depth = 0;
    std::uint16_t characterId = 0;
    Matrix matrix;
    ColorTransform colorTransform;
    std::uint16_t ratio = 0;
    std::string name;
    std::uint16_t clipDepth = 0;  // non-zero: a mask for depths up to clipDepth
    std::uint8_t blendMode = 0;
    std::shared_ptr<const FilterList> filters;  // none when null
    std::shared_ptr<SpriteState> sprite;        // set when the character is a sprite
    std::shared_ptr<EditTextState> editText;    // set when the character is an edit text
    // Frame of the parent's timeline that placed it: an object that a jump
    // back would place again the same way keeps its running state.
    int placedFrame = -1;
    bool visible = true;  // scripts may hide an object (_visible)
};

using DisplayList = std::map<std::uint16_t, DisplayObject>;  // by depth, ascending

struct Timeline;
struct PlaceObject;

struct SpriteState {
    int currentFrame = 0;  // 0-based
    bool playing = true;
    DisplayList displayList;
    // What scripts need to find a clip: its parent (nullptr for the root),
    // depth there, timeline and the script object that stands for it (made
    // on first use, owned by the interpreter's heap).
    // The parent, while it lives (a removed clip may outlive it).
    std::weak_ptr<SpriteState> parentRef;
    SpriteState* Parent() const { return parentRef.lock().get(); }
    std::uint16_t depth = 0;
    const Timeline* timeline = nullptr;
    int nesting = 0;
    avm1::Object* scriptObject = nullptr;
    const PlaceObject* placedBy = nullptr;  // its clip actions, when any
    bool removed = false;
    std::string name;     // as placed or last set, kept after removal
    bool loaded = false;  // its load event has been sent
    // A button instance: its definition and the state it shows.
    const ButtonDefinition* button = nullptr;
    enum class ButtonState : std::uint8_t { Up, Over, Down } buttonState = ButtonState::Up;
};

}  // namespace marlin::swf
