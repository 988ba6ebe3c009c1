#pragma once
// Runs a movie's timelines: applies each frame's control tags to the display
// lists, advances every sprite one frame per movie frame and runs the
// scripts that came due (frame actions, init actions, clip events) through
// the movie's script interpreter. It holds the state of one playback; the
// movie itself never changes.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "swf/avm1/clip_host.h"
#include "swf/avm1/interpreter.h"
#include "swf/display_list.h"
#include "swf/drawing.h"
#include "swf/focus_ring.h"
#include "swf/movie.h"

namespace marlin::swf {

class TimelineRunner : public avm1::ClipHost {
  public:
    // Shows the first frame, its actions already run; `trace` receives
    // what the movie's trace actions print; the scripts' clock starts at
    // `clockOriginMs` (ms since 1970, UTC).
    explicit TimelineRunner(std::shared_ptr<const Movie> movie,
                            std::function<void(const std::string&)> trace = {},
                            const avm1::Limits& limits = {},
                            double clockOriginMs = avm1::kFixedClockOriginMs);
    ~TimelineRunner() override;

    const Movie& GetMovie() const { return *movie_; }
    const DisplayList& Stage() const { return root_->displayList; }
    // What scripts drew on the stage itself; null when nothing.
    std::shared_ptr<const ShapeDefinition> StageDrawing() const {
        return root_->drawing ? root_->drawing->Shape() : nullptr;
    }
    // The focus rectangle, in stage twips, to draw over everything; null
    // when no clip shows one.
    std::shared_ptr<const ShapeDefinition> FocusRingShape();
    int CurrentFrame() const { return root_->currentFrame; }
    int FrameCount() const { return static_cast<int>(movie_->timeline.frames.size()); }
    bool IsPlaying() const { return root_->playing; }
    void SetPlaying(bool playing) { root_->playing = playing; }

    // One movie frame: the main timeline moves on when it plays (looping
    // after the last frame), every sprite on stage moves on when it plays,
    // then the scripts that came due run.
    void Tick();
    // Jumps the main timeline to a frame (clamped to the movie); the
    // target frame's actions run. Jumping back rebuilds the display list
    // from the first frame.
    void GotoFrame(int frame);

    // A frame that a timeline with sound entered while playing: the sound
    // side starts the frame's sounds and follows the timeline's stream.
    struct FrameCue {
        std::weak_ptr<const SpriteState> state;  // the timeline's instance
        const Timeline* timeline;
        int frame;
    };
    // The cues since the last call: the constructor's, then each Tick's and
    // GotoFrame's, in the order the frames were entered.
    std::vector<FrameCue> TakeFrameCues() { return std::exchange(cues_, {}); }
    // The user's input, the pointer in stage twips. Buttons change state
    // and every script the event sets off runs before these return.
    void PointerMove(double x, double y);
    void PointerButton(bool down);
    void KeyEvent(int keyCode, int ascii, bool down);
    // Sounds buttons started since the last call (DefineButtonSound).
    std::vector<StartSound> TakeButtonSounds() { return std::exchange(buttonSounds_, {}); }

    // What the movie's trace actions print, one call per line.
    void SetTraceSink(std::function<void(const std::string&)> sink);
    // The movie asked to quit (fscommand "quit").
    bool QuitRequested() const;
    // Script limits hit so far (time, recursion, growth), as text.
    std::vector<std::string> ScriptProblems() const;
    avm1::Interpreter& Scripts() { return *scripts_; }

    // avm1::ClipHost
    const Movie& MovieData() const override { return *movie_; }
    SpriteState* Root() override { return root_.get(); }
    void Goto(SpriteState& clip, int frame) override;
    int FrameCount(const SpriteState& clip) const override;
    int FindLabel(const SpriteState& clip, const std::string& label) const override;
    DisplayObject* PlaceOf(const SpriteState& clip) override;
    SpriteState* Attach(SpriteState& parent, const std::string& exportName, const std::string& name,
                        int depth) override;
    SpriteState* CreateEmpty(SpriteState& parent, const std::string& name, int depth) override;
    SpriteState* CreateTextField(SpriteState& parent, const std::string& name, int depth,
                                 const Rect& bounds) override;
    SpriteState* Duplicate(SpriteState& clip, const std::string& name, int depth) override;
    void Remove(SpriteState& clip) override;
    void SwapDepths(SpriteState& clip, int depth) override;
    double StageWidth() const override;
    double StageHeight() const override;
    double FrameRate() const override { return movie_->frameRate; }

  private:
    using StatePtr = std::shared_ptr<SpriteState>;
    // A script that came due: action bytes to run on a clip, or a method of
    // the clip's object to call (onEnterFrame, onLoad, ...).
    struct DueActions {
        StatePtr target;
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        std::string method;
        bool evenIfRemoved = false;  // unload handlers run after the removal
        bool finishRemoval = false;  // takes a clip that has unloaded off its list
        // Constructs a clip the timeline placed as its registered class
        // (of this exported character) when it has one.
        int constructAs = -1;
    };

