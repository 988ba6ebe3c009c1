#include "swf/timeline_runner.h"

#include <algorithm>

#include "swf/avm1/builtins/text_field_hooks.h"
#include "swf/avm1/clip_events.h"
#include "swf/avm1/interpreter.h"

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
constexpr int kMaxActionListsPerTick = 100000;
// Depths from here up belong to clips that scripts made; a timeline never
// places there, so rebuilding a timeline keeps them.
constexpr std::int32_t kScriptDepthBase = 16384;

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
        o.scriptScale = false;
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

// Characters one PlaceObject may swap for another at a depth.
bool SameKind(const Character* a, const Character* b) {
    if (a == nullptr || b == nullptr || a->index() != b->index()) {
        return false;
    }
    return std::holds_alternative<ShapeDefinition>(*a) ||
           std::holds_alternative<MorphShapeDefinition>(*a) ||
           std::holds_alternative<StaticTextDefinition>(*a);
}

}  // namespace

TimelineRunner::TimelineRunner(std::shared_ptr<const Movie> movie,
                               std::function<void(const std::string&)> trace,
                               const avm1::Limits& limits, double clockOriginMs)
    : movie_(std::move(movie)),
      root_(std::make_shared<SpriteState>()),
      liveUnits_(std::make_shared<long long>(0)) {
    root_->timeline = &movie_->timeline;
    scripts_ = std::make_unique<avm1::Interpreter>(movie_->version, *this, limits);
    scripts_->traceSink = std::move(trace);
    scripts_->clockOriginMs = clockOriginMs;
    if (!movie_->timeline.frames.empty()) {
        ApplyFrame(root_, movie_->timeline, 0, true, 0);
    }
    // The movie's own load event follows its first frame's scripts (from
    // version 6, when clips have event methods).
    if (movie_->version >= 6) {
        QueueClipEvent(root_, avm1::kEventLoad, "onLoad");
    }
    RunDueActions();
    placedThisTick_.clear();
}

TimelineRunner::~TimelineRunner() = default;

bool TimelineRunner::RunsAsInstance(std::uint16_t characterId) const {
    const Character* c = movie_->Find(characterId);
    return c != nullptr && (std::holds_alternative<SpriteDefinition>(*c) ||
                            std::holds_alternative<ButtonDefinition>(*c));
}

const Timeline* TimelineRunner::SpriteTimeline(std::uint16_t characterId) const {
    const Character* c = movie_->Find(characterId);
    const auto* sprite = c ? std::get_if<SpriteDefinition>(c) : nullptr;
    return sprite ? &sprite->timeline : nullptr;
}

void TimelineRunner::StartCharacter(const StatePtr& parent, DisplayObject& object, bool live,
                                    int nesting) {
    object.sprite.reset();
    object.editText.reset();
    const Character* character = movie_->Find(object.characterId);
    if (const auto* field = character ? std::get_if<EditTextDefinition>(character) : nullptr) {
        auto state = std::make_shared<EditTextState>();
        state->text = field->initialText;
        state->html = field->html;
        state->field = *field;
        state->background = state->field.border;
        StartTextField(parent, object, std::move(state), nesting);
        return;
    }
    const auto* button = character ? std::get_if<ButtonDefinition>(character) : nullptr;
    StartInstance(parent, object, button ? &kButtonTimeline : SpriteTimeline(object.characterId),
                  live, nesting);
    if (button == nullptr || !object.sprite) {
        return;
    }
    object.sprite->button = button;
    ShowButtonState(object.sprite, SpriteState::ButtonState::Up, live, nesting);
}

void TimelineRunner::StartTextField(const StatePtr& parent, DisplayObject& object,
                                    std::shared_ptr<EditTextState> state, int nesting) {
    object.editText = std::move(state);
    // Its stand-in state, for scripts: no timeline, nothing on its list.
    object.sprite = std::make_shared<SpriteState>();
    object.sprite->textField = object.editText;
    object.sprite->parentRef = parent;
    object.sprite->depth = object.depth;
    object.sprite->name = object.name;
    object.sprite->nesting = nesting + 1;
    object.sprite->loaded = true;
    if (scripts_) {
        avm1::BindPlacedTextField(*scripts_, *object.sprite);
    }
}

