#include "record/sound_capture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "record/sound_server.h"
#include "record/wave_file_writer.h"

namespace marlin {
namespace {

// One capture's own objects, used by its capture thread alone while it runs.
struct CaptureRun {
    std::unique_ptr<SoundRecorder> recorder;
    std::unique_ptr<CWaveFileWriter> writer;
    std::atomic<bool> stop{false};
};

// The one capture of the process. The mutex serialises Start/Run/Stop. A
// stopped capture is handed to the finisher thread, which waits for the
// capture thread and finishes the file, so that no stop waits for the
// server's late sound; `stopping` counts captures not yet finished.
struct Capture {
    std::mutex mutex;
    std::unique_ptr<CaptureRun> run;
    std::thread thread;
    std::thread finisher;
    std::mutex finishedMutex;
    std::condition_variable finishedChanged;
    int stopping = 0;

    // At exit, a capture still running or finishing ends before its objects go.
    ~Capture();
};

Capture& TheCapture() {
    static Capture capture;
    return capture;
}

// Writes every whole block at the front of `pending` and keeps the rest.
void WriteWholeBlocks(CWaveFileWriter& writer, std::vector<std::uint8_t>& pending) {
    const std::size_t whole = pending.size() - pending.size() % kCaptureBlockBytes;
    std::size_t done = 0;
    while (done < whole) {
        std::uint32_t written = 0;
        if (Failed(writer.Write(kCaptureBlockBytes, pending.data() + done, &written)) ||
            written != kCaptureBlockBytes) {
            break;  // the file layer failed: these blocks are lost, capture goes on
        }
        done += kCaptureBlockBytes;
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(whole));
}

void CaptureThreadProc(CaptureRun* run) {
    std::vector<std::uint8_t> pending;
    if (run->recorder->Start()) {
        while (!run->stop.load()) {
            if (!run->recorder->Read(pending)) {
                break;
            }
            WriteWholeBlocks(*run->writer, pending);
        }
        // Sound from before the stop still counts, also when it arrives late.
        while (run->recorder->Read(pending)) {
            WriteWholeBlocks(*run->writer, pending);
        }
    }
    run->writer.reset();  // finishes the file
}

// Ends a capture in the documented order: the thread, then the writer
// (finishing the file), then the recorder and its connection.
void Release(std::thread& thread, std::unique_ptr<CaptureRun>& run) {
    if (thread.joinable()) {
        thread.join();
    }
    if (run) {
        run->writer.reset();
        run->recorder.reset();
        run.reset();
    }
}

// Waits for the previous finisher; any wait is bounded by the recorder's
// catch-up wait after its interrupt.
void JoinFinisherLocked(Capture& capture) {
    if (capture.finisher.joinable()) {
        capture.finisher.join();
    }
}

// Interrupts a running capture and hands it to a new finisher thread.
void StopLocked(Capture& capture) {
    if (!capture.thread.joinable()) {
        Release(capture.thread, capture.run);  // prepared but never run
        return;
    }
    capture.run->stop.store(true);
    capture.run->recorder->Interrupt();
    JoinFinisherLocked(capture);
    {
        std::lock_guard<std::mutex> lock(capture.finishedMutex);
        ++capture.stopping;
    }
    capture.finisher = std::thread(
        [&capture, thread = std::move(capture.thread), run = std::move(capture.run)]() mutable {
            Release(thread, run);
            {
                std::lock_guard<std::mutex> lock(capture.finishedMutex);
                --capture.stopping;
            }
            capture.finishedChanged.notify_all();
        });
}

Capture::~Capture() {
    std::lock_guard<std::mutex> lock(mutex);
    StopLocked(*this);
    JoinFinisherLocked(*this);
}

}  // namespace

bool StartSoundCapture(const std::string& path, const std::string& source,
                       SoundCaptureFailure* failure) {
    SoundCaptureFailure ignored = SoundCaptureFailure::None;
    SoundCaptureFailure& why = failure != nullptr ? *failure : ignored;
    why = SoundCaptureFailure::None;
    if (path.empty() || path.size() > kMaxCapturePath) {
        why = SoundCaptureFailure::BadPath;
        return false;
    }
    Capture& capture = TheCapture();
    std::lock_guard<std::mutex> lock(capture.mutex);
    StopLocked(capture);
    // The previous file is finished before a new one is opened.
    JoinFinisherLocked(capture);

    std::unique_ptr<SoundServer> server = ConnectSoundServer();
    if (!server) {
        why = SoundCaptureFailure::NoServer;
        return false;
    }
    const WaveFormat format = CaptureWaveFormat();
    auto run = std::make_unique<CaptureRun>();
    run->recorder = server->OpenRecorder(source, format);
    if (!run->recorder) {
        why = SoundCaptureFailure::NoSource;
        return false;
    }
    run->writer = std::make_unique<CWaveFileWriter>();
    if (Failed(run->writer->Open(path, format))) {
        why = SoundCaptureFailure::FileFailed;
        return false;
    }
    capture.run = std::move(run);
    return true;
}

bool RunSoundCapture() {
    Capture& capture = TheCapture();
    std::lock_guard<std::mutex> lock(capture.mutex);
    if (capture.run && !capture.thread.joinable()) {
        capture.thread = std::thread(CaptureThreadProc, capture.run.get());
    }
    return true;
}

bool StopSoundCapture() {
    Capture& capture = TheCapture();
    std::lock_guard<std::mutex> lock(capture.mutex);
    StopLocked(capture);
    return true;
}

bool WaitSoundCaptureFinished(int milliseconds) {
    Capture& capture = TheCapture();
    std::unique_lock<std::mutex> lock(capture.finishedMutex);
    auto finished = [&capture] { return capture.stopping == 0; };
    if (milliseconds < 0) {
        capture.finishedChanged.wait(lock, finished);
        return true;
    }
    return capture.finishedChanged.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                            finished);
}

}  // namespace marlin
