#include "record/recording_session.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "i18n/lang_string.h"
#include "record/avi_movie_writer.h"
#include "record/compressor_config.h"
#include "record/frame_grabber.h"
#include "record/frame_pacer.h"
#include "record/movie_sound_output.h"
#include "record/session_clock.h"
#include "record/sound_capture.h"
#include "record/sound_server.h"
#include "record/sound_source.h"

namespace marlin {
namespace {

constexpr int kReleaseWaitMs = 2000;
constexpr int kWriteFailedTextId = 32841;
constexpr int kNoSoundServerTextId = 32842;
constexpr int kMinRecordRate = 1;
constexpr int kMaxRecordRate = 120;
// The longest the play thread sleeps before it looks at its flags again,
// well inside the release wait.
constexpr std::int64_t kFlagCheckMs = 20;

void RemoveIfExists(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// The movie's own sound plays on the default output, or into the virtual
// one whose monitor the capture then records.
std::unique_ptr<MovieSoundOutput> OpenMovieSound(SoundServer* server, bool virtualSound) {
    if (server == nullptr || (virtualSound && EnsureVirtualDevice(server) != 0)) {
        return nullptr;
    }
    return MovieSoundOutput::Open(*server, virtualSound ? kVirtualSoundDevice : "");
}

}  // namespace

RecordingSession::RecordingSession(std::string tempFolder, MessagePoster* poster,
                                   RecordSettings& settings, std::function<int()> sourceFrameRate,
                                   SessionUi* ui, SessionClock* clock)
    : tempFolder_(std::move(tempFolder)),
      poster_(poster),
      settings_(settings),
      sourceFrameRate_(std::move(sourceFrameRate)),
      ui_(ui),
      clock_(clock != nullptr ? clock : &SteadySessionClock()),
      virtualSound_(settings.useVirtualSound.load()) {}

RecordingSession::~RecordingSession() {
    run_.store(0);
    if (recording_.load() != 0) {
        StopRecording();
    }
    std::thread play;
    {
        std::lock_guard<std::mutex> lock(threadsMutex_);
        play = std::move(playThread_);
    }
    if (play.joinable()) {
        play.join();
    }
    // Only now can no play thread start another release thread.
    std::thread release;
    {
        std::lock_guard<std::mutex> lock(threadsMutex_);
        release = std::move(releaseThread_);
    }
    if (release.joinable()) {
        release.join();
    }
    std::lock_guard<std::recursive_mutex> lock(writerMutex_);
    writer_.reset();
    // The working folder may be emptied after the session: the WAV is done
    // with first.
    WaitSoundCaptureFinished(-1);
}

bool RecordingSession::WaitSoundFinished(int milliseconds) {
    return WaitSoundCaptureFinished(milliseconds);
}

std::string RecordingSession::TempBasePath() const {
    std::lock_guard<std::mutex> lock(movieMutex_);
    return tempFolder_ + movieName_;
}

PlayerRect RecordingSession::CurrentPlayerRect() const {
    std::lock_guard<std::mutex> lock(movieMutex_);
    return playerRect_;
}

int RecordingSession::GetRecordFrameRate() const {
    int rate = settings_.framesPerSecond.load();
    if (settings_.useSourceFps.load() && sourceFrameRate_) {
        const int source = sourceFrameRate_();
        if (source >= kMinRecordRate) {
            rate = source;
        }
        // A movie without a usable rate records at the chosen one instead.
    }
    return std::clamp(rate, kMinRecordRate, kMaxRecordRate);
}

double RecordingSession::MeanGrabAppendMicros() const {
    const std::int64_t count = grabAppendCount_.load();
    return count == 0 ? 0.0 : static_cast<double>(grabAppendMicros_.load()) / count;
}

void RecordingSession::StartPlayback(const MovieToPlay& movie) {
    std::lock_guard<std::mutex> lock(threadsMutex_);
    {
        std::lock_guard<std::mutex> movieLock(movieMutex_);
        movieName_ = movie.name;
        playerRect_ = ComputePlayerRect(movie.view, movie.stageWidth, movie.stageHeight);
    }
    recording_.store(0);
    playing_.store(true);
    const std::uint64_t generation = playGeneration_.load() + 1;
    playGeneration_.store(generation);
    run_.store(1);
    // The new thread first waits for the previous one, so two players never
    // overlap, whatever the release thread reported.
    std::thread previous = std::move(playThread_);
    playThread_ = std::thread([this, movie, generation, previous = std::move(previous)]() mutable {
        if (previous.joinable()) {
            previous.join();
        }
        PlayThreadProc(movie, generation);
    });
}

void RecordingSession::BeginRelease() {
    std::lock_guard<std::mutex> lock(threadsMutex_);
    StartReleaseLocked();
}

void RecordingSession::EndPlaybackFromPlayThread(std::uint64_t generation) {
    std::lock_guard<std::mutex> lock(threadsMutex_);
    // A thread whose playback was already replaced must not end the new one.
    if (playGeneration_.load() != generation) {
        return;
    }
    playing_.store(false);
    StartReleaseLocked();
}

void RecordingSession::StartReleaseLocked() {
    run_.store(0);
    const std::uint64_t generation = playGeneration_.load();
    std::thread previous = std::move(releaseThread_);
    releaseThread_ = std::thread([this, generation, previous = std::move(previous)]() mutable {
        if (previous.joinable()) {
            previous.join();
        }
        ReleaseThreadProc(generation);
    });
}

void RecordingSession::ReleaseThreadProc(std::uint64_t generation) {
    // A play thread that has not let go within the wait is left to end by
    // itself: its run check comes every few milliseconds, and the next play
    // thread waits for it before it starts.
    WaitForRelease(generation, kReleaseWaitMs);
    if (poster_ != nullptr) {
        poster_->Post(WM_PLAYBACK_RELEASED, 0, 0);
    }
}

bool RecordingSession::ShouldRun(std::uint64_t generation) const {
    return run_.load() != 0 && playGeneration_.load() == generation;
}

void RecordingSession::MarkReleased(std::uint64_t generation) {
    {
        std::lock_guard<std::mutex> lock(releasedMutex_);
        releasedGeneration_ = std::max(releasedGeneration_, generation);
    }
    releasedChanged_.notify_all();
}

bool RecordingSession::WaitForRelease(std::uint64_t generation, int milliseconds) {
    std::unique_lock<std::mutex> lock(releasedMutex_);
    return releasedChanged_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                     [&] { return releasedGeneration_ >= generation; });
}

bool RecordingSession::WaitReleased(int milliseconds) {
    return WaitForRelease(playGeneration_.load(), milliseconds);
}

void RecordingSession::StartRecording() {
    const std::string base = TempBasePath();
    const std::string avi = base + ".avi";
    const std::string wav = base + ".wav";
    // An older pair of the same name must not pass for this recording's.
    RemoveIfExists(avi);
    RemoveIfExists(wav);
    recordedMs_.store(0);
    pairWriteFailed_.store(false);
    {
        std::lock_guard<std::recursive_mutex> lock(writerMutex_);
        const std::uint32_t fourcc = settings_.compressorFourcc.load();
        // The play thread paces by the same rate the stream is written at.
        recordRate_.store(GetRecordFrameRate());
        writer_ = std::make_unique<CAviMovieWriter>(avi, fourcc, settings_.quality.load(),
                                                    recordRate_.load());
        if (const std::optional<std::string> state = CompressorStateFor(fourcc)) {
            writer_->SetCompressorState(state->data(), static_cast<std::uint32_t>(state->size()));
        }
    }
    // Without sound the recording goes on; the WAV is then missing and the
    // video is converted without sound. A missing server is said once.
    SoundCaptureFailure failure = SoundCaptureFailure::None;
    if (StartSoundCapture(wav, CaptureSourceFor(virtualSound_), &failure)) {
        RunSoundCapture();
    }
    recording_.store(1);
    if (failure == SoundCaptureFailure::NoServer && ui_ != nullptr &&
        !noSoundServerShown_.exchange(true)) {
        ui_->ShowMessage(LoadLangString(kNoSoundServerTextId));
    }
}

void RecordingSession::StopRecording() {
    recording_.store(0);
    bool writeFailed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(writerMutex_);
        if (writer_) {
            // Finishing the AVI is its last write: a disk that refuses it
            // fails the recording as a refused picture does.
            writer_->ReleaseAll();
            writeFailed = writer_->HasFailed();
            writer_.reset();
        }
    }
    // Returns at once; the WAV is finished on a thread of its own
    // (WaitSoundFinished).
    StopSoundCapture();
    if (writeFailed && !pairWriteFailed_.exchange(true) && ui_ != nullptr) {
        ui_->ShowMessage(LoadLangString(kWriteFailedTextId));
    }
}

