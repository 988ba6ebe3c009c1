#pragma once
// The player's sound: feeds what the timeline did to the mixer (sounds the
// entered frames start, streams that follow their timelines) and, offline,
// mixes each stepped frame's share: the samples of frame N start at
// N * 44,100 / frame rate.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "swf/sound/sound_mixer.h"
#include "swf/timeline_runner.h"

namespace marlin::swf {

class PlayerSound {
  public:
    explicit PlayerSound(std::shared_ptr<const Movie> movie);

    // Carries out the runner's cues; a stream whose timeline stopped
    // playing or left the stage stops.
    void Follow(TimelineRunner& runner);
    // The frame being shown ends: offline, its share is mixed and queued.
    void FrameEnds();
    // A frame was entered (after Follow): live, its share is mixed and
    // queued at once, so the sound of a picture is ready when it is drawn.
    void FrameEntered();

    void SetOffline(bool on);
    // Live: shares are queued as frames are entered; switching it on queues
    // the share of the frame now shown.
    void SetLive(bool on);
    void Take(std::vector<std::int16_t>& out);
    sound::SoundMixer& Mixer() { return mixer_; }

  private:
    std::shared_ptr<const Movie> movie_;
    sound::SoundMixer mixer_;
    std::int64_t rate256_;  // frames per 256 seconds, as the file gives it
    void MixShare(std::int64_t frame);

    std::int64_t framesEnded_ = 0;  // the frame now shown, counted from the load
    bool offline_ = false;
    bool live_ = false;
    std::vector<std::int16_t> queue_;
    // Timelines whose stream plays, by instance.
    std::map<const void*, std::weak_ptr<const SpriteState>> streaming_;
};

}  // namespace marlin::swf
