/*
 * Maps the codec names the profiles use onto names the installed encoder knows. InstalledEncoders
 * builds the installed list once per process. It reads a cache file when that file's first line
 * matches the encoder binary's stamp; otherwise it runs the encoder with -encoders, parses the
 * output with ParseEncoderList and stores the result for the next process. Respell keeps a name
 * the encoder has, and otherwise takes the first installed alternative from a small table for that
 * kind of codec.
 */
#include "convert/encoder_names.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "convert/child_process.h"
#include "convert/console_runner.h"
#include "convert/encoder_program.h"

namespace marlin {
namespace {

// One old spelling and its candidates in order of preference; a name that appears in no table is
// never changed.
struct Respelling {
    const char* oldName;
    std::vector<const char*> installedNames;  // first one present wins
};

const std::vector<Respelling>& VideoRespellings() {
    static const std::vector<Respelling> kTable = {
        {"x264", {"libx264"}},
        {"mipeg", {"mjpeg"}},
        {"libxvid", {"mpeg4"}},  // the same MPEG-4 part 2 video
    };
    return kTable;
}

const std::vector<Respelling>& AudioRespellings() {
    static const std::vector<Respelling> kTable = {
        {"libfaac", {"aac", "libfdk_aac"}},
        {"pcm", {"pcm_s16le"}},
        // Without an AMR-NB encoder the 3GP profile falls back to its AAC choice.
        {"libamr_nb", {"libopencore_amrnb", "aac", "libfdk_aac"}},
    };
    return kTable;
}

std::string Respell(const std::string& name, const EncoderList& installed,
                    const std::vector<Respelling>& table) {
    // An empty list means the encoder could not be asked, so nothing is respelled; an installed
    // name wins over any table entry.
    if (installed.empty() || installed.count(name) != 0) {
        return name;
    }
    for (const Respelling& r : table) {
        if (name != r.oldName) {
            continue;
        }
        // "libfaac" with aac installed gives "aac" even if libfdk_aac is also there; with neither
        // installed the loop falls through and the old name is kept.
        for (const char* candidate : r.installedNames) {
            if (installed.count(candidate) != 0) {
                return candidate;
            }
        }
    }
    return name;  // unknown to both: the encoder's own error tells the user
}

// Collects a child's whole output.
class OutputCollector : public CConsoleRunner {
  public:
    // Close is called here, while mutex_ and text_ still exist, since the base's own destructor
    // runs only after they are gone.
    ~OutputCollector() override { Close(); }
    std::string Text() {
        std::lock_guard lock(mutex_);
        return text_;
    }

  protected:
    void OnOutput(const std::string& text) override {
        std::lock_guard lock(mutex_);
        text_ += text;
    }
    void OnError(const std::string&) override {}

  private:
    std::mutex mutex_;
    std::string text_;
};

}  // namespace

EncoderList ParseEncoderList(const std::string& text) {
    EncoderList names;
    std::istringstream lines(text);
    std::string line;
    bool inList = false;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string flags;
        std::string name;
        if (!(words >> flags)) {
            continue;
        }
        if (!inList) {
            // Everything up to and including the first line whose first word is three or more
            // dashes is skipped, so legend lines such as " V..... = Video" never count.
            inList = flags.find_first_not_of('-') == std::string::npos && flags.size() >= 3;
            continue;
        }
        // Entries have a six-letter flags word followed by the name: " V....D libx264 ..." adds
        // "libx264". Blank lines and other widths are ignored.
        if (flags.size() == 6 && words >> name) {
            names.insert(name);
        }
    }
    return names;
}

std::string InstalledVideoCodecName(const std::string& name, const EncoderList& installed) {
    return Respell(name, installed, VideoRespellings());
}

std::string InstalledAudioCodecName(const std::string& name, const EncoderList& installed) {
    return Respell(name, installed, AudioRespellings());
}

