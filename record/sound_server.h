#pragma once
// The sound server as the recording engine needs it: what it offers
// (default output, sources), the virtual output device, and a recorder that
// delivers captured PCM. One implementation talks to a PulseAudio-compatible
// server; nothing else in the engine knows which server it is.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "record/wave_format.h"

namespace marlin {

// Records one source. Read blocks until sound arrives; Interrupt, callable
// from any thread, ends the recording: Read then still hands out the sound
// captured before the interrupt (waiting a short while for what the server
// delivers late) and returns false once there is no more.
class SoundRecorder {
  public:
    virtual ~SoundRecorder() = default;
    // Starts the flow of sound; nothing captured before this is delivered.
    virtual bool Start() = 0;
    // Appends the sound captured so far to `out` (at least one byte unless it
    // fails). False when interrupted or when the server or stream failed.
    virtual bool Read(std::vector<std::uint8_t>& out) = 0;
    virtual void Interrupt() = 0;
};

// Plays PCM on one output. Write waits while the server has no room;
// Interrupt, callable from any thread, makes Write return false soon. A
// caller with nothing to write calls Flush now and then: false once the
// output can no longer play.
class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
    virtual bool Flush() = 0;
    // Microseconds from a write until it is heard; -1 when unknown.
    virtual std::int64_t LatencyUs() = 0;
    virtual void Interrupt() = 0;
};

class SoundServer {
  public:
    virtual ~SoundServer() = default;
    // Name of the output that plays by default; empty when there is none.
    virtual std::string DefaultSink() = 0;
    virtual bool SetDefaultSink(const std::string& name) = 0;
    virtual bool HasSink(const std::string& name) = 0;
    virtual bool HasSource(const std::string& name) = 0;
    // Adds an output that plays nowhere (its monitor can be recorded);
    // returns the module that provides it, or -1.
    virtual int LoadNullSink(const std::string& name) = 0;
    virtual bool UnloadModule(int module) = 0;
    // A recorder for a source (a monitor name "X.monitor", or
    // "@DEFAULT_MONITOR@" for what the default output plays) in the given
    // PCM format; null when the source or server cannot deliver it.
    virtual std::unique_ptr<SoundRecorder> OpenRecorder(const std::string& source,
                                                        const WaveFormat& format) = 0;
    // A player on an output (empty: the default output) in the given PCM
    // format; null when the output or server cannot take it.
    virtual std::unique_ptr<SoundPlayer> OpenPlayer(const std::string& sink,
                                                    const WaveFormat& format) = 0;
};

// Connects to the user's sound server (PULSE_SERVER chooses another);
// null when none answers within a short wait. Never starts a server.
std::unique_ptr<SoundServer> ConnectSoundServer();

}  // namespace marlin
