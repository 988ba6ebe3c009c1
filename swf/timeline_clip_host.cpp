// The timeline's side of scripting: clip events, and the clip operations
// the interpreter asks for (goto, attach, duplicate, remove, depths).
#include "swf/avm1/clip_events.h"
#include "swf/avm1/interpreter.h"
#include "swf/avm1/utf8.h"
#include "swf/timeline_runner.h"

namespace marlin::swf {

namespace {

// A clip swaps only into script depths -16384 to 2130690044, as kept in
// the lists; scripts make clips at any depth.
constexpr std::int64_t kMinDepth = 0;
// These bounds are internal depths, which are script depth plus 16384: internal 0 is script depth
// -16384, and the upper bound is script depth 2130690044.
constexpr std::int64_t kMaxDepth = 2130690044LL + 16384;

// Marks the clip and every clip under it, at any nesting, so Goto, mouse targeting and event
// collection pass them by.
void MarkRemoved(SpriteState& clip) {
    clip.removed = true;
    for (auto& [depth, object] : clip.displayList) {
        if (object.sprite) {
            MarkRemoved(*object.sprite);
        }
    }
}

// A single-frame timeline with nothing in it, shared by every clip CreateEmpty makes and built
// once on first use.
const Timeline& EmptyTimeline() {
    static const Timeline empty = [] {
        Timeline t;
        t.frames.emplace_back();
        return t;
    }();
    return empty;
}

}  // namespace

void TimelineRunner::SetTraceSink(std::function<void(const std::string&)> sink) {
    scripts_->traceSink = std::move(sink);
}

bool TimelineRunner::QuitRequested() const {
    return scripts_->quitRequested;
}

// Each limit the interpreter hit, as text, in the order they were recorded.
std::vector<std::string> TimelineRunner::ScriptProblems() const {
    std::vector<std::string> out;
    for (avm1::RunStatus s : scripts_->limitHits) {
        out.emplace_back(avm1::RunStatusText(s));
    }
    return out;
}

// Finds the shared pointer that owns a clip through its parent's list. It returns null when the
// parent's entry at the clip's depth holds something else or nothing; the root is owned by root_
// itself.
TimelineRunner::StatePtr TimelineRunner::SharedOf(SpriteState& clip) {
    if (!clip.Parent()) {
        return &clip == root_.get() ? root_ : nullptr;
    }
    auto it = clip.Parent()->displayList.find(clip.depth);
    if (it == clip.Parent()->displayList.end() || it->second.sprite.get() != &clip) {
        return nullptr;
    }
    return it->second.sprite;
}

// Handlers from the placing tag's clip actions are queued first, in their tag order, and the named
// method after them. With no queue given, everything goes to due_.
void TimelineRunner::QueueClipEvent(const StatePtr& clip, std::uint32_t event, const char* method,
                                    std::deque<DueActions>* queue) {
    if (!queue) {
        queue = &due_;
    }
    if (clip->placedBy) {
        for (const avm1::ClipEventHandler& h :
             avm1::DecodeClipActions(clip->placedBy->clipActionBytes, movie_->version)) {
            if (h.events & event) {
                queue->push_back(DueActions{clip, h.code, h.size, {}});
            }
        }
    }
    if (method) {
        queue->push_back(DueActions{clip, nullptr, 0, method});
    }
}

// Runs the clip's own clip-action handlers for the event at once, skipping due_ and any method.
void TimelineRunner::RunClipEventNow(const StatePtr& clip, std::uint32_t event) {
    std::deque<DueActions> now;
    QueueClipEvent(clip, event, nullptr, &now);
    for (const DueActions& due : now) {
        scripts_->RunActions(*due.target, due.bytes, due.size);
    }
}

void TimelineRunner::QueueEnterFrame(const StatePtr& state) {
    QueueClipEvent(state, avm1::kEventEnterFrame, "onEnterFrame");
}

void TimelineRunner::Unloaded(DisplayObject& object) {
    if (!object.sprite || object.sprite->removed) {
        return;
    }
    // Entries queued from `before` on are marked evenIfRemoved, because MarkRemoved below would
    // otherwise keep these onUnload handlers from running.
    const std::size_t before = due_.size();
    if (!object.sprite->textField &&
        !object.sprite->button) {  // edit texts and buttons get no unload event
        QueueClipEvent(object.sprite, avm1::kEventUnload, "onUnload");
    }
    for (std::size_t i = before; i < due_.size(); ++i) {
        due_[i].evenIfRemoved = true;
    }
    MarkRemoved(*object.sprite);
}

// True if the placing tag has an unload clip action, or if the clip's script object has onUnload.
bool TimelineRunner::HasUnloadHandler(SpriteState& clip) {
    if (clip.placedBy) {
        for (const avm1::ClipEventHandler& h :
             avm1::DecodeClipActions(clip.placedBy->clipActionBytes, movie_->version)) {
            if (h.events & avm1::kEventUnload) {
                return true;
            }
        }
    }
    return scripts_->Has(scripts_->ClipObject(clip), "onUnload");
}

bool TimelineRunner::WantsUnload(SpriteState& clip, int nesting) {
    // A removed clip has already unloaded. Nesting beyond 64 levels counts as wanting nothing,
    // which bounds the recursion.
    if (clip.removed || nesting > 64) {
        return false;
    }
    if (HasUnloadHandler(clip)) {
        return true;
    }
    for (auto& [depth, object] : clip.displayList) {
        if (object.sprite && WantsUnload(*object.sprite, nesting + 1)) {
            return true;
        }
    }
    return false;
}

void TimelineRunner::QueueUnloadHandlers(const StatePtr& clip, int nesting) {
    // Clips inside unload first, by depth. Under a clip with a handler of
    // its own they all stay until it goes; otherwise those without
    // handlers to run go at once.
    const bool keepAll = HasUnloadHandler(*clip);
    std::vector<std::int32_t> gone;
    for (auto& [depth, object] : clip->displayList) {
        if (!object.sprite) {
            continue;
        }
        // Children deeper than 64 levels are not searched for handlers.
        if (nesting < 64 && WantsUnload(*object.sprite)) {
            QueueUnloadHandlers(object.sprite, nesting + 1);
        } else if (!keepAll) {
            gone.push_back(depth);
        }
    }
    // Removed after the walk, since erasing during the loop over displayList would break the
    // iteration. Each removal lowers the live count.
    for (std::int32_t depth : gone) {
        auto it = clip->displayList.find(depth);
        MarkRemoved(*it->second.sprite);
        clip->displayList.erase(it);
        --*liveUnits_;
    }
    // The clip's own handler is queued after every child's, so children unload first.
    QueueClipEvent(clip, avm1::kEventUnload, "onUnload");
}

// Runs from the finishRemoval entry that RemoveAt queues after the unload handlers. The clip is
// erased only if its place still holds this very clip, since something else may sit there by then.
void TimelineRunner::FinishRemoval(const StatePtr& clip) {
    SpriteState* parent = clip->Parent();
    if (parent == nullptr) {
        return;
    }
    auto it = parent->displayList.find(clip->depth);
    if (it != parent->displayList.end() && it->second.sprite == clip) {
        parent->displayList.erase(it);
        --*liveUnits_;
    }
    MarkRemoved(*clip);
}

void TimelineRunner::RemoveAt(const StatePtr& state, std::int32_t depth) {
    auto it = state->displayList.find(depth);
    if (it == state->displayList.end()) {
        return;
    }
    // A clip with unload handlers waits at a depth below all others (the
    // player's -32769 - depth) until they have run, still found by name.
    // Two clips unloading from one depth: the later goes below.
    std::int32_t waiting = -depth - 1;
    while (state->displayList.contains(waiting) && waiting > INT32_MIN + 1) {
        --waiting;
    }
    // Only clips at depths 0 or above that want an unload wait. Negative depths, which include
    // clips already waiting, go at once through Unloaded.
    if (depth >= 0 && it->second.sprite && WantsUnload(*it->second.sprite)) {
        DisplayObject moved = std::move(it->second);
        state->displayList.erase(it);
        moved.depth = waiting;
        moved.placedFrame = -1;
        const StatePtr sprite = moved.sprite;
        sprite->depth = waiting;
        state->displayList[waiting] = std::move(moved);
        const std::size_t before = due_.size();
        QueueUnloadHandlers(sprite, 0);
        // These handlers must run even though MarkRemoved follows.
        for (std::size_t i = before; i < due_.size(); ++i) {
            due_[i].evenIfRemoved = true;
        }
        // Nothing but its unload handlers runs on it any more.
        MarkRemoved(*sprite);
        // Queued behind the handlers, so the clip leaves the list only after they have run.
        DueActions finish;
        finish.target = sprite;
        finish.finishRemoval = true;
        due_.push_back(finish);
        return;
    }
    // No wait here: any unload is queued, the clip and its children are marked removed, and the
    // place is erased at once.
    Unloaded(it->second);
    state->displayList.erase(it);
    --*liveUnits_;
}

void TimelineRunner::Goto(SpriteState& clip, int frame) {
    StatePtr state = SharedOf(clip);
    if (!state || !clip.timeline || clip.removed) {
        return;
    }
    const int count = static_cast<int>(clip.timeline->frames.size());
    // Frames are clamped to the timeline: with 10 frames, 15 goes to 9 and -3 to 0. A timeline
    // with no frames gives 0.
    GotoIn(state, *clip.timeline, std::clamp(frame, 0, std::max(count - 1, 0)), clip.nesting);
}

int TimelineRunner::FrameCount(const SpriteState& clip) const {
    // A clip with no timeline counts as one frame.
    return clip.timeline ? static_cast<int>(clip.timeline->frames.size()) : 1;
}

int TimelineRunner::FindLabel(const SpriteState& clip, const std::string& label) const {
    // Returns -1 when the clip has no timeline or the label is not found.
    return clip.timeline ? clip.timeline->FindLabel(label) : -1;
}

DisplayObject* TimelineRunner::PlaceOf(const SpriteState& clip) {
    if (!clip.Parent()) {
        // The root has no parent list; scripts still read and set its
        // transform here.
        return &clip == root_.get() ? &rootPlace_ : nullptr;
    }
    // As in SharedOf, this is null unless the parent's entry at the clip's depth is this clip.
    auto it = clip.Parent()->displayList.find(clip.depth);
    if (it == clip.Parent()->displayList.end() || it->second.sprite.get() != &clip) {
        return nullptr;
    }
    return &it->second;
}

SpriteState* TimelineRunner::Attach(SpriteState& parent, const std::string& exportName,
                                    const std::string& name, int depth) {
    StatePtr p = SharedOf(parent);
    if (!p) {
        return nullptr;
    }
    std::uint16_t id = 0;
    bool found = false;
    // The first reached export whose name matches wins.
    for (const auto& [exported, character] : movie_->exports) {
        if (!exportsReached_.contains(exported)) {
            continue;  // its frame has not been reached yet
        }
        // Scripts of movies before version 6 read their strings as Latin-1;
        // the names in the movie's tags are read the same way.
        const std::string name = movie_->version >= 6 ? exported : avm1::Latin1ToUtf8(exported);
        // Export names ignore the case of ASCII letters in every version.
        if (avm1::SameName(name, exportName, false)) {
            id = character;
            found = true;
            break;
        }
    }
    // Only characters that SpriteTimeline finds can be attached; any other export gives null.
    const Timeline* timeline = found ? SpriteTimeline(id) : nullptr;
    if (!timeline) {
        return nullptr;
    }
    const auto d = static_cast<std::int32_t>(depth);
    // Whatever sat at the depth is removed first, unloading as RemoveAt decides, before the new
    // place is counted and filled.
    RemoveAt(p, d);
    DisplayObject object;
    object.depth = d;
    object.characterId = id;
    object.name = name;
    ++*liveUnits_;
    DisplayObject& placed = p->displayList[d] = std::move(object);
    StartInstance(p, placed, timeline, true, parent.nesting);
    return placed.sprite.get();
}

// Makes an empty named place at a depth for a script-made object, replacing what was there. It
// returns null when the parent was not found.
DisplayObject* TimelineRunner::NewScriptPlace(const StatePtr& parent, const std::string& name,
                                              int depth) {
    if (!parent) {
        return nullptr;
    }
    const auto d = static_cast<std::int32_t>(depth);
    RemoveAt(parent, d);
    DisplayObject object;
    object.depth = d;
    object.name = name;
    ++*liveUnits_;
    return &(parent->displayList[d] = std::move(object));
}

SpriteState* TimelineRunner::CreateEmpty(SpriteState& parent, const std::string& name, int depth) {
    StatePtr p = SharedOf(parent);
    DisplayObject* placed = NewScriptPlace(p, name, depth);
    if (!placed) {
        return nullptr;
    }
    StartInstance(p, *placed, &EmptyTimeline(), true, parent.nesting);
    return placed->sprite.get();
}

SpriteState* TimelineRunner::CreateTextField(SpriteState& parent, const std::string& name,
                                             int depth, const Rect& bounds) {
    StatePtr p = SharedOf(parent);
    DisplayObject* placed = NewScriptPlace(p, name, depth);
    if (!placed) {
        return nullptr;
    }
    // The field sits at the bounds' top-left through its matrix, while its own box starts at 0,0
    // with the bounds' size.
    placed->matrix.tx = bounds.xMin;
    placed->matrix.ty = bounds.yMin;
    // A script's field: the default serif face at 12 points, black.
    auto state = std::make_shared<EditTextState>();
    state->field.bounds = Rect{0, bounds.xMax - bounds.xMin, 0, bounds.yMax - bounds.yMin};
    state->field.hasFontClass = true;
    state->field.fontClass = "Times New Roman";
    // 240 twips is 12 points.
    state->field.height = 240;
    state->field.readOnly = true;
    StartTextField(p, *placed, std::move(state), parent.nesting);
    return placed->sprite.get();
}

SpriteState* TimelineRunner::Duplicate(SpriteState& clip, const std::string& name, int depth) {
    DisplayObject* source = PlaceOf(clip);
    if (!source || !clip.Parent()) {
        return nullptr;
    }
    StatePtr p = SharedOf(*clip.Parent());
    if (!p) {
        return nullptr;
    }
    const auto d = static_cast<std::int32_t>(depth);
    // The copy takes over the place's matrix, colours and other settings, but not its sprite.
    DisplayObject copy = *source;
    copy.sprite.reset();
    copy.depth = d;
    copy.name = name;
    copy.placedFrame = -1;
    const Timeline* timeline = clip.timeline;
    const PlaceObject* events = clip.placedBy;
    // A copy onto the clip's own depth is refused. This is checked before anything at that depth
    // is removed.
    if (d == clip.depth) {
        return nullptr;
    }
    RemoveAt(p, d);
    ++*liveUnits_;
    DisplayObject& placed = p->displayList[d] = std::move(copy);
    // Set only while StartInstance runs, so the copy takes the original's placing tag and with it
    // the clip actions; it is cleared right after.
    placing_ = events;
    StartInstance(p, placed, timeline, true, clip.Parent()->nesting);
    placing_ = nullptr;
    if (placed.sprite && clip.drawing) {
        // The copy draws on where the original was, a fill still open.
        placed.sprite->drawing = std::make_shared<Drawing>(*clip.drawing);
    }
    return placed.sprite.get();
}

void TimelineRunner::Remove(SpriteState& clip) {
    // Scripts remove only clips at script depths 0 to 1048575.
    // A clip inside one that is unloading stays with it.
    if (!clip.Parent() || clip.removed || clip.depth < 16384 || clip.depth > 16384 + 1048575) {
        return;
    }
    StatePtr p = SharedOf(*clip.Parent());
    if (p) {
        RemoveAt(p, clip.depth);
    }
}

void TimelineRunner::SwapDepths(SpriteState& clip, int depth) {
    StatePtr p = clip.Parent() ? SharedOf(*clip.Parent()) : nullptr;
    // Depths out of range, the clip's own depth and clips whose parent is not found are ignored.
    if (!p || depth < kMinDepth || depth > kMaxDepth || depth == clip.depth) {
        return;
    }
    DisplayList& list = p->displayList;
    const std::int32_t from = clip.depth;
    const auto to = static_cast<std::int32_t>(depth);
    auto a = list.find(from);
    if (a == list.end()) {
        return;
    }
    auto b = list.find(to);
    // The clip's place is taken out before the other object is moved, so neither overwrites the
    // other. Whatever sat at the target depth goes to the clip's old depth, and the clip goes to
    // the target.
    DisplayObject moving = std::move(a->second);
    list.erase(a);
    if (b != list.end()) {
        DisplayObject other = std::move(b->second);
        list.erase(b);
        other.depth = from;
        other.placedFrame = -1;
        if (other.sprite) {
            other.sprite->depth = from;
        }
        list[from] = std::move(other);
    }
    moving.depth = to;
    moving.placedFrame = -1;
    if (moving.sprite) {
        moving.sprite->depth = to;
    }
    list[to] = std::move(moving);
}

double TimelineRunner::StageWidth() const {
    // The stage size in twips divided by 20 gives pixels: a frame 11000 twips wide is 550.
    return (static_cast<double>(movie_->frameSize.xMax) - movie_->frameSize.xMin) / 20.0;
}

double TimelineRunner::StageHeight() const {
    return (static_cast<double>(movie_->frameSize.yMax) - movie_->frameSize.yMin) / 20.0;
}

}  // namespace marlin::swf
