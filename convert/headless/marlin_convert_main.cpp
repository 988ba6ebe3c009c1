// marlin-convert: converts SWF movies to video files without a window. Each
// movie is rendered frame by frame, as fast as the machine allows, and fed
// to the encoder through pipes with the output profiles, encoder names and
// output naming of the window.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/own_version.h"
#include "app/shell_paths.h"
#include "convert/encoder_program.h"
#include "convert/headless/command_line_options.h"
#include "convert/headless/encoder_feed.h"
#include "convert/headless/frame_producer.h"
#include "convert/headless/movie_conversion.h"
#include "convert/headless/profile_choice.h"
#include "convert/headless/progress_display.h"
#include "convert/output_folder.h"
#include "convert/output_profile.h"

namespace {

using namespace marlin;

// A command-line error stops before any work starts. Interruption outranks failure at the end of
// main, so a cancelled run exits with 130 even when some movies failed.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;

// Prints each profile's number, short name and caption, then its eight encoder parameters on two
// indented lines.
void ListProfiles() {
    for (int i = 0; i < kOutputProfileCount; ++i) {
        const OutputProfile& p = GetOutputProfile(i);
        std::printf(
            "%d  %-9s %s\n   videoCodec=%s frameSize=%s videoBitRate=%s frameRate=%s\n"
            "   audioCodec=%s channels=%s audioBitRate=%s sampleRate=%s\n",
            i, ProfileShortName(i), p.caption.c_str(), p.videoCodec.c_str(), p.frameSize.c_str(),
            p.videoBitRate.c_str(), p.frameRate.c_str(), p.audioCodec.c_str(), p.channels.c_str(),
            p.audioBitRate.c_str(), p.sampleRate.c_str());
    }
}

void PrintVersion() {
    int major = 0, minor = 0, build = 0;
    // Zero means the three numbers were filled; otherwise only the program name is printed.
    if (GetOwnVersion(major, minor, build) == 0) {
        std::printf("marlin-convert %d.%d.%d\n", major, minor, build);
    } else {
        std::printf("marlin-convert\n");
    }
}

// The folder the window proposes, or the one given, cleaned as the window
// cleans a typed folder; a relative folder is taken from where we stand.
std::string OutputFolder(const std::string& given) {
    const char* home = std::getenv("HOME");
    // With HOME unset, homeDir is empty and the null pointer is passed on to the documents lookup
    // as is.
    const std::string homeDir = home != nullptr ? home : "";
    const std::string proposed = DefaultOutputFolder(
        QuillbyDocumentsFolder(UserDocumentsFolder(std::getenv("XDG_CONFIG_HOME"), home)));
    std::string folder = given;
    // Only a non-empty folder that does not start with '/' is joined to the current directory:
    // "out" run from /tmp becomes /tmp/out.
    if (!folder.empty() && folder[0] != '/') {
        std::error_code ec;
        folder = (std::filesystem::current_path(ec) / folder).string();
    }
    // An empty given folder reaches CleanOutputFolder unchanged, together with the proposed folder
    // and the home directory.
    return CleanOutputFolder(folder, kNativePathStyle, proposed, homeDir);
}

int DefaultJobs() {
    // Half the reported cores, at least one: 8 cores give 4 jobs, and 0 or 1 reported cores give
    // 1.
    const unsigned cores = std::thread::hardware_concurrency();
    // Each encoder uses more than one core of its own.
    return std::max(1, static_cast<int>(cores / 2));
}

// Running encoders by worker, so that Ctrl-C can stop them at once.
class EncoderRegistry {
  public:
    // One slot per worker, each null until that worker's conversion registers its feed.
    explicit EncoderRegistry(std::size_t workers) : feeds_(workers, nullptr) {}
    // Called through the watch callback: with the feed once the encoder has started, and with null
    // before the feed is destroyed.
    void Set(std::size_t worker, EncoderFeed* feed) {
        std::lock_guard lock(mutex_);
        feeds_[worker] = feed;
    }
    void KillAll() {
        // Holding the lock keeps a worker from clearing its slot while Kill is being called on
        // that feed.
        std::lock_guard lock(mutex_);
        for (EncoderFeed* feed : feeds_) {
            if (feed != nullptr) {
                feed->Kill();
            }
        }
    }

  private:
    std::mutex mutex_;
    std::vector<EncoderFeed*> feeds_;
};

}  // namespace