ConversionParams WithInstalledCodecNames(ConversionParams params, const EncoderList& installed) {
    params.videoCodec = InstalledVideoCodecName(params.videoCodec, installed);
    params.audioCodec = InstalledAudioCodecName(params.audioCodec, installed);
    return params;
}

std::optional<EncoderList> ReadCachedEncoders(const std::string& cacheFile,
                                              const std::string& stamp) {
    std::ifstream in(cacheFile);
    std::string line;
    // No stamp, a missing file or a stamp line from another binary all read as no cache.
    if (stamp.empty() || !std::getline(in, line) || line != stamp) {
        return std::nullopt;
    }
    EncoderList names;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            names.insert(line);
        }
    }
    // An empty list is never trusted, so a cache that lost its names makes the caller ask the
    // encoder again.
    if (names.empty()) {
        return std::nullopt;
    }
    return names;
}

void WriteCachedEncoders(const std::string& cacheFile, const std::string& stamp,
                         const EncoderList& names) {
    std::error_code ec;
    const std::filesystem::path file(cacheFile);
    std::filesystem::create_directories(file.parent_path(), ec);
    // Written aside and renamed, so that a second process never reads half.
    const std::filesystem::path aside =
        file.string() + ".tmp" + std::to_string(static_cast<long long>(::getpid()));
    {
        std::ofstream out(aside, std::ios::trunc);
        out << stamp << "\n";
        for (const std::string& name : names) {
            out << name << "\n";
        }
        if (!out) {
            std::filesystem::remove(aside, ec);
            return;
        }
    }
    // On POSIX, rename replaces an existing cache in one step; if it fails, the temporary file is
    // removed and any old cache stays.
    std::filesystem::rename(aside, file, ec);
    if (ec) {
        std::filesystem::remove(aside, ec);
    }
}

std::string EncoderStamp(const std::string& encoderPath) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(encoderPath, ec);
    if (ec) {
        return {};
    }
    const auto time = std::filesystem::last_write_time(encoderPath, ec);
    if (ec) {
        return {};
    }
    // A change of path, size in bytes or write-time tick count gives a different stamp, so a
    // replaced encoder makes the old cache unreadable.
    return encoderPath + " " + std::to_string(size) + " " +
           std::to_string(time.time_since_epoch().count());
}

std::string EncoderListCacheFile(const char* xdgCacheHome, const char* home) {
    std::string folder;
    // XDG_CACHE_HOME counts only when it is absolute; otherwise HOME/.cache is used, and with
    // neither there is no cache.
    if (xdgCacheHome != nullptr && xdgCacheHome[0] == '/') {
        folder = xdgCacheHome;
    } else if (home != nullptr && home[0] != '\0') {
        folder = std::string(home) + "/.cache";
    } else {
        return {};
    }
    return folder + "/marlin/encoders.txt";
}

const EncoderList& InstalledEncoders() {
    static const EncoderList kInstalled = [] {
        const std::string encoder = ResolveProgramPath(EncoderProgramName());
        const std::string stamp = encoder.empty() ? std::string() : EncoderStamp(encoder);
        const std::string cache =
            EncoderListCacheFile(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
        if (!stamp.empty() && !cache.empty()) {
            if (auto cached = ReadCachedEncoders(cache, stamp)) {
                return *cached;
            }
        }
        OutputCollector collector;
        if (!collector.Open(std::string(EncoderProgramName()) + " -hide_banner -encoders")) {
            return EncoderList{};
        }
        // Waits without limit for the reader to finish, so Text holds the whole listing before it
        // is parsed.
        collector.WaitForReader(CConsoleRunner::kInfinite);
        EncoderList names = ParseEncoderList(collector.Text());
        // A failed or empty result is not stored, so the next process asks again.
        if (!stamp.empty() && !cache.empty() && !names.empty()) {
            WriteCachedEncoders(cache, stamp, names);
        }
        return names;
    }();
    return kInstalled;
}

}  // namespace marlin
