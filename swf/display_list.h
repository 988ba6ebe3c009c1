#pragma once
// What is on stage: objects by depth, each with its own transform; a sprite
// instance carries its own timeline position and display list.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "swf/filters.h"
#include "swf/script_bitmap.h"
#include "swf/geometry.h"
#include "swf/text.h"

namespace marlin::swf {

namespace avm1 {
class Object;
}

struct SpriteState;
class Drawing;
struct ButtonDefinition;

// The text an edit text shows now: its initial text at first, later
// whatever scripts set. It belongs to the placed instance.
struct EditTextState {
    std::string text;
    bool html = false;
    // The field's settings: its definition's at first, then as scripts
    // change them. A field a script made has no definition but these.
    EditTextDefinition field;
    bool background = false;
    Rgba backgroundColor{255, 255, 255, 255};
    Rgba borderColor{0, 0, 0, 255};
    // What the scripts keep of the field (its text with formats); made
    // when a script first uses the field.
    std::shared_ptr<void> scriptState;
};

// How scripts' Sound objects set a clip's sounds: volume and the
// left/right mix, all in percent.
struct SoundTransformState {
    int volume = 100;
    int ll = 100, lr = 0, rl = 0, rr = 100;
};

// Depths: the timeline's as the file gives them (1 and up); scripts count
// from -16384 at the timeline's 0, so a script depth D is kept as D + 16384.
// A clip being removed waits below every other until it has unloaded.
struct DisplayObject {
    std::int32_t depth = 0;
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
    std::shared_ptr<ScriptBitmap> bitmap;       // a script's picture (attachBitmap)
    // Frame of the parent's timeline that placed it: an object that a jump
    // back would place again the same way keeps its running state.
    int placedFrame = -1;
    bool visible = true;  // scripts may hide an object (_visible)
    // Scale (percent) and rotation (degrees) as scripts last set them: the
    // matrix cannot tell a negative scale from a half turn, nor keep what
    // does not fit it. Valid until the timeline moves the object again.
    bool scriptScale = false;
    double xScale = 100, yScale = 100, rotation = 0;
};

using DisplayList = std::map<std::int32_t, DisplayObject>;  // by depth, ascending

struct Timeline;
struct PlaceObject;

struct SpriteState : std::enable_shared_from_this<SpriteState> {
    int currentFrame = 0;  // 0-based
    bool playing = true;
    DisplayList displayList;
    // What scripts need to find a clip: its parent (nullptr for the root),
    // depth there, timeline and the script object that stands for it (made
    // on first use, owned by the interpreter's heap).
    // The parent, while it lives (a removed clip may outlive it).
    std::weak_ptr<SpriteState> parentRef;
    SpriteState* Parent() const { return parentRef.lock().get(); }
    std::int32_t depth = 0;
    const Timeline* timeline = nullptr;
    int nesting = 0;
    avm1::Object* scriptObject = nullptr;
    const PlaceObject* placedBy = nullptr;  // its clip actions, when any
    // A frame whose tags stopped at a bad place: the next step forward
    // goes on from `resumeTag` of `resumeFrame` (-1: none).
    int resumeFrame = -1;
    std::size_t resumeTag = 0;
    bool removed = false;
    std::string name;     // as placed or last set, kept after removal
    bool loaded = false;  // its load event has been sent
    // Set when this state only stands for an edit text, so that scripts
    // find, name and move the field as they do clips; it has no timeline.
    std::shared_ptr<EditTextState> textField;
    // _focusrect: -1 unset (the root's reads as true), 0 false, 1 true.
    std::int8_t focusRect = -1;
    SoundTransformState sound;
    // What scripts drew into it, below its children; null until they draw.
    std::shared_ptr<Drawing> drawing;
    // A clip that masks this one (setMask), while both live.
    std::weak_ptr<SpriteState> mask;
    bool isMask = false;  // masks another clip: not drawn itself
    // A button instance: its definition and the state it shows.
    const ButtonDefinition* button = nullptr;
    enum class ButtonState : std::uint8_t { Up, Over, Down } buttonState = ButtonState::Up;
};

}  // namespace marlin::swf
