// The sound server interface over the PulseAudio client library (which also
// serves PipeWire's pulse server). Each connection runs its own main loop on
// the thread that uses it; only Interrupt crosses threads (through the main
// loop's wakeup, which is thread-safe).
#include <poll.h>
#include <pulse/pulseaudio.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>

#include "record/sound_server.h"

namespace marlin {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kConnectWait = std::chrono::milliseconds(2000);
constexpr auto kOperationWait = std::chrono::milliseconds(2000);
// How long a stopped recorder waits for sound the server still owes.
constexpr auto kCatchUpWait = std::chrono::milliseconds(2500);

class Connection {
  public:
    Connection() : loop_(pa_mainloop_new()) {}
    ~Connection() {
        if (context_ != nullptr) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_ != nullptr) {
            pa_mainloop_free(loop_);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Connect() {
        if (loop_ == nullptr) {
            return false;
        }
        context_ = pa_context_new(pa_mainloop_get_api(loop_), "Marlin");
        if (context_ == nullptr ||
            pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            return false;
        }
        return RunUntil(
                   [this] {
                       const pa_context_state_t s = pa_context_get_state(context_);
                       return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
                   },
                   kConnectWait) &&
               pa_context_get_state(context_) == PA_CONTEXT_READY;
    }

    // Runs the loop until `done` holds, the wait ends or the context fails.
    bool RunUntil(const std::function<bool()>& done, Clock::duration wait) {
        const Clock::time_point end = Clock::now() + wait;
        while (!done()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now());
            if (left.count() <= 0 || !Iterate(static_cast<int>(left.count()))) {
                return false;
            }
        }
        return true;
    }

    // One pass of the loop, waiting at most timeoutUs (-1: no limit).
    bool Iterate(int timeoutUs) {
        if (pa_mainloop_prepare(loop_, timeoutUs) < 0 || pa_mainloop_poll(loop_) < 0 ||
            pa_mainloop_dispatch(loop_) < 0) {
            return false;
        }
        return context_ == nullptr || PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
    }

    // Waits for an operation to finish; false when it never started or timed out.
    bool Wait(pa_operation* op) {
        if (op == nullptr) {
            return false;
        }
        const bool ok = RunUntil(
            [op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; }, kOperationWait);
        pa_operation_unref(op);
        return ok;
    }

    pa_mainloop* loop() const { return loop_; }
    pa_context* context() const { return context_; }

  private:
    pa_mainloop* loop_;
    pa_context* context_ = nullptr;
};

// The server's description of a 16-bit PCM format; false for any other.
bool SampleSpecFor(const WaveFormat& format, pa_sample_spec& spec) {
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = format.samplesPerSec;
    spec.channels = static_cast<std::uint8_t>(format.channels);
    return format.formatTag == kWaveFormatPcm && format.bitsPerSample == 16 &&
           pa_sample_spec_valid(&spec);
}

class PulseRecorder : public SoundRecorder {
  public:
    explicit PulseRecorder(std::unique_ptr<Connection> connection)
        : connection_(std::move(connection)) {}
    ~PulseRecorder() override {
        if (stream_ != nullptr) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
    }

