// Start-up time of the window program: each run starts `marlin` as a new
// user would (own home, settings and temporary folders), reads the moments
// it notes on the monotonic clock (MARLIN_START_TRACE) and ends it. The
// first run warms the caches and is not counted. Figures are medians:
//   window_painted: the first paint of the main window
//   logo_playing: the first paint that shows a frame of the logo movie;
//     this includes the fixed start-up timer after which the window starts
//     the logo (logo_timer)
// Needs a display (run under xvfb-run -a on a machine without one).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/spawn_with_env.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double NowMs() {
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

std::map<std::string, double> ReadTrace(const fs::path& file) {
    std::map<std::string, double> events;
    std::ifstream in(file);
    std::string name;
    double ms = 0;
    while (in >> name >> ms) {
        events[name] = ms;
    }
    return events;
}

struct Run {
    double windowPainted = 0;
    double logoPlaying = 0;
};

std::optional<Run> StartOnce(const fs::path& program, const fs::path& scratch) {
    fs::remove_all(scratch);
    for (const char* sub : {"home", "config", "tmp", "run"}) {
        fs::create_directories(scratch / sub);
    }
    fs::permissions(scratch / "run", fs::perms::owner_all);
    const fs::path trace = scratch / "trace.txt";
    const double started = NowMs();
    const pid_t pid = marlin::test::SpawnWithEnvironment(
        program.string(),
        {{"HOME", (scratch / "home").string()},
         {"XDG_CONFIG_HOME", (scratch / "config").string()},
         {"TMPDIR", (scratch / "tmp").string()},
         {"XDG_RUNTIME_DIR", (scratch / "run").string()},
         {"MARLIN_MESSAGE_LOG", (scratch / "messages.log").string()},
         {"MARLIN_START_TRACE", trace.string()},
         {"NO_AT_BRIDGE", "1"}},
        (scratch / "program.log").string());
    if (pid < 0) {
        return std::nullopt;
    }
    std::map<std::string, double> events;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        events = ReadTrace(trace);
        if (events.count("logo-painted") != 0) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGTERM);  // ends like a closed window
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (events.count("window-painted") == 0 || events.count("logo-painted") == 0) {
        std::fprintf(stderr, "the program did not paint its logo (see %s)\n",
                     (scratch / "messages.log").c_str());
        return std::nullopt;
    }
    return Run{events["window-painted"] - started, events["logo-painted"] - started};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "no display: run under xvfb-run -a\n");
        return 2;
    }
    const fs::path scratch =
        fs::temp_directory_path() / ("marlin-startup-bench-" + std::to_string(::getpid()));
    std::vector<double> painted;
    std::vector<double> logo;
    for (int i = 0; i <= runs; ++i) {
        const std::optional<Run> run = StartOnce(MARLIN_PROGRAM, scratch);
        if (!run) {
            fs::remove_all(scratch);
            return 1;
        }
        if (i > 0) {  // the first run only warms the caches
            painted.push_back(run->windowPainted);
            logo.push_back(run->logoPlaying);
        }
    }
    fs::remove_all(scratch);
    std::printf("runs: %d count\n", runs);
    std::printf("window_painted: %.0f ms\n", Median(painted));
    std::printf("logo_playing: %.0f ms\n", Median(logo));
    std::printf("logo_timer: 1000 ms\n");
    return 0;
}
