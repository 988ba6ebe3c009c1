#include "convert/encoder_names.h"

#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

#include "convert/console_runner.h"
#include "convert/encoder_program.h"

namespace marlin {
namespace {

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
    if (installed.empty() || installed.count(name) != 0) {
        return name;
    }
    for (const Respelling& r : table) {
        if (name != r.oldName) {
            continue;
        }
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
            inList = flags.find_first_not_of('-') == std::string::npos && flags.size() >= 3;
            continue;
        }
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

const EncoderList& InstalledEncoders() {
    static const EncoderList kInstalled = [] {
        OutputCollector collector;
        if (!collector.Open(std::string(EncoderProgramName()) + " -hide_banner -encoders")) {
            return EncoderList{};
        }
        collector.WaitForReader(CConsoleRunner::kInfinite);
        return ParseEncoderList(collector.Text());
    }();
    return kInstalled;
}

}  // namespace marlin
