#pragma once
// One movie's playback and its recording, as the main window drives it.
// The play thread plays the movie, publishes the pictures the view shows
// and, while recording, draws a picture every 1000 / fps ms and appends it to
// the temporary AVI (repeating it when ticks come late, so the frame count
// follows the wall clock); sound capture writes the temporary WAV meanwhile.
// A stop of the recording never waits for the sound capture, whose own
// thread finishes the WAV; the conversion waits for that instead.
// A stop clears the run flag and a release thread reports
// WM_PLAYBACK_RELEASED once the play thread has let go of its player.
//
// Threads: the user-interface thread calls everything except where noted;
// flags are atomics; the writer is guarded by a lock that the play thread
// takes for one draw and the appends of one tick. No exception leaves a thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <condition_variable>
#include "app/app_settings.h"
#include "record/movie_input.h"
#include "record/player_host.h"
#include "res/messages.h"

namespace marlin {

class CAviMovieWriter;
class SessionClock;
class SoundSourceUi;

// The window side that a play thread may need: a message box (shown on the
// user-interface thread by the implementation) and the loopback warning.
class SessionUi {
  public:
    virtual ~SessionUi() = default;
    virtual void ShowMessage(const std::string& text) = 0;
    // Hooks of the recording-source check; null skips that check.
    virtual SoundSourceUi* LoopbackUi() { return nullptr; }
};

// A picture the play thread published for the view: bottom-up 32-bit rows.
struct PublishedFrame {
    PlayerRect rect;
    std::vector<std::uint8_t> bits;
    std::uint64_t serial = 0;  // grows with every published picture
};

struct MovieToPlay {
    std::string folder;  // ends with a separator
    std::string name;    // file name without folder and ".swf"
    int stageWidth = 0;
    int stageHeight = 0;
    ViewRectangle view;
};

class RecordingSession {
  public:
    static constexpr int kDefaultRecordRate = 15;

    // `tempFolder` is the working folder (ending with a separator);
    // `sourceFrameRate` gives the chosen file's own rate for "UseSrcFps".
    RecordingSession(std::string tempFolder, MessagePoster* poster, RecordSettings& settings,
                     std::function<int()> sourceFrameRate, SessionUi* ui = nullptr,
                     SessionClock* clock = nullptr);
    ~RecordingSession();
    RecordingSession(const RecordingSession&) = delete;
    RecordingSession& operator=(const RecordingSession&) = delete;

    // Starts a play thread for the movie; playing is set. A previous play
    // thread is always waited for before the new one creates its player.
    void StartPlayback(const MovieToPlay& movie);
    // Clears the run flag and starts a release thread that posts
    // WM_PLAYBACK_RELEASED (0, 0) once the play thread has released its
    // objects, or after 2000 ms. Returns at once; any thread may call it.
    void BeginRelease();
    // Opens the temporary AVI + WAV pair and switches recording on. The
    // compressor, quality and record rate are read here, once per recording.
    void StartRecording();
    // Closes the pair and switches recording off; the play thread may call
    // it. Returns without waiting for the sound capture to finish its WAV.
    void StopRecording();
    // Waits until the last recording's WAV is finished (-1: no limit); the
    // conversion waits for this before it reads the pair. True when done.
    bool WaitSoundFinished(int milliseconds);

    // The record rate: the movie's own with "UseSrcFps", else "FramePerSec";
    // kept between 1 and 120 so it never divides by zero.
    int GetRecordFrameRate() const;

    bool IsPlaying() const { return playing_.load(); }
    void SetPlaying(bool playing) { playing_.store(playing); }
    bool IsRecording() const { return recording_.load() != 0; }
    bool IsRunning() const { return run_.load() != 0; }
    // Milliseconds from the first written frame to the latest tick.
    std::int32_t RecordedMilliseconds() const { return recordedMs_.load(); }
    // The last recording's picture file could not be written in full (a
    // picture or the file's end was refused); it is not to be converted.
    bool PairWriteFailed() const { return pairWriteFailed_.load(); }
    std::string TempBasePath() const;  // temp folder + movie name
    std::string AviPath() const { return TempBasePath() + ".avi"; }
    std::string WavPath() const { return TempBasePath() + ".wav"; }
    PlayerRect CurrentPlayerRect() const;
    // Frames appended to the AVI by the current or last recording, and how
    // many of them repeated a picture because a tick came late.
    std::int64_t FramesWritten() const { return framesWritten_.load(); }
    std::int64_t RepeatedFrames() const { return repeatedFrames_.load(); }
    // Mean microseconds of one draw plus its first append, over the recording.
    double MeanGrabAppendMicros() const;

    // The user's pointer or a key on the movie; the play thread hands it to
    // its player before the next frame (the recording sees its effect).
    void PostInput(const MovieInput& input) { input_.Post(input); }

    // Copies the latest published picture when it is newer than `serial`.
    bool CopyLatestFrame(PublishedFrame& out, std::uint64_t serial = 0) const;
    // Waits until the current play thread has released its objects.
    bool WaitReleased(int milliseconds);

  private:
    void PlayThreadProc(MovieToPlay movie, std::uint64_t generation);
    void ReleaseThreadProc(std::uint64_t generation);
    bool ShouldRun(std::uint64_t generation) const;
    void EndPlaybackFromPlayThread(std::uint64_t generation);
    void StartReleaseLocked();  // threadsMutex_ held
    void MarkReleased(std::uint64_t generation);
    bool WaitForRelease(std::uint64_t generation, int milliseconds);
    void Publish(const std::uint8_t* bits, std::size_t size, const PlayerRect& rect);
    void FailRecording();

    std::string tempFolder_;
    MessagePoster* poster_;
    RecordSettings& settings_;
    std::function<int()> sourceFrameRate_;
    SessionUi* ui_;
    SessionClock* clock_;
    // "Use Virtual Sound Recording Driver" as it was when the session began:
    // the movie's sound and the capture must agree on the output.
    const bool virtualSound_;

    std::atomic<int> run_{0};
    std::atomic<int> recording_{0};
    std::atomic<bool> playing_{false};
    std::atomic<std::int32_t> recordedMs_{0};
    std::atomic<bool> pairWriteFailed_{false};
    std::atomic<bool> noSoundServerShown_{false};
    std::atomic<int> recordRate_{kDefaultRecordRate};
    std::atomic<std::int64_t> framesWritten_{0};
    std::atomic<std::int64_t> repeatedFrames_{0};
    std::atomic<std::int64_t> grabAppendMicros_{0};
    std::atomic<std::int64_t> grabAppendCount_{0};

    mutable std::mutex movieMutex_;  // movie name and player rect
    std::string movieName_;
    PlayerRect playerRect_;

    std::recursive_mutex writerMutex_;
    std::unique_ptr<CAviMovieWriter> writer_;

    // The released event: the newest playback (by generation) whose play
    // thread has let go of its objects.
    std::mutex releasedMutex_;
    std::condition_variable releasedChanged_;
    std::uint64_t releasedGeneration_ = 0;
    std::mutex threadsMutex_;  // the thread handles below
    std::thread playThread_;
    std::thread releaseThread_;
    std::atomic<std::uint64_t> playGeneration_{0};

    MovieInputQueue input_;
    mutable std::mutex frameMutex_;
    PublishedFrame latest_;
};

}  // namespace marlin
