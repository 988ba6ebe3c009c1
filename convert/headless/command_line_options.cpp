/*
 * Reads the headless converter's arguments into a HeadlessCommand in one left-to-right pass.
 * Non-option words become files. --help, --version and --list-profiles return at once, so errors
 * after them are not reported. The first bad option returns an Error command with a one-line
 * message. Values are checked against the limits below but not applied: --set pairs are tested on
 * a scratch ConversionParams and kept as text.
 */
#include "convert/headless/command_line_options.h"

#include <cmath>
#include <cstdlib>

#include "convert/conversion_params.h"
#include "convert/headless/profile_choice.h"

namespace marlin {

const char kHeadlessUsage[] =
    "usage: marlin-convert [options] FILE.swf...\n"
    "\n"
    "Converts SWF movies to video files without a window, frame by frame and as\n"
    "fast as the machine allows. Existing files are never overwritten.\n"
    "\n"
    "  --profile N|NAME   output profile, 0-9 or a short name (default: mp4);\n"
    "                     --list-profiles shows them with their defaults\n"
    "  --out DIR          output folder (default: the folder the window proposes)\n"
    "  --set NAME=VALUE   one encoder parameter: videoCodec, frameSize,\n"
    "                     videoBitRate, frameRate, audioCodec, channels,\n"
    "                     audioBitRate, sampleRate\n"
    "  --fps N            rendered frames per second (default: the movie's rate)\n"
    "  --length SECONDS   how much to convert (default: the main timeline once)\n"
    "  --size WxH         rendered picture size (default: the profile's frame\n"
    "                     size, or the stage size for \"Original\")\n"
    "  --jobs N           files converted at once (default: from the cores)\n"
    "  --quiet            no progress, only failures\n"
    "  --help, --version, --list-profiles\n";

namespace {

// Upper bounds: a day of length, 16384 pixels a side and 256 jobs; larger values fail like
// malformed ones.
constexpr double kMaxFps = 1000;
constexpr double kMaxLengthSeconds = 24 * 3600;
constexpr int kMaxSide = 16384;
constexpr int kMaxJobs = 256;

bool ParseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Empty text needs its own test, since strtod then parses nothing and leaves end at the
    // terminator. "12abc" fails on its trailing letters, and "inf" or "nan" fail the finiteness
    // test.
    if (text.empty() || *end != '\0' || !std::isfinite(v)) {
        return false;
    }
    value = v;
    return true;
}

bool ParseWholeNumber(const std::string& text, int low, int high, int& value) {
    double v = 0;
    // "2.5" fails the floor test, while "1e2" passes as 100.
    if (!ParseNumber(text, v) || v != std::floor(v) || v < low || v > high) {
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first x or X: "640x480" gives 640 and 480, "x480" fails on its empty width,
    // and each side must be 2 or more.
    const auto x = text.find_first_of("xX");
    return x != std::string::npos && ParseWholeNumber(text.substr(0, x), 2, kMaxSide, width) &&
           ParseWholeNumber(text.substr(x + 1), 2, kMaxSide, height);
}

HeadlessCommand Fail(std::string message) {
    HeadlessCommand c;
    c.action = HeadlessCommand::Action::Error;
    c.error = std::move(message);
    return c;
}

}  // namespace

HeadlessCommand ParseHeadlessCommandLine(const std::vector<std::string>& args) {
    HeadlessCommand command;
    HeadlessOptions& o = command.options;
    bool onlyFiles = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Empty words and a lone "-" are file names too, and after "--" every word is.
        if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
            o.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            command.action = HeadlessCommand::Action::Help;
            return command;
        }
        if (arg == "--version") {
            command.action = HeadlessCommand::Action::Version;
            return command;
        }
        if (arg == "--list-profiles") {
            command.action = HeadlessCommand::Action::ListProfiles;
            return command;
        }
        if (arg == "--quiet" || arg == "-q") {
            o.quiet = true;
            continue;
        }
        // Every other option takes a value, as "--name value" or "--name=value".
        std::string name = arg, value;
        // Splits "--name=value" at its first '='. --set is left out, so "--set=frameSize=640x480"
        // reaches the next branch with value "frameSize=640x480".
        if (const auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--set", 0) != 0) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        } else if (arg.rfind("--set=", 0) == 0) {
            name = "--set";
            value = arg.substr(6);
        } else {
            // A value option as the last word has nothing to take.
            if (i + 1 >= args.size()) {
                return Fail("option " + arg + " needs a value");
            }
            // The next word is taken whatever it looks like, so "--out -x" sets the folder "-x".
            value = args[++i];
        }
        if (name == "--profile") {
            // A negative index means no profile matched; a later --profile replaces an earlier
            // one.
            o.profile = FindProfile(value);
            if (o.profile < 0) {
                return Fail("unknown profile \"" + value + "\" (see --list-profiles)");
            }
        } else if (name == "--out") {
            if (value.empty()) {
                return Fail("--out needs a folder");
            }
            o.outputFolder = value;
        } else if (name == "--set") {
            const auto eq = value.find('=');
            // A throwaway params object, so only the name and value are checked here.
            ConversionParams probe;
            if (eq == std::string::npos ||
                !SetEncoderParameter(probe, value.substr(0, eq), value.substr(eq + 1))) {
                return Fail(
                    "--set takes NAME=VALUE with one of videoCodec, frameSize, "
                    "videoBitRate, frameRate, audioCodec, channels, audioBitRate, "
                    "sampleRate (got \"" +
                    value + "\")");
            }
            o.overrides.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else if (name == "--fps") {
            // Rejects 0 and negatives; a rate above 1000 fails too.
            if (!ParseNumber(value, o.fps) || !(o.fps > 0) || o.fps > kMaxFps) {
                return Fail("--fps takes a number of frames per second above 0 (got \"" + value +
                            "\")");
            }
        } else if (name == "--length") {
            if (!ParseNumber(value, o.lengthSeconds) || !(o.lengthSeconds > 0) ||
                o.lengthSeconds > kMaxLengthSeconds) {
                return Fail("--length takes a number of seconds above 0 (got \"" + value + "\")");
            }
        } else if (name == "--size") {
            if (!ParseSize(value, o.width, o.height)) {
                return Fail("--size takes WIDTHxHEIGHT in pixels (got \"" + value + "\")");
            }
        } else if (name == "--jobs" || name == "-j") {
            // -j is the short form; "-j=4" also works through the '=' split.
            if (!ParseWholeNumber(value, 1, kMaxJobs, o.jobs)) {
                return Fail("--jobs takes a number from 1 to 256 (got \"" + value + "\")");
            }
        } else {
            return Fail("unknown option " + name);
        }
    }
    // Help, version and the profile list return earlier, so only a conversion needs a file.
    if (o.files.empty()) {
        return Fail("no movie given");
    }
    return command;
}

}  // namespace marlin
