// The timeline's side of scripting: clip events, and the clip operations
// the interpreter asks for (goto, attach, duplicate, remove, depths).
#include "swf/avm1/clip_events.h"
#include "swf/avm1/interpreter.h"
#include "swf/timeline_runner.h"

namespace marlin::swf {

namespace {

constexpr int kMaxDepth = 65535;

void MarkRemoved(SpriteState& clip) {
    clip.removed = true;
    for (auto& [depth, object] : clip.displayList) {
        if (object.sprite) {
            MarkRemoved(*object.sprite);
        }
    }
}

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

std::vector<std::string> TimelineRunner::ScriptProblems() const {
    std::vector<std::string> out;
    for (avm1::RunStatus s : scripts_->limitHits) {
        out.emplace_back(avm1::RunStatusText(s));
    }
    return out;
}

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
    const std::size_t before = due_.size();
    if (!object.sprite->textField) {  // edit texts get no unload event
        QueueClipEvent(object.sprite, avm1::kEventUnload, "onUnload");
    }
    for (std::size_t i = before; i < due_.size(); ++i) {
        due_[i].evenIfRemoved = true;
    }
    MarkRemoved(*object.sprite);
}

void TimelineRunner::RemoveAt(const StatePtr& state, std::uint16_t depth) {
    auto it = state->displayList.find(depth);
    if (it == state->displayList.end()) {
        return;
    }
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
    GotoIn(state, *clip.timeline, std::clamp(frame, 0, std::max(count - 1, 0)), clip.nesting);
}

int TimelineRunner::FrameCount(const SpriteState& clip) const {
    return clip.timeline ? static_cast<int>(clip.timeline->frames.size()) : 1;
}

int TimelineRunner::FindLabel(const SpriteState& clip, const std::string& label) const {
    return clip.timeline ? clip.timeline->FindLabel(label) : -1;
}

DisplayObject* TimelineRunner::PlaceOf(const SpriteState& clip) {
    if (!clip.Parent()) {
        // The root has no parent list; scripts still read and set its
        // transform here.
        return &clip == root_.get() ? &rootPlace_ : nullptr;
    }
    auto it = clip.Parent()->displayList.find(clip.depth);
    if (it == clip.Parent()->displayList.end() || it->second.sprite.get() != &clip) {
        return nullptr;
    }
    return &it->second;
}

SpriteState* TimelineRunner::Attach(SpriteState& parent, const std::string& exportName,
                                    const std::string& name, int depth) {
    StatePtr p = SharedOf(parent);
    if (!p || depth < 0 || depth > kMaxDepth) {
        return nullptr;
    }
    std::uint16_t id = 0;
    bool found = false;
    for (const auto& [exported, character] : movie_->exports) {
        if (avm1::SameName(exported, exportName, movie_->version >= 7)) {
            id = character;
            found = true;
            break;
        }
    }
    const Timeline* timeline = found ? SpriteTimeline(id) : nullptr;
    if (!timeline) {
        return nullptr;
    }
    const auto d = static_cast<std::uint16_t>(depth);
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

DisplayObject* TimelineRunner::NewScriptPlace(const StatePtr& parent, const std::string& name,
                                              int depth) {
    if (!parent || depth < 0 || depth > kMaxDepth) {
        return nullptr;
    }
    const auto d = static_cast<std::uint16_t>(depth);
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
    placed->matrix.tx = bounds.xMin;
    placed->matrix.ty = bounds.yMin;
    // A script's field: the default serif face at 12 points, black.
    auto state = std::make_shared<EditTextState>();
    state->field.bounds = Rect{0, bounds.xMax - bounds.xMin, 0, bounds.yMax - bounds.yMin};
    state->field.hasFontClass = true;
    state->field.fontClass = "Times New Roman";
    state->field.height = 240;
    state->field.readOnly = true;
    StartTextField(p, *placed, std::move(state), parent.nesting);
    return placed->sprite.get();
}

SpriteState* TimelineRunner::Duplicate(SpriteState& clip, const std::string& name, int depth) {
    DisplayObject* source = PlaceOf(clip);
    if (!source || !clip.Parent() || depth < 0 || depth > kMaxDepth) {
        return nullptr;
    }
    StatePtr p = SharedOf(*clip.Parent());
    if (!p) {
        return nullptr;
    }
    const auto d = static_cast<std::uint16_t>(depth);
    DisplayObject copy = *source;
    copy.sprite.reset();
    copy.depth = d;
    copy.name = name;
    copy.placedFrame = -1;
    const Timeline* timeline = clip.timeline;
    const PlaceObject* events = clip.placedBy;
    if (d == clip.depth) {
        return nullptr;
    }
    RemoveAt(p, d);
    ++*liveUnits_;
    DisplayObject& placed = p->displayList[d] = std::move(copy);
    placing_ = events;
    StartInstance(p, placed, timeline, true, clip.Parent()->nesting);
    placing_ = nullptr;
    return placed.sprite.get();
}

void TimelineRunner::Remove(SpriteState& clip) {
    if (!clip.Parent()) {
        return;
    }
    StatePtr p = SharedOf(*clip.Parent());
    if (p) {
        RemoveAt(p, clip.depth);
    }
}

void TimelineRunner::SwapDepths(SpriteState& clip, int depth) {
    StatePtr p = clip.Parent() ? SharedOf(*clip.Parent()) : nullptr;
    if (!p || depth < 0 || depth > kMaxDepth || depth == clip.depth) {
        return;
    }
    DisplayList& list = p->displayList;
    const std::uint16_t from = clip.depth;
    const auto to = static_cast<std::uint16_t>(depth);
    auto a = list.find(from);
    if (a == list.end()) {
        return;
    }
    auto b = list.find(to);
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
    return (static_cast<double>(movie_->frameSize.xMax) - movie_->frameSize.xMin) / 20.0;
}

double TimelineRunner::StageHeight() const {
    return (static_cast<double>(movie_->frameSize.yMax) - movie_->frameSize.yMin) / 20.0;
}

}  // namespace marlin::swf
