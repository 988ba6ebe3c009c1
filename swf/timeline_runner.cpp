#include "swf/timeline_runner.h"

#include <algorithm>

#include "swf/frame_actions.h"

namespace marlin::swf {

namespace {

// A sprite may place itself; these bound what a hostile file can make a
// single tick do.
constexpr int kMaxNesting = 32;
constexpr long long kMaxInstancesPerTick = 20000;
// Objects on all display lists plus sprite instances; far above what any
// real movie shows at once.
constexpr long long kMaxLiveUnits = 200000;
// Control tags applied in one tick, replays of jumps included.
constexpr long long kMaxTagsPerTick = 2000000;
constexpr int kMaxActionListsPerTick = 10000;

// A button has no frames of its own; its characters still play.
const Timeline kButtonTimeline;

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

void CopyPlacedFields(const PlaceObject& p, DisplayObject& o) {
    if (p.hasMatrix) {
        o.matrix = p.matrix;
    }
    if (p.hasColorTransform) {
        o.colorTransform = p.colorTransform;
    }
    if (p.hasRatio) {
        o.ratio = p.ratio;
    }
    if (p.hasName) {
        o.name = p.name;
    }
    if (p.hasClipDepth) {
        o.clipDepth = p.clipDepth;
    }
    if (p.hasBlendMode) {
        o.blendMode = p.blendMode;
    }
    if (p.hasFilters) {
        o.filters = ReadFilterList(p.filterBytes);
    }
}

}  // namespace

TimelineRunner::TimelineRunner(std::shared_ptr<const Movie> movie)
    : movie_(std::move(movie)),
      root_(std::make_shared<SpriteState>()),
      liveUnits_(std::make_shared<long long>(0)) {
    if (!movie_->timeline.frames.empty()) {
        ApplyFrame(root_, movie_->timeline, 0, true, 0);
    }
    RunDueActions();
    placedThisTick_.clear();
}

const Timeline* TimelineRunner::SpriteTimeline(std::uint16_t characterId) const {
    const Character* c = movie_->Find(characterId);
    const auto* sprite = c ? std::get_if<SpriteDefinition>(c) : nullptr;
    return sprite ? &sprite->timeline : nullptr;
}

void TimelineRunner::StartCharacter(DisplayObject& object, bool live, int nesting) {
    object.sprite.reset();
    object.editText.reset();
    const Character* character = movie_->Find(object.characterId);
    if (const auto* field = character ? std::get_if<EditTextDefinition>(character) : nullptr) {
        object.editText =
            std::make_shared<EditTextState>(EditTextState{field->initialText, field->html});
        return;
    }
    const auto* button = character ? std::get_if<ButtonDefinition>(character) : nullptr;
    const Timeline* timeline = button ? &kButtonTimeline : SpriteTimeline(object.characterId);
    if (!timeline || nesting >= kMaxNesting || *liveUnits_ >= kMaxLiveUnits ||
        ++instancesThisTick_ > kMaxInstancesPerTick) {
        return;
    }
    // The count follows each state to its end, wherever the last reference
    // to it goes; the objects still on its list go with it.
    ++*liveUnits_;
    object.sprite =
        std::shared_ptr<SpriteState>(new SpriteState, [live = liveUnits_](SpriteState* state) {
            *live -= 1 + static_cast<long long>(state->displayList.size());
            delete state;
        });
    placedThisTick_.insert(object.sprite.get());
    if (button != nullptr) {
        // A button shows the characters of its up state, each placed as
        // its record says; sprites among them play on their own.
        for (const ButtonRecord& r : button->records) {
            DisplayList& list = object.sprite->displayList;
            if (!r.up || list.contains(r.depth) || *liveUnits_ >= kMaxLiveUnits) {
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
            StartCharacter(child, live, nesting + 1);
            list[r.depth] = std::move(child);
        }
        return;
    }
    if (!timeline->frames.empty()) {
        ApplyFrame(object.sprite, *timeline, 0, live, nesting + 1);
    }
}

void TimelineRunner::ApplyPlace(const StatePtr& state, const PlaceObject& p, int frame, bool live,
                                int nesting) {
    DisplayList& list = state->displayList;
    auto it = list.find(p.depth);
    const bool modifies = p.move && it != list.end();
    if (!modifies) {
        // A new object needs a free depth; a place without the move flag on
        // an occupied depth leaves what stands there alone.
        if (!p.hasCharacter || it != list.end() || *liveUnits_ >= kMaxLiveUnits) {
            return;
        }
        ++*liveUnits_;
        DisplayObject object;
        object.depth = p.depth;
        object.characterId = p.characterId;
        object.placedFrame = frame;
        CopyPlacedFields(p, object);
        StartCharacter(object, live, nesting);
        list[p.depth] = std::move(object);
        return;
    }
    DisplayObject& object = it->second;
    if (p.hasCharacter && p.characterId != object.characterId) {
        // Replace: the new character keeps the old one's place and looks.
        object.characterId = p.characterId;
        StartCharacter(object, live, nesting);
    }
    CopyPlacedFields(p, object);
}

void TimelineRunner::ApplyFrame(const StatePtr& state, const Timeline& timeline, int frame,
                                bool live, int nesting) {
    if (live && (timeline.stream.present || !timeline.frames[frame].sounds.empty())) {
        cues_.push_back(FrameCue{state, &timeline, frame});
    }
    for (const ControlTag& tag : timeline.frames[frame].tags) {
        if (++tagsThisTick_ > kMaxTagsPerTick) {
            return;
        }
        std::visit(Overloaded{
                       [&](const PlaceObject& p) { ApplyPlace(state, p, frame, live, nesting); },
                       [&](const RemoveObject& r) {
                           *liveUnits_ -= static_cast<long long>(state->displayList.erase(r.depth));
                       },
                       [&](const DoAction& a) {
                           if (live) {
                               due_.push_back(DueActions{state, &timeline, &a.actions, nesting});
                           }
                       },
                       [&](const SetBackgroundColor&) {},
                   },
                   tag);
    }
}

void TimelineRunner::GotoIn(const StatePtr& state, const Timeline& timeline, int frame,
                            int nesting) {
    const int count = static_cast<int>(timeline.frames.size());
    if (count == 0) {
        return;
    }
    const int target = std::clamp(frame, 0, count - 1);
    const int current = state->currentFrame;
    if (target == current) {
        return;
    }
    if (target > current) {
        // Frames skipped over change the list but run no actions.
        for (int f = current + 1; f < target; ++f) {
            ApplyFrame(state, timeline, f, false, nesting);
        }
        ApplyFrame(state, timeline, target, true, nesting);
        state->currentFrame = target;
        return;
    }
    // The format only describes changes from one frame to the next, so going
    // back means building the list again from the first frame.
    DisplayList before = std::move(state->displayList);
    state->displayList.clear();
    // The old objects leave the count when `before` goes, at the end.
    struct Uncount {
        long long& live;
        const DisplayList& list;
        ~Uncount() { live -= static_cast<long long>(list.size()); }
    } uncount{*liveUnits_, before};
    for (int f = 0; f < target; ++f) {
        ApplyFrame(state, timeline, f, false, nesting);
    }
    ApplyFrame(state, timeline, target, true, nesting);
    state->currentFrame = target;
    // A sprite placed by the same frame as before, never removed since, is
    // the same instance and keeps playing where it was; an edit text keeps
    // the text it shows.
    for (auto& [depth, object] : state->displayList) {
        auto old = before.find(depth);
        if (old != before.end() && old->second.editText &&
            old->second.characterId == object.characterId &&
            old->second.placedFrame == object.placedFrame) {
            object.editText = old->second.editText;
        }
        if (old != before.end() && old->second.sprite &&
            old->second.characterId == object.characterId &&
            old->second.placedFrame == object.placedFrame) {
            if (object.sprite) {
                placedThisTick_.erase(object.sprite.get());
            }
            object.sprite = old->second.sprite;
        }
    }
}

void TimelineRunner::Advance(const StatePtr& state, const Timeline& timeline, int nesting) {
    const int count = static_cast<int>(timeline.frames.size());
    if (state->playing && count > 1) {
        const int next = state->currentFrame + 1 < count ? state->currentFrame + 1 : 0;
        GotoIn(state, timeline, next, nesting);
    }
    // Children that were on stage before this tick move on too.
    std::vector<std::pair<StatePtr, const Timeline*>> children;
    for (const auto& [depth, object] : state->displayList) {
        if (object.sprite && !placedThisTick_.contains(object.sprite.get())) {
            if (const Timeline* t = SpriteTimeline(object.characterId)) {
                children.emplace_back(object.sprite, t);
            } else {
                children.emplace_back(object.sprite, &kButtonTimeline);  // a button's characters
            }
        }
    }
    for (const auto& [child, childTimeline] : children) {
        Advance(child, *childTimeline, nesting + 1);
    }
}

void TimelineRunner::RunDueActions() {
    int lists = 0;
    while (!due_.empty() && lists++ < kMaxActionListsPerTick) {
        const DueActions due = due_.front();
        due_.pop_front();
        SpriteState& s = *due.target;
        const int count = static_cast<int>(due.timeline->frames.size());
        for (const FrameAction& a : DecodeFrameActions(*due.bytes)) {
            switch (a.kind) {
                case FrameAction::Kind::Play:
                    s.playing = true;
                    break;
                case FrameAction::Kind::Stop:
                    s.playing = false;
                    break;
                case FrameAction::Kind::NextFrame:
                    GotoIn(due.target, *due.timeline, std::min(s.currentFrame + 1, count - 1),
                           due.nesting);
                    s.playing = false;
                    break;
                case FrameAction::Kind::PreviousFrame:
                    GotoIn(due.target, *due.timeline, std::max(s.currentFrame - 1, 0), due.nesting);
                    s.playing = false;
                    break;
                case FrameAction::Kind::GotoFrame:
                    GotoIn(due.target, *due.timeline, a.frame, due.nesting);
                    break;
                case FrameAction::Kind::GotoLabel: {
                    const int frame = due.timeline->FindLabel(a.label);
                    if (frame >= 0) {
                        GotoIn(due.target, *due.timeline, frame, due.nesting);
                    }
                    break;
                }
            }
        }
    }
    // Whatever a runaway loop left over is dropped, not carried forward.
    due_.clear();
}

void TimelineRunner::Tick() {
    placedThisTick_.clear();
    instancesThisTick_ = 0;
    tagsThisTick_ = 0;
    Advance(root_, movie_->timeline, 0);
    RunDueActions();
}

void TimelineRunner::GotoFrame(int frame) {
    placedThisTick_.clear();
    instancesThisTick_ = 0;
    tagsThisTick_ = 0;
    GotoIn(root_, movie_->timeline, frame, 0);
    RunDueActions();
}

}  // namespace marlin::swf
