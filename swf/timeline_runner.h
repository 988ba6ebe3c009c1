#pragma once
// Runs a movie's timelines: applies each frame's control tags to the display
// lists, advances every sprite one frame per movie frame and carries out the
// frame actions. It holds the state of one playback; the movie itself never
// changes.
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "swf/display_list.h"
#include "swf/movie.h"

namespace marlin::swf {

class TimelineRunner {
  public:
    // Shows the first frame, its actions already run.
    explicit TimelineRunner(std::shared_ptr<const Movie> movie);

    const Movie& GetMovie() const { return *movie_; }
    const DisplayList& Stage() const { return root_->displayList; }
    int CurrentFrame() const { return root_->currentFrame; }
    int FrameCount() const { return static_cast<int>(movie_->timeline.frames.size()); }
    bool IsPlaying() const { return root_->playing; }
    void SetPlaying(bool playing) { root_->playing = playing; }

    // One movie frame: the main timeline moves on when it plays (looping
    // after the last frame), every sprite on stage moves on when it plays,
    // then the actions that came due run.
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

  private:
    using StatePtr = std::shared_ptr<SpriteState>;
    struct DueActions {
        StatePtr target;
        const Timeline* timeline;
        const std::vector<std::uint8_t>* bytes;
        int nesting;  // how deep in sprites the target sits
    };

    void GotoIn(const StatePtr& state, const Timeline& timeline, int frame, int nesting);
    void ApplyFrame(const StatePtr& state, const Timeline& timeline, int frame, bool live,
                    int nesting);
    void ApplyPlace(const StatePtr& state, const PlaceObject& place, int frame, bool live,
                    int nesting);
    void StartCharacter(DisplayObject& object, bool live, int nesting);
    void Advance(const StatePtr& state, const Timeline& timeline, int nesting);
    void RunDueActions();
    const Timeline* SpriteTimeline(std::uint16_t characterId) const;

    std::shared_ptr<const Movie> movie_;
    StatePtr root_;
    std::deque<DueActions> due_;
    // Sprites placed during the current tick show their first frame and do
    // not advance until the next tick.
    std::unordered_set<const SpriteState*> placedThisTick_;
    long long instancesThisTick_ = 0;
    long long tagsThisTick_ = 0;
    // Sprite instances not yet destroyed plus the objects on every list;
    // shared with the instances, which may outlive the runner.
    std::shared_ptr<long long> liveUnits_;
    std::vector<FrameCue> cues_;
};

}  // namespace marlin::swf
