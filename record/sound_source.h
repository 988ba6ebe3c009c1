#pragma once
// Prepares what the sound capture hears. Either the monitor of the default
// output ("what the computer plays"), whose presence SelectLoopbackSource
// checks, or the virtual output "EchoBridgeS": a null output that is made the
// default while the program starts (so players open on it) and whose monitor
// the capture then records. What is changed on the server is saved once per
// process and put back.
#include <string>

namespace marlin {

class SoundServer;

constexpr const char* kVirtualSoundDevice = "EchoBridgeS";

// Windows-only distinctions that never hold here.
bool IsWindowsXP();
bool IsWow64();

// The window side of a failed loopback check, kept out of the core.
class SoundSourceUi {
  public:
    virtual ~SoundSourceUi() = default;
    // Opens the volume control on its recording page.
    virtual void StartVolumeControl() = 0;
    virtual void ShowWarning(const std::string& text) = 0;
};

// True when the server records the default output's monitor. Otherwise the
// volume control is started and string 32819 shown; recording stays possible.
// A null server counts as a failed check.
bool SelectLoopbackSource(SoundServer* server, SoundSourceUi& ui);

// Makes "EchoBridgeS" the default output, adding it when the server lacks it.
// The previous default is saved on the first call of the process. 0, or -1
// when the server is missing or refuses; 0 without a change when the server
// names no default output to save.
int SwitchToVirtualDevice(SoundServer* server);

// Adds "EchoBridgeS" when the server lacks it, leaving the default output
// alone: the player plays into it by name and the capture records its
// monitor, so nothing else is rerouted and nothing needs putting back after
// a crash. 0, or -1 when the server is missing or refuses.
int EnsureVirtualDevice(SoundServer* server);

// Puts the saved default output back; 0 also when nothing was switched, -1
// without a server.
int RestoreSoundMapper(SoundServer* server);

// Removes the virtual output again if this process added it (at exit).
void ReleaseVirtualDevice(SoundServer* server);

// The source the capture records: the virtual output's monitor, or the
// monitor of whatever the default output is.
std::string CaptureSourceFor(bool useVirtualSound);

}  // namespace marlin