    void GotoIn(const StatePtr& state, const Timeline& timeline, int frame, int nesting);
    // Applies a frame's control tags from `firstTag` on. A place of a
    // character that does not exist stops the tags there when `canStall`:
    // the result is that tag's index, else -1.
    int ApplyFrame(const StatePtr& state, const Timeline& timeline, int frame, bool live,
                   int nesting, std::size_t firstTag = 0, bool canStall = false);
    // False when the place names no character it can show.
    bool ApplyPlace(const StatePtr& state, const PlaceObject& place, int frame, bool live,
                    int nesting);
    void StartCharacter(const StatePtr& parent, DisplayObject& object, bool live, int nesting);
    void StartInstance(const StatePtr& parent, DisplayObject& object, const Timeline* timeline,
                       bool live, int nesting);
    void StartTextField(const StatePtr& parent, DisplayObject& object,
                        std::shared_ptr<EditTextState> state, int nesting);
    // A new empty place at a depth of a clip, for what a script makes;
    // what stood there goes. Null when the clip or depth is unusable.
    DisplayObject* NewScriptPlace(const StatePtr& parent, const std::string& name, int depth);
    void Advance(const StatePtr& state, const Timeline& timeline, int nesting);
    void RunDueActions();
    const Timeline* SpriteTimeline(std::uint16_t characterId) const;
    // A sprite or a button: a character that runs as an instance of its own.
    bool RunsAsInstance(std::uint16_t characterId) const;
    StatePtr SharedOf(SpriteState& clip);

    // Clip events (PlaceObject clip actions and the matching methods).
    // Queues a clip's handlers for an event (on the regular queue unless
    // another is given); RunClipEventNow runs them at once.
    void QueueClipEvent(const StatePtr& clip, std::uint32_t event, const char* method,
                        std::deque<DueActions>* queue = nullptr);
    void RunClipEventNow(const StatePtr& clip, std::uint32_t event);
    // The construct event of a clip the timeline placed: a class that
    // scripts registered for the character's export name becomes its
    // class before the handlers run, and its constructor runs after them.
    void ConstructPlaced(const StatePtr& clip, std::uint16_t characterId);
    avm1::Value RegisteredClass(std::uint16_t characterId);
    void QueueEnterFrame(const StatePtr& state);
    void Unloaded(DisplayObject& object);
    void RemoveAt(const StatePtr& state, std::int32_t depth);
    // Whether the clip or one inside it has unload handlers to run first.
    bool WantsUnload(SpriteState& clip, int nesting = 0);
    bool HasUnloadHandler(SpriteState& clip);
    void FinishRemoval(const StatePtr& clip);
    void QueueUnloadHandlers(const StatePtr& clip, int nesting);

    // Buttons and pointer input.
    void ShowButtonState(const StatePtr& button, SpriteState::ButtonState shown, bool live,
                         int nesting);
    StatePtr MouseTargetIn(const StatePtr& clip, double x, double y);
    bool WantsMouse(const SpriteState& clip);
    // A mouse target went through a transition (a ButtonCondition).
    void Transition(const StatePtr& target, std::uint16_t condition);
    void BeginInput();
    void EndInput();
    void CollectClips(const StatePtr& clip, std::vector<StatePtr>& out);
    void Broadcast(const char* object, const char* message);

    std::shared_ptr<const Movie> movie_;
    StatePtr root_;
    std::unique_ptr<avm1::Interpreter> scripts_;
    std::deque<DueActions> due_;
    // Initialize events and init actions run first, then construct events,
    // all before any queued frame script.
    std::deque<DueActions> urgent_;
    std::deque<DueActions> constructs_;
    // Sprites placed during the current tick show their first frame and do
    // not advance until the next tick.
    std::unordered_set<const SpriteState*> placedThisTick_;
    // DoInitAction runs once per sprite.
    std::set<std::uint16_t> initDone_;
    // Export names of the frames reached so far: attachMovie finds only these.
    std::set<std::string> exportsReached_;
    // The PlaceObject whose clip actions the next instance takes.
    const PlaceObject* placing_ = nullptr;
    // The next instance comes from a timeline's PlaceObject.
    bool placingFromTimeline_ = false;
    long long instancesThisTick_ = 0;
    long long tagsThisTick_ = 0;
    long long ticks_ = 0;
    long long instanceNames_ = 0;
    DisplayObject rootPlace_;
    // Sprite instances not yet destroyed plus the objects on every list;
    // shared with the instances, which may outlive the runner.
    std::shared_ptr<long long> liveUnits_;
    std::vector<FrameCue> cues_;
    // The pointer: where it is, what it is over and what it pressed.
    double pointerX_ = 0, pointerY_ = 0;
    bool pointerDown_ = false;
    std::weak_ptr<SpriteState> hovered_, pressed_;
    std::vector<StartSound> buttonSounds_;
    FocusRing focusRing_;
};

}  // namespace marlin::swf