    bool Open(const std::string& source, const WaveFormat& format) {
        pa_sample_spec spec{};
        if (!SampleSpecFor(format, spec)) {
            return false;
        }
        bytesPerSecond_ = format.avgBytesPerSec;
        frameBytes_ = std::max<std::uint32_t>(format.blockAlign, 1);
        stream_ = pa_stream_new(connection_->context(), "Marlin recording", &spec, nullptr);
        if (stream_ == nullptr) {
            return false;
        }
        // Fragments of 25 ms keep the reader responsive.
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = format.avgBytesPerSec / 40;
        const auto flags = static_cast<pa_stream_flags_t>(
            PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
        if (pa_stream_connect_record(stream_, source.c_str(), &attr, flags) < 0) {
            return false;
        }
        return connection_->RunUntil(
                   [this] {
                       const pa_stream_state_t s = pa_stream_get_state(stream_);
                       return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
                   },
                   kConnectWait) &&
               pa_stream_get_state(stream_) == PA_STREAM_READY;
    }

    bool Start() override {
        // Drop whatever arrived while corked, then let sound flow.
        const bool ok = connection_->Wait(pa_stream_flush(stream_, nullptr, nullptr)) &&
                        connection_->Wait(pa_stream_cork(stream_, 0, nullptr, nullptr));
        started_ = Clock::now();
        return ok;
    }

    bool Read(std::vector<std::uint8_t>& out) override {
        for (;;) {
            bool got = false;
            const std::size_t before = out.size();
            while (pa_stream_readable_size(stream_) > 0) {
                const void* data = nullptr;
                std::size_t size = 0;
                if (pa_stream_peek(stream_, &data, &size) < 0) {
                    return false;
                }
                if (size == 0) {
                    break;
                }
                if (data != nullptr) {
                    const auto* bytes = static_cast<const std::uint8_t*>(data);
                    out.insert(out.end(), bytes, bytes + size);
                } else {
                    out.insert(out.end(), size, 0);  // a hole: keep time with silence
                }
                pa_stream_drop(stream_);
                got = true;
            }
            // Sound already here is handed out even after an interrupt, so a
            // stop keeps what was captured up to it.
            if (got) {
                if (!delivered_) {
                    delivered_ = true;
                    PadLateStart(out, before);
                }
                deliveredBytes_ += out.size() - before;
                return true;
            }
            int waitUs = -1;
            if (interrupted_.load()) {
                // After a stop, wait only for sound from before the stop that
                // the server still owes (an idle output delivers late).
                const auto now = Clock::now();
                const auto stoppedAt = Clock::time_point(Clock::duration(stoppedAt_.load()));
                const double owed =
                    std::chrono::duration<double>(stoppedAt - started_).count() * bytesPerSecond_ -
                    static_cast<double>(deliveredBytes_) - bytesPerSecond_ / 20.0;
                if (owed <= 0 || now >= stoppedAt + kCatchUpWait) {
                    return false;
                }
                waitUs = static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(
                                              stoppedAt + kCatchUpWait - now)
                                              .count());
            }
            if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)) || !connection_->Iterate(waitUs)) {
                return false;
            }
        }
    }

    void Interrupt() override {
        stoppedAt_.store(Clock::now().time_since_epoch().count());
        interrupted_.store(true);
        pa_mainloop_wakeup(connection_->loop());
    }

  private:
    // An output that was idle may deliver its first sound late (a null
    // output renders in long periods until a client asks for less). Silence
    // in front of that first sound keeps the file in step with the clock.
    void PadLateStart(std::vector<std::uint8_t>& out, std::size_t at) const {
        const double waited = std::chrono::duration<double>(Clock::now() - started_).count();
        const double missing = waited * bytesPerSecond_ - static_cast<double>(out.size() - at);
        const double limit = 5.0 * bytesPerSecond_;
        if (missing <= 0) {
            return;
        }
        auto bytes = static_cast<std::size_t>(std::min(missing, limit));
        bytes -= bytes % frameBytes_;
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), bytes, 0);
    }

    std::unique_ptr<Connection> connection_;
    pa_stream* stream_ = nullptr;
    std::atomic<bool> interrupted_{false};
    Clock::time_point started_;
    bool delivered_ = false;
    std::uint64_t deliveredBytes_ = 0;
    std::atomic<Clock::rep> stoppedAt_{0};
    std::uint32_t bytesPerSecond_ = 0;
    std::uint32_t frameBytes_ = 1;
};

// Playback through the library's simple interface, which services its
// connection on a thread of its own: written sound reaches the server
// without the caller running a loop between writes.
class PulsePlayer : public SoundPlayer {
  public:
    ~PulsePlayer() override {
        if (stream_ != nullptr) {
            pa_simple_free(stream_);
        }
    }

    bool Open(const std::string& sink, const WaveFormat& format) {
        pa_sample_spec spec{};
        if (!SampleSpecFor(format, spec)) {
            return false;
        }
        // Sound comes in the chunks of the play thread's ticks and starts as
        // soon as the first one is in; the short buffer keeps it near the
        // pictures.
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = format.avgBytesPerSec / 16;
        attr.prebuf = format.avgBytesPerSec / 100;
        attr.minreq = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(-1);
        int error = 0;
        stream_ = pa_simple_new(nullptr, "Marlin", PA_STREAM_PLAYBACK,
                                sink.empty() ? nullptr : sink.c_str(), "Movie sound", &spec,
                                nullptr, &attr, &error);
        return stream_ != nullptr;
    }

