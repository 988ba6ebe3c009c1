/*
 * Runs one movie's conversion from start to end. It checks the path, loads the movie once to learn
 * its rate, length and stage size, plans the output and reserves the output file. It then starts
 * the encoder with a sound source built on that first player, and feeds it the pictures a
 * FrameProducer draws, in order. Cancellation, a refused frame write or a stopped producer ends
 * the frame loop. Finish then collects the encoder's exit, and FinishOutput decides the outcome
 * from that exit and from whether the feeding was cut short. Each failure returns as one line,
 * taken from the load status or from the encoder's messages.
 */
#include "convert/headless/movie_conversion.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/shell_paths.h"
#include "convert/conversion_run.h"
#include "convert/encoder_command.h"
#include "convert/encoder_names.h"
#include "convert/headless/encoder_feed.h"
#include "convert/headless/frame_producer.h"
#include "convert/headless/render_plan.h"
#include "convert/headless/sound_feed.h"
#include "swf/player.h"

namespace marlin {
namespace {

MovieConversionResult Failure(std::string reason) {
    MovieConversionResult r;
    r.reason = std::move(reason);
    return r;
}

// Three statuses get wording of their own. Any other status reads as damaged, with the loader's
// message in parentheses when it has one.
std::string LoadFailure(const swf::LoadResult& load) {
    switch (load.status) {
        case swf::LoadStatus::FileNotFound:
            return "file not found";
        case swf::LoadStatus::NotSwf:
            return "not a SWF file";
        case swf::LoadStatus::ReadError:
            return "the file cannot be read";
        default:
            return "damaged SWF file" + (load.message.empty() ? "" : " (" + load.message + ")");
    }
}

// The last non-empty line of the encoder's messages.
std::string LastLine(const std::string& text) {
    // Trailing line breaks and spaces are skipped first. For "frame=10\nError x\n\n", end lands on
    // the final 'x' and the line break before "Error" sets start, so "Error x" is returned. Text
    // of only whitespace gives an empty string.
    std::size_t end = text.find_last_not_of("\r\n ");
    if (end == std::string::npos) {
        return {};
    }
    const std::size_t before = text.find_last_of("\r\n", end);
    const std::size_t start = before == std::string::npos ? 0 : before + 1;
    return text.substr(start, end + 1 - start);
}

std::string EncoderFailure(const ChildExit& exit, const std::string& messages) {
    // The full disk is recognised from the messages before the exit kind is looked at, so it is
    // reported however the encoder ended.
    if (messages.find("No space left on device") != std::string::npos) {
        return "disk full: no space left for the output";
    }
    std::string line = LastLine(messages);
    switch (exit.kind) {
        case ChildExit::Kind::CouldNotStart:
            return "the encoder could not be started";
        case ChildExit::Kind::Crashed:
            return "the encoder crashed (signal " + std::to_string(exit.code) + ")";
        case ChildExit::Kind::KilledByUs:
            return "the encoder was stopped";
        default:
            return "the encoder failed" + (line.empty() ? std::string() : ": " + line);
    }
}

}  // namespace

// stem drops the folder and only the last extension: "a/b.c.swf" gives "b.c".
std::string MovieBaseName(const std::string& moviePath) {
    return std::filesystem::path(moviePath).stem().string();
}

std::string ReserveOutputName(const std::string& folder, const std::string& name,
                              const std::string& extension) {
    // ChooseOutputName keeps offering candidates while the callback returns true. O_EXCL makes
    // creation fail on an existing name, so only one caller can create a given file. The file is
    // closed at once and left empty for the encoder. If no candidate could be created, reserved
    // stays false and the result is empty.
    CreateFolderPath(folder);
    bool reserved = false;
    std::string path = ChooseOutputName(
        folder, name, extension, kNativePathSeparator, [&reserved](const std::string& candidate) {
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) {
                return true;  // exists, or cannot be made: try the next name
            }
            ::close(fd);
            reserved = true;
            return false;
        });
    return reserved ? path : std::string();
}