void TimelineRunner::StartInstance(const StatePtr& parent, DisplayObject& object,
                                   const Timeline* timeline, bool live, int nesting) {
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
    SpriteState& sprite = *object.sprite;
    sprite.placedBy = timeline == &kButtonTimeline ? nullptr : placing_;
    if (object.name.empty()) {
        // Unnamed instances get a name scripts can use.
        object.name = "instance" + std::to_string(++instanceNames_);
    }
    sprite.name = object.name;
    placing_ = nullptr;
    const bool withClass = std::exchange(placingFromTimeline_, false) && movie_->version >= 6;
    sprite.parentRef = parent;
    sprite.depth = object.depth;
    sprite.timeline = timeline;
    sprite.nesting = nesting + 1;
    // Buttons answer the mouse, not clip events.
    const bool events = live && timeline != &kButtonTimeline;
    if (events) {
        // Construct runs inside the call of a script that makes a clip;
        // for clips the timeline places, it waits with initialize for the
        // scripts to start, ahead of the frame's own.
        QueueClipEvent(object.sprite, avm1::kEventInitialize, nullptr, &urgent_);
        if (withClass && !scripts_->running.empty()) {
            ConstructPlaced(object.sprite, object.characterId);
        } else if (withClass) {
            DueActions construct{object.sprite, nullptr, 0, {}};
            construct.constructAs = object.characterId;
            constructs_.push_back(construct);
        } else if (!scripts_->running.empty()) {
            RunClipEventNow(object.sprite, avm1::kEventConstruct);
        } else {
            QueueClipEvent(object.sprite, avm1::kEventConstruct, nullptr, &constructs_);
        }
    }
    // A parent's load comes before its children's.
    if (events) {
        QueueClipEvent(object.sprite, avm1::kEventLoad, "onLoad");
    }
    if (!timeline->frames.empty()) {
        ApplyFrame(object.sprite, *timeline, 0, live, nesting + 1);
    }
}

bool TimelineRunner::ApplyPlace(const StatePtr& state, const PlaceObject& p, int frame, bool live,
                                int nesting) {
    DisplayList& list = state->displayList;
    auto it = list.find(p.depth);
    const bool modifies = p.move && it != list.end();
    if (!modifies) {
        // A move of an empty depth places nothing, even with a character
        // (as the player does for version 5 movies and later).
        if (p.move && movie_->version >= 5) {
            return true;
        }
        // From version 6 a place without the move flag on an occupied depth
        // leaves what stands there alone.
        if (it != list.end() && movie_->version > 5) {
            return true;
        }
        // A place of no character or an unknown one ends the frame's tags
        // for this tick.
        if (!p.hasCharacter ||
            (movie_->Find(p.characterId) == nullptr && !movie_->videos.contains(p.characterId))) {
            return false;
        }
        if (*liveUnits_ >= kMaxLiveUnits) {
            return true;
        }
        if (it != list.end()) {
            // Older movies place a new instance over the old one, which goes
            // without an unload event.
            if (it->second.sprite) {
                it->second.sprite->removed = true;
            }
            list.erase(it);
            --*liveUnits_;
        }
        ++*liveUnits_;
        DisplayObject object;
        object.depth = p.depth;
        object.characterId = p.characterId;
        object.placedFrame = frame;
        CopyPlacedFields(p, object);
        auto& placed = list[p.depth] = std::move(object);
        placing_ = p.clipActionBytes.empty() ? nullptr : &p;
        placingFromTimeline_ = true;
        StartCharacter(state, placed, live, nesting);
        placing_ = nullptr;
        placingFromTimeline_ = false;
        return true;
    }
    DisplayObject& object = it->second;
    if (p.hasCharacter && p.characterId != object.characterId &&
        SameKind(movie_->Find(p.characterId), movie_->Find(object.characterId))) {
        // Replace: the new character keeps the old one's place and looks.
        // Only a shape, morph or static text changes so; a clip, button or
        // field stays what it is.
        object.characterId = p.characterId;
        Unloaded(object);
        StartCharacter(state, object, live, nesting);
    }
    CopyPlacedFields(p, object);
    return true;
}

