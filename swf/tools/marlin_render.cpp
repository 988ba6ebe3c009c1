// marlin-render: writes frames of a SWF movie as the player draws them, as
// PNG files, so anyone can look at the player's pictures and compare them
// with another player's; with --info it prints the header numbers the file
// browser shows; with --trace it runs the movie's scripts without drawing
// and prints what they trace.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "browse/swf_header_reader.h"
#include "swf/parser.h"
#include "swf/player.h"

namespace {

// The upper limit for each side of the picture, applied both to --size and to the stage size read
// from the movie.
constexpr int kMaxSide = 16384;

const char kUsage[] =
    "usage: marlin-render MOVIE.swf [--frame N|all]... [--size WxH] [-o OUT.png] [-v]\n"
    "       marlin-render MOVIE.swf --info\n"
    "       marlin-render MOVIE.swf --trace [--frames N]\n"
    "\n"
    "Writes frames of MOVIE as PNG pictures. Frame N (counted from 1) is the\n"
    "picture after the movie has run its first N frames with their actions;\n"
    "--frame may be given more than once, \"all\" writes every frame. The\n"
    "default is frame 1 at the stage size. With one frame the picture goes to\n"
    "OUT.png (default: the movie's name with .png); with several, each file\n"
    "gets the frame number: OUT-0001.png, OUT-0002.png, ...\n"
    "-v lists the problems met while reading the movie.\n"
    "--info prints width, height, fps and frames from the file header.\n"
    "--trace prints what the movie's trace actions print, one line per call,\n"
    "letting N frames pass after the first (default 10) or until the movie\n"
    "quits; nothing is drawn.\n";

// Bad arguments exit with status 2; load and write failures return 1 elsewhere.
int Usage(const char* problem) {
    std::fprintf(stderr, "marlin-render: %s\n\n%s", problem, kUsage);
    return 2;
}

// Accepts only a whole decimal number from 1 to 1000000 with nothing after it. "12" sets 12, while
// "0", "12a" and "" return false and leave value unchanged.
bool ParsePositive(const std::string& text, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 1 || v > 1000000) {
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

// Splits at the first 'x' or 'X': "640x480" gives 640 and 480. "640" and "20000x10" both return
// false, though width may already have been set.
bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    return x != std::string::npos && ParsePositive(text.substr(0, x), width) &&
           ParsePositive(text.substr(x + 1), height) && width <= kMaxSide && height <= kMaxSide;
}

// Without numbering, the name is used as given. With numbering, "-NNNN" goes before the extension:
// "out.png" at frame 3 gives "out-0003.png", and "out" also gives "out-0003.png". Frames past 9999
// get more digits.
std::string OutputName(const std::string& base, int frame, bool numbered) {
    if (!numbered) {
        return base;
    }
    std::filesystem::path p(base);
    const std::string ext = p.has_extension() ? p.extension().string() : ".png";
    char number[16];
    std::snprintf(number, sizeof number, "-%04d", frame);
    p.replace_extension();
    return p.string() + number + ext;
}

// The DIB the player fills is bottom-up BGRx; PNG wants rows top-down.
bool WritePng(const std::vector<std::uint8_t>& dib, int width, int height,
              const std::string& path) {
    // RGB24 is a 32-bit pixel with its top byte unused, the same 4 bytes per pixel as the DIB, so
    // rows are copied without converting pixels.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    // cairo requires a flush before writing straight into the surface's memory and mark_dirty
    // afterwards.
    cairo_surface_flush(s);
    unsigned char* out = cairo_image_surface_get_data(s);
    const int outStride = cairo_image_surface_get_stride(s);
    const int inStride = marlin::swf::DibStride(width, 32);
    // Both strides may include padding, so rows are copied one at a time, width * 4 bytes each.
    // Output row y comes from DIB row height-1-y: with height 360, row 0 comes from row 359.
    for (int y = 0; y < height; ++y) {
        std::memcpy(out + static_cast<std::size_t>(y) * outStride,
                    dib.data() + static_cast<std::size_t>(height - 1 - y) * inStride,
                    static_cast<std::size_t>(width) * 4);
    }
    cairo_surface_mark_dirty(s);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

int PrintInfo(const std::string& path) {
    // A missing file exits with status 1; otherwise the header numbers are printed exactly as
    // GetSwfInfo returns them.
    if (!std::filesystem::exists(path)) {
        std::fprintf(stderr, "marlin-render: cannot open %s\n", path.c_str());
        return 1;
    }
    const marlin::SwfHeaderInfo info = marlin::GetSwfInfo(path);
    std::printf("width: %d\nheight: %d\nfps: %d\nframes: %d\n", info.size.width, info.size.height,
                info.fps, info.frames);
    return 0;
}

// Runs the movie without drawing; its trace output goes to stdout. After the
// first frame (shown on load) it lets N more frames pass, as a player left
// running for N frame times would.
int PrintTrace(const std::string& path, int frames) {
    marlin::swf::Player player;
    // Each trace call becomes one line on stdout, in the order the scripts run it.
    player.SetTraceSink([](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    });
    const marlin::swf::LoadResult loaded = player.Load(path);
    if (!loaded.ok()) {
        std::fprintf(stderr, "marlin-render: cannot load %s: %s\n", path.c_str(),
                     loaded.message.c_str());
        return 1;
    }
    // Stops early when a script asks to quit; --frames 3 gives at most three steps after the load.
    for (int f = 0; f < frames && !player.QuitRequested(); ++f) {
        player.StepFrame();
    }
    // Script problems go to stderr but leave the exit status at 0.
    for (const std::string& problem : player.ScriptProblems()) {
        std::fprintf(stderr, "marlin-render: script stopped: %s\n", problem.c_str());
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string movie;
    std::string output;
    std::set<int> frames;
    bool all = false;
    bool info = false;
    bool trace = false;
    int traceFrames = 10;
    bool verbose = false;
    int width = 0;
    int height = 0;
    // An option that needs a value but comes last is reported as an unexpected argument by the
    // final else.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Help takes effect at once, even after other arguments, printing to stdout with status 0.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--info") {
            info = true;
        } else if (arg == "--trace") {
            trace = true;
        } else if (arg == "--frames" && hasValue) {
            if (!ParsePositive(argv[++i], traceFrames)) {
                return Usage("bad frame count");
            }
        } else if (arg == "-v") {
            verbose = true;
        } else if (arg == "--frame" && hasValue) {
            const std::string value = argv[++i];
            int n = 0;
            if (value == "all") {
                all = true;
            } else if (ParsePositive(value, n)) {
                frames.insert(n);
            } else {
                return Usage(("bad frame number: " + value).c_str());
            }
        } else if (arg == "--size" && hasValue) {
            if (!ParseSize(argv[++i], width, height)) {
                return Usage("bad size; expected WxH, e.g. 640x480");
            }
        } else if (arg == "-o" && hasValue) {
            output = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && movie.empty()) {
            movie = arg;
        } else {
            return Usage(("unexpected argument: " + arg).c_str());
        }
    }
    if (movie.empty()) {
        return Usage("no movie given");
    }
    // --info is checked before --trace, and both ignore --frame, --size and -o.
    if (info) {
        return PrintInfo(movie);
    }
    if (trace) {
        return PrintTrace(movie, traceFrames);
    }

    marlin::swf::Player player;
    const marlin::swf::LoadResult loaded = player.Load(movie);
    if (!loaded.ok()) {
        std::fprintf(stderr, "marlin-render: cannot load %s: %s (tag %d, offset %llu)\n",
                     movie.c_str(), loaded.message.c_str(), loaded.tagCode,
                     static_cast<unsigned long long>(loaded.offset));
        return 1;
    }
    if (verbose) {
        // The movie is parsed a second time only to list its issues; the player has already loaded
        // it.
        const marlin::swf::ParseOutcome parsed = marlin::swf::ParseMovieFile(movie);
        for (const auto& issue : parsed.movie->issues) {
            std::fprintf(stderr, "issue: tag %d at offset %llu: %s\n", issue.tagCode,
                         static_cast<unsigned long long>(issue.offset), issue.message.c_str());
        }
    }
    if (all) {
        // A movie whose frame count is 0 still gets frame 1.
        for (int f = 1; f <= std::max(player.FrameCount(), 1); ++f) {
            frames.insert(f);
        }
    }
    if (frames.empty()) {
        frames.insert(1);
    }
    if (width == 0) {
        // Without --size the stage size is used, clamped to 1..16384 so a zero or oversized header
        // value cannot set the picture size.
        width = std::clamp(player.StageWidth(), 1, kMaxSide);
        height = std::clamp(player.StageHeight(), 1, kMaxSide);
    }
    if (output.empty()) {
        // stem drops the directory and the extension, so "movies/intro.swf" writes "intro.png" in
        // the working directory.
        output = std::filesystem::path(movie).stem().string() + ".png";
    }

    // One buffer, sized from the 32-bit DIB stride, is reused for every frame.
    std::vector<std::uint8_t> dib(static_cast<std::size_t>(marlin::swf::DibStride(width, 32)) *
                                  height);
    // The set is sorted, so the player only steps forward: "--frame 5 --frame 2" draws frame 2
    // after one step, then frame 5 after three more.
    int shown = 1;  // the loaded movie shows its first frame
    for (int frame : frames) {
        while (shown < frame) {
            player.StepFrame();
            ++shown;
        }
        // Names are numbered only when more than one frame is requested, so "all" on a one-frame
        // movie writes a single unnumbered file.
        const std::string path = OutputName(output, frame, frames.size() > 1);
        // A failure ends the run with status 1; files already written stay in place.
        if (!player.DrawInto(dib.data(), width, height, 32) ||
            !WritePng(dib, width, height, path)) {
            std::fprintf(stderr, "marlin-render: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