int main(int argc, char** argv) {
    // The program name is left out of the parsed arguments. Every action but Convert returns here.
    const HeadlessCommand command =
        ParseHeadlessCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (command.action) {
        case HeadlessCommand::Action::Help:
            std::fputs(kHeadlessUsage, stdout);
            return 0;
        case HeadlessCommand::Action::Version:
            PrintVersion();
            return 0;
        case HeadlessCommand::Action::ListProfiles:
            ListProfiles();
            return 0;
        case HeadlessCommand::Action::Error:
            std::fprintf(stderr, "marlin-convert: %s\n\n%s", command.error.c_str(), kHeadlessUsage);
            return kExitUsage;
        case HeadlessCommand::Action::Convert:
            break;
    }
    const HeadlessOptions& options = command.options;

    // Ctrl-C and termination are taken by one thread of ours (every other
    // thread blocks them); an encoder that stopped reading must not kill us.
    sigset_t stopSignals;
    // The signals are blocked before any thread is made, so every later thread inherits the mask
    // and the signals wait for sigwait.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With SIGPIPE ignored, a write to an encoder that has gone returns an error instead of ending
    // the process.
    signal(SIGPIPE, SIG_IGN);

    ConversionParams params =
        ProfileConversionParams(options.profile, OutputFolder(options.outputFolder));
    // Overrides are applied in the order given, so a later value for the same name wins. An
    // unknown name or an empty value is dropped without a message.
    for (const auto& [name, value] : options.overrides) {
        SetEncoderParameter(params, name, value);
    }
    // An empty path means no encoder was found. Each movie then fails with that reason rather than
    // the run ending at once.
    const std::string encoder = FindEncoderProgram(GetModuleFolder());

    const std::size_t count = options.files.size();
    // Jobs never exceed the file count: 3 files with 8 jobs asked start 3 workers.
    const int jobs =
        std::min<int>(options.jobs > 0 ? options.jobs : DefaultJobs(), static_cast<int>(count));
    std::vector<std::string> names;
    for (const std::string& file : options.files) {
        names.push_back(std::filesystem::path(file).filename().string());
    }
    // Quiet wins. Otherwise a terminal gets bars that are redrawn, and a file or pipe gets plain
    // lines.
    const ProgressDisplay::Mode mode = options.quiet             ? ProgressDisplay::Mode::Quiet
                                       : ::isatty(STDERR_FILENO) ? ProgressDisplay::Mode::Terminal
                                                                 : ProgressDisplay::Mode::Lines;
    ProgressDisplay display(stderr, mode, names);

    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    EncoderRegistry encoders(static_cast<std::size_t>(jobs));
    std::thread signalWatch([&] {
        int signalNumber = 0;
        // The wake-up SIGHUP sent after the workers end returns. Any other stop signal cancels and
        // kills the running encoders, then keeps waiting, so a second Ctrl-C kills again.
        while (sigwait(&stopSignals, &signalNumber) == 0) {
            if (signalNumber == SIGHUP && finished.load()) {
                return;  // our own wake-up at the end
            }
            cancel = true;
            encoders.KillAll();
            // A stop arriving after the workers ended returns here. The later wake-up SIGHUP then
            // stays pending, since it is blocked.
            if (finished.load()) {
                return;
            }
        }
    });

    // One result per file, indexed as options.files. A file never taken keeps ok false and an
    // empty reason.
    std::vector<MovieConversionResult> results(count);
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < jobs; ++w) {
        workers.emplace_back([&, w] {
            const auto worker = static_cast<std::size_t>(w);
            // The shared counter hands each index to exactly one worker. Cancel is checked before
            // taking one, so no new movie starts after a stop.
            for (std::size_t i; !cancel.load() && (i = next++) < count;) {
                if (encoder.empty()) {
                    results[i].reason =
                        "the encoder ffmpeg was not found next to the program "
                        "or on PATH";
                    continue;
                }
                MovieConversionRequest request{options.files[i], options, params, encoder,
                                               DrawingThreads(jobs)};
                results[i] = ConvertMovie(
                    request,
                    [&display, i](std::int64_t done, std::int64_t total) {
                        display.Update(i, done, total);
                    },
                    cancel, [&encoders, worker](EncoderFeed* feed) { encoders.Set(worker, feed); });
                display.Ended(i);
            }
        });
    }
    for (std::thread& t : workers) {
        t.join();
    }
    // finished is set before the wake-up is sent, so the signal thread already sees it true when
    // SIGHUP arrives.
    finished = true;
    pthread_kill(signalWatch.native_handle(), SIGHUP);
    signalWatch.join();

    bool allConverted = true;
    for (std::size_t i = 0; i < count; ++i) {
        const MovieConversionResult& r = results[i];
        if (r.ok) {
            if (!options.quiet) {
                std::printf("%s: %s\n", options.files[i].c_str(), r.outputPath.c_str());
            }
            continue;
        }
        allConverted = false;
        // An empty reason marks a file no worker took before cancel.
        const std::string reason =
            r.reason.empty() ? "not converted (stopped before its turn)" : r.reason;
        std::fprintf(stderr, "marlin-convert: %s: %s\n", options.files[i].c_str(), reason.c_str());
    }
    std::fflush(stdout);
    if (cancel.load()) {
        return kExitInterrupted;
    }
    return allConverted ? 0 : kExitFailed;
}
