// bench_convert: marlin-convert on a generated 60-second, 640 x 480, 25 fps
// cartoon with the default profile, against the encoder alone encoding the
// same frames and silence from raw files with the same parameters (the
// lower bound of any pipeline around this encoder), measured in one run.
//
//   bench/run convert [SECONDS] [RUNS]      defaults: 60 seconds, 3 runs
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell_paths.h"
#include "bench/convert/scene_movie.h"
#include "convert/encoder_names.h"
#include "convert/encoder_program.h"
#include "convert/headless/encoder_feed.h"
#include "convert/headless/profile_choice.h"
#include "convert/headless/render_plan.h"
#include "convert/output_profile.h"
#include "swf/player.h"

// Passed to posix_spawn, so each child gets this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace marlin;

// Frame rate of the generated movie, the raw feed and its silence; 60 seconds at 25 fps make 1500
// frames.
constexpr double kFps = 25;

// CPU seconds of every child collected so far (their own children included).
double ChildrenCpuSeconds() {
    // RUSAGE_CHILDREN counts only children already waited for, so reading it before the spawn and
    // after waitpid gives that one child's user plus system seconds.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Timing {
    double wall = -1;  // negative: the run failed
    double cpu = 0;
};

// Runs a program to its end with its output thrown away.
Timing TimedRun(std::vector<std::string> args) {
    // args is taken by value so that data() yields the writable char* that posix_spawn's argv
    // needs, valid until the call returns.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and error of the child go to /dev/null so that its messages do not mix with
    // the figures printed here.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const double cpuBefore = ChildrenCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    // posix_spawn does not search PATH, so args[0] must be the program's path.
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // A spawn or wait failure, a death by signal or a nonzero exit status all give the default
    // Timing.
    if (error != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return {};
    }
    // Wall time runs from just before the spawn to the end of the wait, so it includes starting
    // the program.
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            ChildrenCpuSeconds() - cpuBefore};
}

// Takes the upper middle for an even count: {3, 1, 4, 2} sorts to {1, 2, 3, 4} and gives 3. The
// vector must not be empty; runs is at least 1, so each one passed here holds a value.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number and max raises it to 1, so "abc" means a
    // one-second movie.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int frames = static_cast<int>(seconds * kFps);

    // The process id in the name keeps simultaneous runs apart.
    const fs::path work =
        fs::temp_directory_path() / ("marlin-bench-convert-" + std::to_string(::getpid()));
    fs::create_directories(work);
    const fs::path movie = work / "cartoon.swf";
    {
        bench::AnimatedScene scene = bench::MakeCartoonScene();
        const std::vector<std::uint8_t> bytes = bench::WriteSceneMovie(scene, frames, kFps);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the player loads it.
        std::ofstream(movie, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Looks for the converter in a marlin folder beside this program's own folder.
    const std::string converter =
        (fs::path(GetModuleFolder()).parent_path() / "marlin" / "marlin-convert").string();
    const std::string encoder = FindEncoderProgram(GetModuleFolder());
    if (encoder.empty() || !fs::exists(converter)) {
        std::fprintf(stderr, "bench_convert: needs %s and ffmpeg\n", converter.c_str());
        return 1;
    }

    // The same frames and silence as raw files, for the encoder alone.
    ConversionParams params =
        WithInstalledCodecNames(ProfileConversionParams(0, work.string()), InstalledEncoders());
    const int width = 320, height = 240;  // the default profile's frame size
    const fs::path rawVideo = work / "frames.raw", rawSound = work / "sound.raw";
    double renderSeconds = 0;
    {
        swf::Player player;
        player.Load(movie.string());
        const auto renderStart = std::chrono::steady_clock::now();
        // Each frame is written whole, stride times height bytes, in the layout DrawTopDown fills.
        const int stride = swf::Player::DrawStride(width);
        std::vector<std::uint8_t> picture(static_cast<std::size_t>(stride) * height);
        std::ofstream out(rawVideo, std::ios::binary);
        for (int k = 0; k < frames; ++k) {
            // The first frame is drawn as loaded and each later one is stepped first, so exactly
            // frames pictures are written.
            if (k > 0) {
                player.StepFrame();
            }
            player.DrawTopDown(picture.data(), width, height, stride);
            out.write(reinterpret_cast<const char*>(picture.data()),
                      static_cast<std::streamsize>(picture.size()));
        }
        // Covers stepping, drawing and writing the raw frames, not loading the movie.
        renderSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - renderStart).count();
        // Four zero bytes for each sound frame that SoundFramesBefore counts for this many video
        // frames.
        std::vector<char> silence(static_cast<std::size_t>(SoundFramesBefore(frames, kFps)) * 4);
        std::ofstream(rawSound, std::ios::binary)
            .write(silence.data(), static_cast<std::streamsize>(silence.size()));
    }

    std::vector<double> convertTimes, encoderTimes, convertCpu, encoderCpu;
    for (int run = 0; run < runs; ++run) {
        const fs::path out = work / ("run" + std::to_string(run));
        const Timing convert =
            TimedRun({converter, "--quiet", "--out", out.string(), movie.string()});
        std::vector<std::string> alone =
            EncoderFeedArguments(params, width, height, kFps, (out / "alone.mp4").string());
        // The arguments are built for the converter's piping; swapping in the found encoder and
        // putting the raw files in place of pipe:3 and pipe:4 makes the encoder read the same
        // frames and silence from disk.
        alone[0] = encoder;
        std::replace(alone.begin(), alone.end(), std::string("pipe:3"), rawVideo.string());
        std::replace(alone.begin(), alone.end(), std::string("pipe:4"), rawSound.string());
        const Timing encoderAlone = TimedRun(alone);
        // A single failed run ends the benchmark with no figures.
        if (convert.wall < 0 || encoderAlone.wall < 0) {
            std::fprintf(stderr, "bench_convert: a run failed\n");
            fs::remove_all(work);
            return 1;
        }
        convertTimes.push_back(convert.wall);
        encoderTimes.push_back(encoderAlone.wall);
        convertCpu.push_back(convert.cpu);
        encoderCpu.push_back(encoderAlone.cpu);
    }
    fs::remove_all(work);

    // convert_speed is movie seconds over the converter's median wall time: 60 seconds converted
    // in 12 give 5.0 x real time.
    const double convert = Median(convertTimes), alone = Median(encoderTimes);
    std::printf("movie_seconds: %d s\n", seconds);
    std::printf("frames: %d frames\n", frames);
    std::printf("convert_wall: %.3f s\n", convert);
    std::printf("convert_speed: %.1f x real time\n", seconds / convert);
    std::printf("encoder_alone_wall: %.3f s\n", alone);
    std::printf("convert_cpu: %.3f s\n", Median(convertCpu));
    std::printf("encoder_alone_cpu: %.3f s\n", Median(encoderCpu));
    std::printf("render_alone_wall: %.3f s\n", renderSeconds);
    // Above 1 by what the converter adds to the encoder's own work: 13.2 s against 12 s gives
    // 1.10.
    std::printf("convert_to_encoder_alone: %.2f ratio\n", convert / alone);
    return 0;
}
