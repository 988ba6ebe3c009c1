#include "record/sound_capture.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "record/sound_server.h"
#include "record/wave_file_writer.h"

namespace marlin {
namespace {

// The one capture of the process. The mutex serialises Start/Run/Stop; the
// capture thread uses the recorder and the writer alone while it runs.
struct Capture {
    std::mutex mutex;
    std::unique_ptr<SoundRecorder> recorder;
    std::unique_ptr<CWaveFileWriter> writer;
    std::thread thread;
    std::atomic<bool> stop{false};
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

void CaptureThreadProc(Capture* capture) {
    std::vector<std::uint8_t> pending;
    if (capture->recorder->Start()) {
        while (!capture->stop.load()) {
            if (!capture->recorder->Read(pending)) {
                break;
            }
            WriteWholeBlocks(*capture->writer, pending);
        }
        // Sound from before the stop still counts, also when it arrives late.
        while (capture->recorder->Read(pending)) {
            WriteWholeBlocks(*capture->writer, pending);
        }
    }
    capture->writer.reset();  // finishes the file
}

void ReleaseLocked(Capture& capture) {
    if (capture.thread.joinable()) {
        capture.stop.store(true);
        capture.recorder->Interrupt();
        capture.thread.join();
    }
    capture.writer.reset();
    capture.recorder.reset();
    capture.stop.store(false);
}

}  // namespace

bool StartSoundCapture(const std::string& path, const std::string& source) {
    if (path.empty() || path.size() > kMaxCapturePath) {
        return false;
    }
    Capture& capture = TheCapture();
    std::lock_guard<std::mutex> lock(capture.mutex);
    ReleaseLocked(capture);

    std::unique_ptr<SoundServer> server = ConnectSoundServer();
    if (!server) {
        return false;
    }
    const WaveFormat format = CaptureWaveFormat();
    capture.recorder = server->OpenRecorder(source, format);
    if (!capture.recorder) {
        return false;
    }
    capture.writer = std::make_unique<CWaveFileWriter>();
    if (Failed(capture.writer->Open(path, format))) {
        ReleaseLocked(capture);
        return false;
    }
    return true;
}

bool RunSoundCapture() {
    Capture& capture = TheCapture();
    std::lock_guard<std::mutex> lock(capture.mutex);
    if (capture.recorder && capture.writer && !capture.thread.joinable()) {
        capture.stop.store(false);
        capture.thread = std::thread(CaptureThreadProc, &capture);
    }
    return true;
}

bool StopSoundCapture() {
    Capture& capture = TheCapture();
    std::lock_guard<std::mutex> lock(capture.mutex);
    ReleaseLocked(capture);
    return true;
}

}  // namespace marlin
