// The user's pointer and keys: which button or clip the pointer is over,
// the button state machine (idle, over up, over down, out down) and the
// scripts each transition runs, and the mouse and key events every clip
// and listener hears.
#include <algorithm>
#include <iterator>

#include "swf/avm1/clip_events.h"
#include "swf/avm1/pointer_drag.h"
#include "swf/hit_test.h"
#include "swf/timeline_runner.h"

namespace marlin::swf {

namespace {

// As many objects as the timeline allows on all lists together.
constexpr long long kMaxLiveUnits = 200000;

using ButtonState = SpriteState::ButtonState;

// The clip events and methods of a clip used as a button.
struct ClipTransition {
    std::uint16_t condition;
    std::uint32_t event;
    const char* method;
};
// The button transitions a clip answers, each with its clip-action event bit and the method a
// script may set. Transition and WantsMouse both walk this table.
constexpr ClipTransition kClipTransitions[] = {
    {kIdleToOverUp, avm1::kEventRollOver, "onRollOver"},
    {kOverUpToIdle, avm1::kEventRollOut, "onRollOut"},
    {kOverUpToOverDown, avm1::kEventPress, "onPress"},
    {kOverDownToOverUp, avm1::kEventRelease, "onRelease"},
    {kOverDownToOutDown, avm1::kEventDragOut, "onDragOut"},
    {kOutDownToOverDown, avm1::kEventDragOver, "onDragOver"},
    {kOutDownToIdle, avm1::kEventReleaseOutside, "onReleaseOutside"},
};
// Any of these bits in a clip action makes the clip take the pointer like a button.
constexpr std::uint32_t kButtonEvents =
    avm1::kEventPress | avm1::kEventRelease | avm1::kEventReleaseOutside | avm1::kEventRollOver |
    avm1::kEventRollOut | avm1::kEventDragOver | avm1::kEventDragOut;

// The state a button shows after a transition.
ButtonState ShownAfter(std::uint16_t condition, bool menu) {
    // Drag out shows Up for a menu button and Over for others. Transitions back to idle, and any
    // not listed, show Up.
    switch (condition) {
        case kIdleToOverUp:
        case kOverDownToOverUp:
            return ButtonState::Over;
        case kOverUpToOverDown:
        case kOutDownToOverDown:
        case kIdleToOverDown:
            return ButtonState::Down;
        case kOverDownToOutDown:
            return menu ? ButtonState::Up : ButtonState::Over;
        default:
            return ButtonState::Up;
    }
}

bool InState(const ButtonRecord& r, ButtonState s) {
    // Whether a record's character appears in the given state; any state other than Up or Over
    // counts as Down.
    return s == ButtonState::Up ? r.up : s == ButtonState::Over ? r.over : r.down;
}

// The code a button's key condition names for a key: printable characters
// by their ASCII code, the special keys by small numbers of their own.
int ButtonKeyCode(int keyCode, int ascii) {
    // A key not listed gives its ASCII code when printable (32 to 126) and 0 otherwise, which
    // KeyEvent takes as no key. So 'a' gives 97, and keyCode 37 gives 1.
    switch (keyCode) {
        case 37:
            return 1;  // left
        case 39:
            return 2;  // right
        case 36:
            return 3;  // home
        case 35:
            return 4;  // end
        case 45:
            return 5;  // insert
        case 46:
            return 6;  // delete
        case 8:
            return 8;  // backspace
        case 13:
            return 13;  // enter
        case 38:
            return 14;  // up
        case 40:
            return 15;  // down
        case 33:
            return 16;  // page up
        case 34:
            return 17;  // page down
        case 9:
            return 18;  // tab
        case 27:
            return 19;  // escape
        default:
            return ascii >= 32 && ascii < 127 ? ascii : 0;
    }
}

}  // namespace

void TimelineRunner::ShowButtonState(const StatePtr& holder, ButtonState shown, bool live,
                                     int nesting) {
    // The state is stored even for a holder with no button definition.
    const ButtonDefinition* button = holder->button;
    holder->buttonState = shown;
    if (button == nullptr) {
        return;
    }
    // Characters the new state shares with the old one (same depth, same
    // character) stay as they are; the rest leave or arrive.
    DisplayList& list = holder->displayList;
    for (auto it = list.begin(); it != list.end();) {
        // A child stays only if some record shown in the new state has both its depth and its
        // character.
        const auto keep = std::find_if(button->records.begin(), button->records.end(),
                                       [&](const ButtonRecord& r) {
                                           return InState(r, shown) && r.depth == it->first &&
                                                  r.characterId == it->second.characterId;
                                       });
        if (keep != button->records.end()) {
            ++it;
            continue;
        }
        // The others unload as any removed object does and lower the live count.
        Unloaded(it->second);
        it = list.erase(it);
        --*liveUnits_;
    }
    for (const ButtonRecord& r : button->records) {
        // New children fill only depths still empty, and only while the live count is under
        // kMaxLiveUnits; past the limit, records are skipped.
        if (!InState(r, shown) || list.contains(r.depth) || *liveUnits_ >= kMaxLiveUnits) {
            continue;
        }
        ++*liveUnits_;
        DisplayObject child;
        child.depth = r.depth;
        child.characterId = r.characterId;
        child.matrix = r.matrix;
        child.colorTransform = r.colorTransform;
        child.blendMode = r.blendMode;
        child.filters = r.filters;
        DisplayObject& placed = list[r.depth] = std::move(child);
        // Children start one nesting level deeper than the holder.
        StartCharacter(holder, placed, live, nesting + 1);
    }
}

// A clip takes the pointer like a button if its clip actions listen for any button event, or if
// its script object holds a function under any of the transition method names.
bool TimelineRunner::WantsMouse(const SpriteState& clip) {
    if (clip.placedBy) {
        for (const avm1::ClipEventHandler& h :
             avm1::DecodeClipActions(clip.placedBy->clipActionBytes, movie_->version)) {
            if (h.events & kButtonEvents) {
                return true;
            }
        }
    }
    if (clip.scriptObject == nullptr) {
        return false;
    }
    for (const ClipTransition& t : kClipTransitions) {
        const avm1::Value v = scripts_->Get(clip.scriptObject, t.method);
        if (v.AsObject() && v.AsObject()->IsFunction()) {
            return true;
        }
    }
    return false;
}

TimelineRunner::StatePtr TimelineRunner::MouseTargetIn(const StatePtr& clip, double x, double y) {
    // The topmost object first; a clip that answers the mouse itself takes
    // the pointer for everything it shows.
    for (auto it = clip->displayList.rbegin(); it != clip->displayList.rend(); ++it) {
        const DisplayObject& object = it->second;
        // Non-sprites, invisible objects, masking layers (nonzero clipDepth) and removed clips are
        // passed over.
        if (!object.sprite || !object.visible || object.clipDepth != 0 || object.sprite->removed) {
            continue;
        }
        // The point is carried into the child's coordinates by the inverse of its matrix before
        // testing or recursing.
        const Matrix inverse = Invert(object.matrix);
        const double lx = inverse.a * x + inverse.c * y + inverse.tx;
        const double ly = inverse.b * x + inverse.d * y + inverse.ty;
        const StatePtr& child = object.sprite;
        if (child->button) {
            // A button takes the pointer only inside its hit area. Otherwise the search moves on
            // to the objects beneath it, not into it.
            if (ButtonHitAreaContains(*movie_, *child->button, lx, ly)) {
                return child;
            }
            continue;
        }
        if (WantsMouse(*child)) {
            if (ListContainsPoint(*movie_, child->displayList, lx, ly)) {
                return child;
            }
            continue;
        }
        // Other clips are searched within, so a nested button or mouse-listening clip can be
        // found.
        if (StatePtr inner = MouseTargetIn(child, lx, ly)) {
            return inner;
        }
    }
    return nullptr;
}

void TimelineRunner::Transition(const StatePtr& target, std::uint16_t condition) {
    // A null target is accepted, so callers pass whatever MouseTargetIn found without checking it.
    if (!target || target->removed) {
        return;
    }
    // A clip used as a button gets the matching clip event and method through QueueClipEvent.
    if (!target->button) {
        for (const ClipTransition& t : kClipTransitions) {
            if (t.condition == condition) {
                QueueClipEvent(target, t.event, t.method);
            }
        }
        return;
    }
    // A button a script has named answers with its handlers too
    // (myButton.onRelease = ...), after its own actions.
    std::vector<const char*> methods;
    // Methods are collected now and queued after the button's own actions.
    if (target->scriptObject != nullptr) {
        for (const ClipTransition& t : kClipTransitions) {
            if (t.condition == condition) {
                methods.push_back(t.method);
            }
        }
    }
    const ButtonDefinition& button = *target->button;
    ShowButtonState(target, ShownAfter(condition, button.trackAsMenu), true, target->nesting);
    // Button actions run on the timeline the button sits in.
    StatePtr parent = target->parentRef.lock();
    for (const ButtonAction& a : button.actions) {
        // conditions is tested as a bit set, so one action can answer several transitions.
        if ((a.conditions & condition) && parent) {
            due_.push_back(DueActions{parent, a.actions.data(), a.actions.size(), {}});
        }
    }
    for (const char* method : methods) {
        due_.push_back(DueActions{target, nullptr, 0, method});
    }
    auto sounds = movie_->buttonSounds.find(button.id);
    if (sounds != movie_->buttonSounds.end()) {
        // Only these four transitions look up a sound; a sound id of 0 plays nothing.
        const StartSound* start =
            condition == kOverUpToIdle       ? &sounds->second.overUpToIdle
            : condition == kIdleToOverUp     ? &sounds->second.idleToOverUp
            : condition == kOverUpToOverDown ? &sounds->second.overUpToOverDown
            : condition == kOverDownToOverUp ? &sounds->second.overDownToOverUp
                                             : nullptr;
        if (start && start->soundId != 0) {
            buttonSounds_.push_back(*start);
        }
    }
}

void TimelineRunner::BeginInput() {
    // Clears the per-tick counts and starts a new frame in the interpreter, so each input event
    // begins with fresh counts.
    placedThisTick_.clear();
    instancesThisTick_ = 0;
    tagsThisTick_ = 0;
    scripts_->BeginFrame();
}

void TimelineRunner::EndInput() {
    // Everything queued while handling the input runs here.
    RunDueActions();
}

// Clips are collected in depth order, parents before children. Buttons and removed clips are left
// out, together with everything inside them.
void TimelineRunner::CollectClips(const StatePtr& clip, std::vector<StatePtr>& out) {
    out.push_back(clip);
    for (auto& [depth, object] : clip->displayList) {
        if (object.sprite && !object.sprite->button && !object.sprite->removed) {
            CollectClips(object.sprite, out);
        }
    }
}

void TimelineRunner::Broadcast(const char* object, const char* message) {
    const avm1::Value target = scripts_->Get(scripts_->global, object);
    if (target.AsObject()) {
        avm1::Args args{avm1::Value(message)};
        // Nothing happens when the global has no such object.
        scripts_->CallMethod(target, "broadcastMessage", args);
    }
}

void TimelineRunner::PointerMove(double x, double y) {
    BeginInput();
    pointerX_ = x;
    pointerY_ = y;
    // Scripts see the pointer in pixels, while the runner keeps twips.
    scripts_->input.mouseX = x / 20;
    scripts_->input.mouseY = y / 20;
    avm1::FollowPointer(*scripts_);
    std::vector<StatePtr> clips;
    CollectClips(root_, clips);
    for (const StatePtr& clip : clips) {
        QueueClipEvent(clip, avm1::kEventMouseMove, "onMouseMove");
    }
    // Clip mouse events and their effects run before the Mouse listeners and before the hover
    // test, so the test sees what they changed.
    RunDueActions();
    Broadcast("Mouse", "onMouseMove");
    const StatePtr over = MouseTargetIn(root_, x, y);
    const StatePtr hovered = hovered_.lock();
    const StatePtr pressed = pressed_.lock();
    // Pressing a button and dragging off it leaves hovered equal to pressed while over differs, so
    // the button gets drag out; coming back gives drag over. hovered_ still follows the pointer.
    if (pointerDown_ && pressed) {
        // While pressed only the pressed target hears the pointer come and go.
        if (hovered == pressed && over != pressed) {
            Transition(pressed, kOverDownToOutDown);
        } else if (hovered != pressed && over == pressed) {
            Transition(pressed, kOutDownToOverDown);
        }
    } else if (over != hovered) {
        // Both calls accept null, so moving from empty space or onto it sends only one of the two.
        Transition(hovered, kOverUpToIdle);
        Transition(over, kIdleToOverUp);
    }
    hovered_ = over;
    EndInput();
}

void TimelineRunner::PointerButton(bool down) {
    // Repeated reports of the same button state are ignored.
    if (down == pointerDown_) {
        return;
    }
    BeginInput();
    pointerDown_ = down;
    scripts_->input.mouseDown = down;
    std::vector<StatePtr> clips;
    CollectClips(root_, clips);
    const std::uint32_t event = down ? avm1::kEventMouseDown : avm1::kEventMouseUp;
    for (const StatePtr& clip : clips) {
        QueueClipEvent(clip, event, down ? "onMouseDown" : "onMouseUp");
    }
    RunDueActions();
    Broadcast("Mouse", down ? "onMouseDown" : "onMouseUp");
    const StatePtr over = MouseTargetIn(root_, pointerX_, pointerY_);
    if (down) {
        // The press goes to whatever is under the pointer, even null, which Transition ignores.
        pressed_ = over;
        hovered_ = over;
        Transition(over, kOverUpToOverDown);
    } else {
        const StatePtr pressed = pressed_.lock();
        pressed_.reset();
        // Release over the pressed target is a click. Anywhere else, the pressed target gets
        // release outside, and whatever is now under the pointer gets roll over.
        if (pressed && over == pressed) {
            Transition(pressed, kOverDownToOverUp);
        } else if (pressed) {
            Transition(pressed, kOutDownToIdle);
            Transition(over, kIdleToOverUp);
        }
        hovered_ = over;
    }
    EndInput();
}

void TimelineRunner::KeyEvent(int keyCode, int ascii, bool down) {
    BeginInput();
    avm1::InputState& input = scripts_->input;
    // Key codes outside the keysDown table are still reported as the last key but are not tracked.
    if (keyCode >= 0 && keyCode < static_cast<int>(input.keysDown.size())) {
        input.keysDown[static_cast<std::size_t>(keyCode)] = down;
    }
    input.lastKeyCode = keyCode;
    input.lastAscii = ascii;
    std::vector<StatePtr> clips;
    CollectClips(root_, clips);
    const int buttonKey = ButtonKeyCode(keyCode, ascii);
    for (const StatePtr& clip : clips) {
        // No method name is passed, so key events queue clip actions only.
        QueueClipEvent(clip, down ? avm1::kEventKeyDown : avm1::kEventKeyUp, nullptr);
        // Clip key-press handlers fire on key down when their key code equals the button key code.
        if (down && clip->placedBy && buttonKey != 0) {
            for (const avm1::ClipEventHandler& h :
                 avm1::DecodeClipActions(clip->placedBy->clipActionBytes, movie_->version)) {
                if ((h.events & avm1::kEventKeyPress) && h.keyCode == buttonKey) {
                    due_.push_back(DueActions{clip, h.code, h.size, {}});
                }
            }
        }
    }
    RunDueActions();
    Broadcast("Key", down ? "onKeyDown" : "onKeyUp");
    if (down && buttonKey != 0) {
        // Buttons with a key condition answer wherever the pointer is.
        std::vector<StatePtr> buttons;
        // An explicit stack walk over all lists. Buttons are collected but not searched inside,
        // and removed objects are skipped.
        std::vector<StatePtr> pending{root_};
        while (!pending.empty()) {
            const StatePtr clip = pending.back();
            pending.pop_back();
            for (auto& [depth, object] : clip->displayList) {
                if (!object.sprite || object.sprite->removed) {
                    continue;
                }
                (object.sprite->button ? buttons : pending).push_back(object.sprite);
            }
        }
        for (const StatePtr& b : buttons) {
            StatePtr parent = b->parentRef.lock();
            for (const ButtonAction& a : b->button->actions) {
                // A button's key action matches on keyCode alone, whatever state the button shows,
                // and runs on the button's parent.
                if (a.keyCode == buttonKey && parent) {
                    due_.push_back(DueActions{parent, a.actions.data(), a.actions.size(), {}});
                }
            }
        }
    }
    EndInput();
}

std::shared_ptr<const ShapeDefinition> TimelineRunner::FocusRingShape() {
    // Null when the interpreter reports no focus rectangle; otherwise focusRing_ gives a shape
    // around the rectangle's corners.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!scripts_->FocusRectangle(x0, y0, x1, y1)) {
        return nullptr;
    }
    return focusRing_.Around(x0, y0, x1, y1);
}

}  // namespace marlin::swf
