/*
 * Points the sound server's default output at the virtual device and back, keeping what it changed
 * in one process-wide state under a mutex. SwitchToVirtualDevice saves the old default once and
 * may load a null sink. RestoreSoundMapper puts that default back and clears the switched flag.
 * ReleaseVirtualDevice unloads a sink this process loaded only after that flag is cleared, so
 * restoring comes before releasing.
 */
#include "record/sound_source.h"

#include <mutex>

#include "i18n/lang_string.h"
#include "record/sound_capture.h"
#include "record/sound_server.h"

namespace marlin {
namespace {

constexpr int kLoopbackWarningId = 32819;

// What the switch changed, once per process.
struct SwitchState {
    std::mutex mutex;
    std::string savedDefault;
    // Stays false when the server named no default, so a later call tries to save again.
    bool saved = false;
    bool switched = false;
    // -1 until this process loads a null sink; otherwise the module to unload at exit.
    int addedModule = -1;
};

SwitchState& TheSwitch() {
    static SwitchState state;
    return state;
}

}  // namespace

bool IsWindowsXP() {
    return false;
}

bool IsWow64() {
    return false;
}

bool SelectLoopbackSource(SoundServer* server, SoundSourceUi& ui) {
    if (server != nullptr) {
        const std::string sink = server->DefaultSink();
        // Default output "X" passes only when source "X.monitor" exists.
        if (!sink.empty() && server->HasSource(sink + ".monitor")) {
            return true;
        }
    }
    ui.StartVolumeControl();
    ui.ShowWarning(LoadLangString(kLoopbackWarningId));
    return false;
}

int SwitchToVirtualDevice(SoundServer* server) {
    if (server == nullptr) {
        return -1;
    }
    SwitchState& state = TheSwitch();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.saved) {
        state.savedDefault = server->DefaultSink();
        if (state.savedDefault.empty()) {
            // Leaves saved and switched false, so RestoreSoundMapper later finds nothing to put
            // back.
            return 0;  // nothing to put back later: leave the server as it is
        }
        state.saved = true;
    }
    if (!state.switched) {
        if (!server->HasSink(kVirtualSoundDevice)) {
            const int module = server->LoadNullSink(kVirtualSoundDevice);
            if (module < 0) {
                return -1;
            }
            state.addedModule = module;
        }
        if (!server->SetDefaultSink(kVirtualSoundDevice)) {
            return -1;
        }
        state.switched = true;
    }
    return 0;
}

int EnsureVirtualDevice(SoundServer* server) {
    if (server == nullptr) {
        return -1;
    }
    SwitchState& state = TheSwitch();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (server->HasSink(kVirtualSoundDevice)) {
        return 0;
    }
    const int module = server->LoadNullSink(kVirtualSoundDevice);
    if (module < 0) {
        return -1;
    }
    if (state.addedModule < 0) {
        state.addedModule = module;
    }
    return 0;
}

int RestoreSoundMapper(SoundServer* server) {
    SwitchState& state = TheSwitch();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.switched) {
        return 0;
    }
    if (server == nullptr) {
        return -1;
    }
    // The result is ignored and switched is cleared either way, so a second restore returns 0.
    server->SetDefaultSink(state.savedDefault);  // a vanished output cannot be helped
    state.switched = false;
    return 0;
}

void ReleaseVirtualDevice(SoundServer* server) {
    SwitchState& state = TheSwitch();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (server != nullptr && state.addedModule >= 0 && !state.switched) {
        server->UnloadModule(state.addedModule);
        state.addedModule = -1;
    }
}

std::string CaptureSourceFor(bool useVirtualSound) {
    return useVirtualSound ? std::string(kVirtualSoundDevice) + ".monitor"
                           : std::string(kDefaultMonitorSource);
}

}  // namespace marlin