void RecordingSession::FailRecording() {
    pairWriteFailed_.store(true);
    if (ui_ != nullptr) {
        ui_->ShowMessage(LoadLangString(kWriteFailedTextId));
    }
    StopRecording();
}

void RecordingSession::Publish(const std::uint8_t* bits, std::size_t size, const PlayerRect& rect) {
    std::lock_guard<std::mutex> lock(frameMutex_);
    latest_.bits.assign(bits, bits + size);
    latest_.rect = rect;
    ++latest_.serial;
}

bool RecordingSession::CopyLatestFrame(PublishedFrame& out, std::uint64_t serial) const {
    std::lock_guard<std::mutex> lock(frameMutex_);
    if (latest_.serial <= serial) {
        return false;
    }
    out = latest_;
    return true;
}

void RecordingSession::PlayThreadProc(MovieToPlay movie, std::uint64_t generation) {
    std::unique_ptr<SoundServer> server = ConnectSoundServer();
    // Only a reachable sound server has a source to check.
    if (server && ui_ != nullptr && ui_->LoopbackUi() != nullptr && !virtualSound_) {
        SelectLoopbackSource(server.get(), *ui_->LoopbackUi());
    }
    const PlayerRect rect = ComputePlayerRect(movie.view, movie.stageWidth, movie.stageHeight);
    std::unique_ptr<PlayWindow> window = CreatePlayer(movie.folder + movie.name + ".swf", rect);
    if (!window) {
        MarkReleased(generation);
        return;
    }
    swf::Player& player = *window->player;
    std::unique_ptr<MovieSoundOutput> movieSound =
        player.HasSound() ? OpenMovieSound(server.get(), virtualSound_) : nullptr;
    server.reset();
    // The player mixes each frame's sound as it enters the frame, so the
    // sound keeps in step with the pictures drawn from the same steps.
    player.SetLiveSound(movieSound != nullptr);
    std::vector<std::int16_t> tickSound;
    recordedMs_.store(0);
    bool ready = false;
    FrameGrabber grabber;
    std::optional<FramePacer> pacer;
    std::int64_t firstTick = 0;
    std::int64_t nextTick = 0;
    std::vector<std::uint8_t> preview(
        static_cast<std::size_t>(swf::DibStride(rect.width, kGrabDepth)) * rect.height);
    std::int64_t lastAdvance = clock_->NowMs();
    input_.Clear();  // what was meant for an earlier movie
    auto advance = [&] {
        input_.DeliverTo(player, rect.width, rect.height);
        const std::int64_t now = clock_->NowMs();
        player.AdvanceMs(static_cast<double>(now - lastAdvance));
        lastAdvance = now;
        if (movieSound) {
            tickSound.clear();
            player.TakeSound(tickSound);
            movieSound->Push(tickSound);
        }
    };
    // Sleeps until `until`, or less when the flags change.
    auto sleepUntil = [&](std::int64_t until, bool recording) {
        for (std::int64_t now = clock_->NowMs(); now < until; now = clock_->NowMs()) {
            if (!ShouldRun(generation) || (recording_.load() != 0) != recording) {
                return;
            }
            clock_->SleepUntilMs(std::min(until, now + kFlagCheckMs));
        }
    };

    while (ShouldRun(generation)) {
        if (recording_.load() == 0) {
            if (ready) {
                // The recording has ended: so does this playback.
                ready = false;
                grabber.Release();
                EndPlaybackFromPlayThread(generation);
                continue;
            }
            advance();
            if (player.DrawInto(preview.data(), rect.width, rect.height, kGrabDepth)) {
                Publish(preview.data(), preview.size(), rect);
            }
            const double fps = player.FrameRate();
            const std::int64_t frameMs =
                fps >= 1 ? std::clamp<std::int64_t>(static_cast<std::int64_t>(1000 / fps), 10, 100)
                         : 40;
            sleepUntil(clock_->NowMs() + frameMs, false);
            continue;
        }
        if (!ready) {
            const int period = 1000 / std::max(recordRate_.load(), kMinRecordRate);
            grabber.Prepare(rect.width, rect.height, kGrabDepth);
            pacer.emplace(period);
            framesWritten_.store(0);
            repeatedFrames_.store(0);
            grabAppendMicros_.store(0);
            grabAppendCount_.store(0);
            firstTick = clock_->NowMs();
            nextTick = firstTick;  // the first tick is due at once
            ready = true;
        }
        sleepUntil(nextTick, true);
        if (!ShouldRun(generation) || recording_.load() == 0) {
            continue;
        }
        // Ticks missed while late collapse into this one; the pacer repeats
        // the picture for them.
        const int period = pacer->PeriodMs();
        const std::int64_t tick = (clock_->NowMs() - firstTick) / period;
        nextTick = firstTick + (tick + 1) * period;
        // The pacer reads the tick's place on the timer's grid (the middle of
        // its period) rather than the moment after the draw: a draw a little
        // slower than the first one then neither writes a picture twice nor
        // skips the next, while every missed period still adds a frame.
        const std::int64_t pacedAt = tick == 0 ? firstTick : nextTick - period + period / 2;
        advance();
        bool failed = false;
        {
            std::lock_guard<std::recursive_mutex> lock(writerMutex_);
            if (writer_) {
                const auto started = std::chrono::steady_clock::now();
                grabber.Grab(player);
                const int frames = pacer->FramesForTick(pacedAt);
                for (int i = 0; i < frames && writer_; ++i) {
                    if (Failed(writer_->AppendFrame(grabber.Width(), grabber.Height(),
                                                    grabber.Bits(), grabber.Depth()))) {
                        failed = true;
                        break;
                    }
                    if (i == 0) {
                        grabAppendMicros_.fetch_add(
                            std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - started)
                                .count());
                        grabAppendCount_.fetch_add(1);
                    } else {
                        repeatedFrames_.fetch_add(1);
                    }
                    framesWritten_.fetch_add(1);
                }
                recordedMs_.store(static_cast<std::int32_t>(clock_->NowMs() - firstTick));
            }
        }
        if (grabber.IsPrepared()) {
            Publish(grabber.Bits(), grabber.ImageSize(), rect);
        }
        if (failed) {
            // Recording and playback end; the next pass sees `ready` and
            // releases the playback.
            FailRecording();
        }
    }
    grabber.Release();
    movieSound.reset();
    window.reset();
    MarkReleased(generation);
}

}  // namespace marlin
