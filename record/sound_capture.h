#pragma once
// Records what the computer plays into a WAV file while a recording runs.
// At most one capture exists per process. Sound is 48 kHz 16-bit stereo PCM
// and reaches the file only in whole blocks of 125 ms (24,000 bytes): the
// part of a block still being captured when the capture stops is dropped.
// Failures are quiet: without a sound server or source the capture simply is
// not prepared (the caller learns why) and the recording goes on without
// sound. A stop returns at once; a thread of its own waits for the sound the
// server still owes and finishes the file.
#include <cstdint>
#include <string>

namespace marlin {

// Bytes of one block of the capture format: max(1024, bytes per second / 8),
// a multiple of the 4-byte sample frame.
constexpr std::uint32_t kCaptureBlockBytes = 24000;

// Longest WAV path accepted, in bytes; a longer one is refused, never cut.
constexpr std::size_t kMaxCapturePath = 259;

// The source recorded by default: what the default output plays.
inline constexpr const char* kDefaultMonitorSource = "@DEFAULT_MONITOR@";

// Why a capture could not be prepared.
enum class SoundCaptureFailure { None, BadPath, NoServer, NoSource, FileFailed };

// Prepares a capture of `source` into a new WAV file at `path` (any earlier
// capture is stopped and its file finished first). False for an empty or too
// long path, no sound server, a source that cannot be recorded or a file that
// cannot be created; `failure`, when given, says which.
bool StartSoundCapture(const std::string& path, const std::string& source = kDefaultMonitorSource,
                       SoundCaptureFailure* failure = nullptr);

// Starts the capture thread of a prepared capture. True (also when nothing
// was prepared, which leaves the recording without sound).
bool RunSoundCapture();

// Stops the capture and returns at once: a finishing thread waits for the
// capture thread, which writes the last whole blocks (including sound the
// server delivers late, for up to a few seconds), and then finishes the file.
// Callable from any thread; a second call finds nothing to do. True.
bool StopSoundCapture();

// Waits until every stopped capture has finished its file (-1: no limit).
// True when none is left finishing.
bool WaitSoundCaptureFinished(int milliseconds);

}  // namespace marlin
