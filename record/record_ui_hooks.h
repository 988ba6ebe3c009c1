#pragma once
// The window side of the recording engine's core: message boxes a play
// thread asks for, and the volume control of a failed loopback check. Both
// are carried out on the user-interface thread.
#include "record/recording_session.h"
#include "record/sound_source.h"

namespace marlin {

class WxSoundSourceUi : public SoundSourceUi {
  public:
    // Starts the volume control on its recording page ("pavucontrol").
    void StartVolumeControl() override;
    void ShowWarning(const std::string& text) override;
};

class WxSessionUi : public SessionUi {
  public:
    void ShowMessage(const std::string& text) override;
    SoundSourceUi* LoopbackUi() override { return &loopback_; }

  private:
    WxSoundSourceUi loopback_;
};

}  // namespace marlin
