// corpus_check: renders every movie of a reference corpus through
// marlin-render and compares the picture with the reference PNG next to it.
// Movies are classed by the tags they use, so the figures say how the
// player does on what it aims to draw (shapes and timeline) apart from what
// it does not run yet (scripts) or draw yet (bitmaps, text, ...). Movies
// that miss the reference but match the original player's screenshot,
// where the corpus keeps one, are counted apart.
//
//   corpus_check --render PATH/marlin-render --corpus DIR [--work DIR]
//                [--tolerance N] [--outliers PERCENT] [--list]
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "swf/parser.h"
#include "tests/support/image_compare.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

enum class MovieClass { ShapesAndTimeline, OtherScriptFree, Scripted };

const char* ClassName(MovieClass c) {
    switch (c) {
        case MovieClass::ShapesAndTimeline:
            return "shapes_and_timeline";
        case MovieClass::OtherScriptFree:
            return "other_script_free";
        default:
            return "scripted";
    }
}

// Tags that only shape, place and time things, or carry no picture at all.
const std::set<int> kShapeAndTimelineTags = {
    0,   // End
    1,   // ShowFrame
    2,   // DefineShape
    4,   // PlaceObject
    5,   // RemoveObject
    9,   // SetBackgroundColor
    22,  // DefineShape2
    24,  // Protect
    26,  // PlaceObject2
    28,  // RemoveObject2
    32,  // DefineShape3
    39,  // DefineSprite
    41,  // ProductInfo
    43,  // FrameLabel
    63,  // DebugID
    64,  // EnableDebugger2
    65,  // ScriptLimits
    69,  // FileAttributes
    70,  // PlaceObject3
    77,  // Metadata
    83,  // DefineShape4
    86,  // DefineSceneAndFrameLabelData
};

// Tags that carry code: frame and init actions, ActionScript 3, buttons.
const std::set<int> kScriptTags = {7, 12, 34, 59, 72, 82};

MovieClass Classify(const std::vector<int>& tags) {
    bool plain = true;
    for (int t : tags) {
        if (kScriptTags.count(t) != 0) {
            return MovieClass::Scripted;
        }
        if (kShapeAndTimelineTags.count(t) == 0) {
            plain = false;
        }
    }
    return plain ? MovieClass::ShapesAndTimeline : MovieClass::OtherScriptFree;
}

int Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Tally {
    int total = 0, matched = 0, failed = 0;  // failed: no picture at all
    int matchedOriginal = 0;                 // of the rest: match the original player's screenshot
};

// Where a reference picture came from another player because it differed
// only slightly from the original player's, the screenshot of the original
// lies next to it as NAME.swf.org.png. A movie that misses the reference
// but matches that screenshot is counted apart.
bool MatchesOriginal(const fs::path& movie, cairo_surface_t* got,
                     const marlin::test::ImageTolerance& tolerance) {
    const fs::path original = movie.string() + ".org.png";
    if (!fs::exists(original)) {
        return false;
    }
    cairo_surface_t* screenshot = cairo_image_surface_create_from_png(original.c_str());
    const bool match = marlin::test::CompareImages(screenshot, got, tolerance).match;
    cairo_surface_destroy(screenshot);
    return match;
}

}  // namespace