    bool Write(const std::uint8_t* data, std::size_t size) override {
        // Written in pieces of 20 ms, so an interrupt is seen between them.
        constexpr std::size_t kPiece = 3528;
        while (size > 0) {
            if (interrupted_.load()) {
                return false;
            }
            const std::size_t n = std::min(size, kPiece);
            int error = 0;
            if (pa_simple_write(stream_, data, n, &error) < 0) {
                return false;
            }
            data += n;
            size -= n;
        }
        return true;
    }

    bool Flush() override { return !interrupted_.load(); }

    std::int64_t LatencyUs() override {
        int error = 0;
        const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
        return latency == static_cast<pa_usec_t>(-1) ? -1 : static_cast<std::int64_t>(latency);
    }

    void Interrupt() override { interrupted_.store(true); }

  private:
    pa_simple* stream_ = nullptr;
    std::atomic<bool> interrupted_{false};
};

class PulseSoundServer : public SoundServer {
  public:
    explicit PulseSoundServer(std::unique_ptr<Connection> connection)
        : connection_(std::move(connection)) {}

    std::string DefaultSink() override {
        std::string name;
        connection_->Wait(pa_context_get_server_info(
            connection_->context(),
            [](pa_context*, const pa_server_info* info, void* user) {
                if (info != nullptr && info->default_sink_name != nullptr) {
                    *static_cast<std::string*>(user) = info->default_sink_name;
                }
            },
            &name));
        return name;
    }

    bool SetDefaultSink(const std::string& name) override {
        bool ok = false;
        return connection_->Wait(pa_context_set_default_sink(connection_->context(), name.c_str(),
                                                             &SuccessCallback, &ok)) &&
               ok;
    }

    bool HasSink(const std::string& name) override {
        bool found = false;
        connection_->Wait(pa_context_get_sink_info_by_name(
            connection_->context(), name.c_str(),
            [](pa_context*, const pa_sink_info* info, int eol, void* user) {
                if (eol == 0 && info != nullptr) {
                    *static_cast<bool*>(user) = true;
                }
            },
            &found));
        return found;
    }

    bool HasSource(const std::string& name) override {
        bool found = false;
        connection_->Wait(pa_context_get_source_info_by_name(
            connection_->context(), name.c_str(),
            [](pa_context*, const pa_source_info* info, int eol, void* user) {
                if (eol == 0 && info != nullptr) {
                    *static_cast<bool*>(user) = true;
                }
            },
            &found));
        return found;
    }

    int LoadNullSink(const std::string& name) override {
        std::uint32_t index = PA_INVALID_INDEX;
        const std::string arguments =
            "sink_name=" + name + " sink_properties=device.description=" + name;
        connection_->Wait(pa_context_load_module(
            connection_->context(), "module-null-sink", arguments.c_str(),
            [](pa_context*, std::uint32_t idx, void* user) {
                *static_cast<std::uint32_t*>(user) = idx;
            },
            &index));
        return index == PA_INVALID_INDEX ? -1 : static_cast<int>(index);
    }

    bool UnloadModule(int module) override {
        bool ok = false;
        return module >= 0 &&
               connection_->Wait(pa_context_unload_module(connection_->context(),
                                                          static_cast<std::uint32_t>(module),
                                                          &SuccessCallback, &ok)) &&
               ok;
    }

    std::unique_ptr<SoundRecorder> OpenRecorder(const std::string& source,
                                                const WaveFormat& format) override {
        // A connection of its own, because the recorder runs on another thread.
        auto connection = std::make_unique<Connection>();
        if (!connection->Connect()) {
            return nullptr;
        }
        auto recorder = std::make_unique<PulseRecorder>(std::move(connection));
        if (!recorder->Open(source, format)) {
            return nullptr;
        }
        return recorder;
    }

    std::unique_ptr<SoundPlayer> OpenPlayer(const std::string& sink,
                                            const WaveFormat& format) override {
        auto player = std::make_unique<PulsePlayer>();
        if (!player->Open(sink, format)) {
            return nullptr;
        }
        return player;
    }

  private:
    static void SuccessCallback(pa_context*, int success, void* user) {
        *static_cast<bool*>(user) = success != 0;
    }

    std::unique_ptr<Connection> connection_;
};

}  // namespace

std::unique_ptr<SoundServer> ConnectSoundServer() {
    auto connection = std::make_unique<Connection>();
    if (!connection->Connect()) {
        return nullptr;
    }
    return std::make_unique<PulseSoundServer>(std::move(connection));
}

}  // namespace marlin