int TimelineRunner::ApplyFrame(const StatePtr& state, const Timeline& timeline, int frame,
                               bool live, int nesting, std::size_t firstTag, bool canStall) {
    if (firstTag == 0 && live &&
        (timeline.stream.present || !timeline.frames[frame].sounds.empty())) {
        cues_.push_back(FrameCue{state, &timeline, frame});
    }
    // Init actions run once, after the initialize events of the clips the
    // frame places and before every construct event and frame action.
    std::vector<DueActions> initQueue;
    if (firstTag == 0) {
        for (const InitAction& init : timeline.frames[frame].initActions) {
            if (initDone_.insert(init.spriteId).second) {
                initQueue.push_back(
                    DueActions{root_, init.actions.data(), init.actions.size(), {}});
            }
        }
    }
    if (firstTag == 0) {
        const auto& names = timeline.frames[frame].exportNames;
        exportsReached_.insert(names.begin(), names.end());
    }
    const auto& tags = timeline.frames[frame].tags;
    int stalledAt = -1;
    for (std::size_t i = firstTag; i < tags.size(); ++i) {
        if (++tagsThisTick_ > kMaxTagsPerTick) {
            break;
        }
        bool stalled = false;
        std::visit(
            Overloaded{
                [&](const PlaceObject& p) {
                    stalled = !ApplyPlace(state, p, frame, live, nesting);
                },
                [&](const RemoveObject& r) { RemoveAt(state, r.depth); },
                [&](const DoAction& a) {
                    if (live) {
                        due_.push_back(DueActions{state, a.actions.data(), a.actions.size(), {}});
                    }
                },
                [&](const SetBackgroundColor&) {},
            },
            tags[i]);
        if (stalled && canStall) {
            stalledAt = static_cast<int>(i);
            break;
        }
    }
    urgent_.insert(urgent_.end(), initQueue.begin(), initQueue.end());
    return stalledAt;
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
        // Frames skipped over change the list but run no actions. A frame
        // whose tags stopped at a bad place goes on where it stopped.
        for (int f = current + 1; f <= target; ++f) {
            const std::size_t first = f == state->resumeFrame ? state->resumeTag : 0;
            state->resumeFrame = -1;
            const int stalled = ApplyFrame(state, timeline, f, f == target, nesting, first, true);
            if (stalled >= 0 && f == target) {
                // The timeline stays on the frame before until the next tick.
                state->resumeFrame = f;
                state->resumeTag = static_cast<std::size_t>(stalled) + 1;
                state->currentFrame = f - 1;
                return;
            }
        }
        state->currentFrame = target;
        return;
    }
    state->resumeFrame = -1;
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
                object.sprite->removed = true;  // its queued scripts never run
            }
            object.sprite = old->second.sprite;
            // Script changes to its place survive the rebuild.
            object.matrix = old->second.matrix;
            object.colorTransform = old->second.colorTransform;
            object.name = old->second.name;
            object.visible = old->second.visible;
            object.scriptScale = old->second.scriptScale;
            object.xScale = old->second.xScale;
            object.yScale = old->second.yScale;
            object.rotation = old->second.rotation;
            old->second.sprite.reset();
        }
    }
    // Objects made by scripts live in depths no timeline uses; they stay.
    for (auto& [depth, object] : before) {
        // Clips still unloading wait below every depth a timeline uses.
        if ((depth >= kScriptDepthBase || depth < 0) && !state->displayList.contains(depth)) {
            ++*liveUnits_;
            state->displayList[depth] = object;
            object.sprite.reset();
        } else if (object.sprite) {
            Unloaded(object);
        }
    }
}

void TimelineRunner::Advance(const StatePtr& state, const Timeline& timeline, int nesting) {
    // Children that were on stage before this tick move on first, so their
    // frame scripts run before their parent's, as the player orders them.
    // The topmost child goes first.
    std::vector<StatePtr> children;
    for (auto it = state->displayList.rbegin(); it != state->displayList.rend(); ++it) {
        const DisplayObject& object = it->second;
        if (object.sprite && object.sprite->timeline &&
            !placedThisTick_.contains(object.sprite.get())) {
            children.push_back(object.sprite);
        }
    }
    for (const StatePtr& child : children) {
        if (!child->removed) {
            Advance(child, *child->timeline, nesting + 1);
        }
    }
    // Each clip's enterFrame comes just before its timeline moves on.
    QueueEnterFrame(state);
    const int count = static_cast<int>(timeline.frames.size());
    if (state->playing && count > 1) {
        const int next = state->currentFrame + 1 < count ? state->currentFrame + 1 : 0;
        GotoIn(state, timeline, next, nesting);
    }
}

void TimelineRunner::RunDueActions() {
    int lists = 0;
    while ((!urgent_.empty() || !constructs_.empty() || !due_.empty()) &&
           lists++ < kMaxActionListsPerTick) {
        std::deque<DueActions>& queue = !urgent_.empty()       ? urgent_
                                        : !constructs_.empty() ? constructs_
                                                               : due_;
        const DueActions due = queue.front();
        queue.pop_front();
        if (due.finishRemoval) {
            FinishRemoval(due.target);
            continue;
        }
        if (due.target->removed && !due.evenIfRemoved) {
            continue;
        }
        if (due.constructAs >= 0) {
            ConstructPlaced(due.target, static_cast<std::uint16_t>(due.constructAs));
            continue;
        }
        if (!due.method.empty()) {
            scripts_->CallClipMethod(*due.target, due.method);
        } else {
            scripts_->RunActions(*due.target, due.bytes, due.size);
        }
    }
    // Whatever a runaway loop left over is dropped, not carried forward.
    due_.clear();
    urgent_.clear();
    constructs_.clear();
}

void TimelineRunner::Tick() {
    placedThisTick_.clear();
    instancesThisTick_ = 0;
    tagsThisTick_ = 0;
    ++ticks_;
    scripts_->BeginFrame();
    Advance(root_, movie_->timeline, 0);
    RunDueActions();
    const double frameMs = movie_->frameRate > 0 ? 1000.0 / movie_->frameRate : 1000.0;
    scripts_->RunTimers(static_cast<double>(ticks_) * frameMs);
    RunDueActions();
    scripts_->CollectGarbage();
}

void TimelineRunner::GotoFrame(int frame) {
    placedThisTick_.clear();
    instancesThisTick_ = 0;
    tagsThisTick_ = 0;
    scripts_->BeginFrame();
    GotoIn(root_, movie_->timeline, frame, 0);
    RunDueActions();
}

}  // namespace marlin::swf