int main(int argc, char** argv) {
    std::string render, corpus, work;
    int tolerance = 3;            // what the reference suite itself allowed
    double outlierPercent = 0.5;  // room for anti-aliasing that differs at edges
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--render" && hasValue) {
            render = argv[++i];
        } else if (arg == "--corpus" && hasValue) {
            corpus = argv[++i];
        } else if (arg == "--work" && hasValue) {
            work = argv[++i];
        } else if (arg == "--tolerance" && hasValue) {
            tolerance = std::atoi(argv[++i]);
        } else if (arg == "--outliers" && hasValue) {
            outlierPercent = std::atof(argv[++i]);
        } else if (arg == "--list") {
            list = true;
        } else {
            std::fprintf(stderr, "corpus_check: unexpected argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (render.empty() || corpus.empty()) {
        std::fprintf(stderr,
                     "usage: corpus_check --render MARLIN_RENDER --corpus DIR [--work DIR]\n"
                     "                    [--tolerance N] [--outliers PERCENT] [--list]\n");
        return 2;
    }
    if (work.empty()) {
        work = (fs::temp_directory_path() / "marlin-corpus").string();
    }
    fs::create_directories(work);

    std::vector<fs::path> movies;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (entry.path().extension() == ".swf") {
            movies.push_back(entry.path());
        }
    }
    std::sort(movies.begin(), movies.end());

    std::map<MovieClass, Tally> tallies;
    for (const fs::path& movie : movies) {
        const fs::path reference = movie.string() + ".png";
        if (!fs::exists(reference)) {
            continue;
        }
        const marlin::swf::ParseOutcome parsed = marlin::swf::ParseMovieFile(movie.string());
        MovieClass cls = MovieClass::OtherScriptFree;
        int frames = 1;
        if (parsed.movie) {
            cls = Classify(parsed.movie->tagCodes);
            frames = std::max<int>(1, static_cast<int>(parsed.movie->timeline.frames.size()));
        }
        // The reference is the picture after ten advances from the start,
        // or the last frame of a shorter movie.
        const int frame = std::min(11, frames);
        const fs::path actual = fs::path(work) / (movie.filename().string() + ".png");
        fs::remove(actual);
        const int rc =
            Run({render, movie.string(), "--frame", std::to_string(frame), "-o", actual.string()});
        Tally& tally = tallies[cls];
        ++tally.total;
        std::string verdict;
        if (rc != 0 || !fs::exists(actual)) {
            ++tally.failed;
            verdict = "no picture (exit " + std::to_string(rc) + ")";
        } else {
            cairo_surface_t* expected = cairo_image_surface_create_from_png(reference.c_str());
            cairo_surface_t* got = cairo_image_surface_create_from_png(actual.c_str());
            const long pixels = static_cast<long>(cairo_image_surface_get_width(expected)) *
                                cairo_image_surface_get_height(expected);
            const auto allowed = static_cast<long>(pixels * outlierPercent / 100.0);
            const marlin::test::ImageTolerance within{tolerance, allowed};
            const auto result = marlin::test::CompareImages(expected, got, within);
            if (result.match) {
                ++tally.matched;
                verdict = "match";
            } else {
                verdict = result.message;
                if (MatchesOriginal(movie, got, within)) {
                    ++tally.matchedOriginal;
                    verdict += "; matches the original player's screenshot";
                }
                if (result.outliers > 0) {
                    cairo_surface_t* diff =
                        marlin::test::MakeDifferenceImage(expected, got, tolerance);
                    const fs::path diffPath =
                        fs::path(work) / (movie.filename().string() + ".diff.png");
                    cairo_surface_write_to_png(diff, diffPath.c_str());
                    cairo_surface_destroy(diff);
                }
            }
            cairo_surface_destroy(expected);
            cairo_surface_destroy(got);
        }
        if (list) {
            std::printf("%s [%s] frame %d: %s\n", movie.filename().c_str(), ClassName(cls), frame,
                        verdict.c_str());
        }
    }
    std::printf("tolerance: %d per channel, %.2f %% of pixels beyond it\n", tolerance,
                outlierPercent);
    int total = 0, matched = 0;
    for (MovieClass c :
         {MovieClass::ShapesAndTimeline, MovieClass::OtherScriptFree, MovieClass::Scripted}) {
        const Tally& t = tallies[c];
        std::printf("%s: %d of %d match (%d without a picture)", ClassName(c), t.matched, t.total,
                    t.failed);
        if (t.matchedOriginal > 0) {
            std::printf("; %d more match the original player's screenshot", t.matchedOriginal);
        }
        std::printf("\n");
        total += t.total;
        matched += t.matched;
    }
    std::printf("all: %d of %d match\n", matched, total);
    return 0;
}