MovieConversionResult ConvertMovie(const MovieConversionRequest& request,
                                   const ConversionProgress& progress,
                                   const std::atomic<bool>& cancel, const EncoderWatch& watch) {
    std::error_code ec;
    // With ec passed, these checks do not throw. A filesystem error reads as "not there" or "not a
    // folder".
    if (!std::filesystem::exists(request.moviePath, ec)) {
        return Failure("file not found");
    }
    if (std::filesystem::is_directory(request.moviePath, ec)) {
        return Failure("a folder, not a SWF file");
    }
    // Every player of this conversion starts its scripts' clock at the same
    // instant, the real time now, so they agree on every date they show.
    const double clockOrigin =
        static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count());
    // This player is handed to SoundFeed below, so after loading it serves the sound thread only.
    swf::Player player;
    player.SetClockOrigin(clockOrigin);
    const swf::LoadResult load = player.Load(request.moviePath);
    if (!load.ok()) {
        return Failure(LoadFailure(load));
    }
    MovieFacts facts{player.FrameRate(), player.FrameCount(), player.StageWidth(),
                     player.StageHeight()};
    const RenderPlan plan = PlanRendering(facts, request.options, request.params);
    if (!plan.ok()) {
        return Failure(plan.error);
    }

    const std::string outputPath = ReserveOutputName(
        request.params.outputFolder, MovieBaseName(request.moviePath), request.params.extension);
    if (outputPath.empty()) {
        return Failure("no output file can be made in " + request.params.outputFolder);
    }
    const ConversionParams installed = WithInstalledCodecNames(request.params, InstalledEncoders());
    // The sound has a player of its own (the one loaded above), stepped on the
    // feed's sound thread through every output frame.
    SoundFeed sound(player, plan.fps, facts.frameRate);
    std::int64_t soundFrame = 0;
    // One block is made per call. soundFrame 0 to frames-1 use Next, frames uses Finish, and the
    // call after that returns false. With 3 frames: Next(0), Next(1), Next(2), Finish(3), then
    // false.
    auto nextSound = [&sound, &soundFrame, &plan](std::vector<std::int16_t>& block) {
        if (soundFrame > plan.frames) {
            return false;
        }
        block = soundFrame < plan.frames ? sound.Next(soundFrame) : sound.Finish(plan.frames);
        ++soundFrame;
        return true;
    };
    EncoderFeed feed;
    const int started = feed.Start(
        request.encoderPath,
        EncoderFeedArguments(installed, plan.width, plan.height, plan.fps, outputPath), nextSound);
    if (started != 0) {
        // The reserved empty file is removed, so a failed start leaves no output behind.
        std::filesystem::remove(outputPath, ec);
        return Failure("the encoder could not be started");
    }
    if (watch) {
        // The feed is registered only after it started, so a kill from another thread always
        // reaches a running encoder.
        watch(&feed);
    }

    FrameProducer frames(plan, facts.frameRate, request.drawingThreads);
    bool fed = frames.Start(request.moviePath, clockOrigin);
    // If the producer's Start failed, fed is already false and no frame is written. The encoder
    // still gets its inputs ended by Finish.
    for (std::int64_t k = 0; k < plan.frames && fed && !cancel.load(); ++k) {
        const std::vector<std::uint8_t>* picture = frames.WaitFrame(k);
        if (picture == nullptr) {
            break;
        }
        fed = feed.WriteFrame(picture->data(), picture->size());
        // Release comes after the write because picture points into the slot's buffer, which the
        // next frame for that slot reuses.
        frames.Release(k);
        if (fed && progress) {
            progress(k + 1, plan.frames);
        }
    }
    // The drawing threads are stopped and joined before waiting on the encoder, so none is left
    // blocked on a slot.
    frames.Stop();
    const bool cancelled = cancel.load();
    if (cancelled) {
        // Killing before Finish keeps Finish from waiting out an encoder that would otherwise run
        // to the end of its inputs.
        feed.Kill();
    }
    const ChildExit exit = feed.Finish();
    if (watch) {
        // The registration is cleared before feed goes out of scope, so a later kill never reaches
        // a destroyed feed.
        watch(nullptr);
    }
    const std::string messages = feed.Messages();
    // The first argument tells FinishOutput that the output may be incomplete: cancelled, or not
    // every frame was accepted.
    const ConversionOutcome outcome = FinishOutput(cancelled || !fed, exit, installed, outputPath);
    MovieConversionResult result;
    result.cancelled = cancelled;
    if (outcome == ConversionOutcome::Succeeded) {
        result.ok = true;
        result.outputPath = outputPath;
    } else {
        result.reason = cancelled ? "cancelled" : EncoderFailure(exit, messages);
    }
    return result;
}

}  // namespace marlin
