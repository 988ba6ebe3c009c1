/*
 * Maps command-line text to output profiles and encoder parameters. A profile is picked by a
 * single digit or by one of ten short names compared without regard to case. A parameter name is
 * matched the same way against a table of pointers to ConversionParams string members, and
 * SetEncoderParameter writes the typed value through the pointer that matches.
 */
#include "convert/headless/profile_choice.h"

#include <algorithm>
#include <cctype>

#include "convert/output_profile.h"

namespace marlin {
namespace {

// Index i names profile i, so this order must follow the profile table.
constexpr const char* kShortNames[kOutputProfileCount] = {
    "mp4", "psp", "dvd-ntsc", "dvd-pal", "mpeg1", "mpeg2", "mobile", "avi", "3gp", "flv"};

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Member pointers let one loop turn a name into the matching field of whichever params object is
// passed. An unknown name gives null.
std::string* ParameterField(ConversionParams& p, std::string_view name) {
    struct Field {
        const char* name;
        std::string ConversionParams::*member;
    };
    static const Field kFields[] = {
        {"videoCodec", &ConversionParams::videoCodec},
        {"frameSize", &ConversionParams::frameSize},
        {"videoBitRate", &ConversionParams::videoBitRate},
        {"frameRate", &ConversionParams::frameRate},
        {"audioCodec", &ConversionParams::audioCodec},
        {"channels", &ConversionParams::channels},
        {"audioBitRate", &ConversionParams::audioBitRate},
        {"sampleRate", &ConversionParams::sampleRate},
    };
    for (const Field& f : kFields) {
        if (SameText(name, f.name)) {
            return &(p.*f.member);
        }
    }
    return nullptr;
}

}  // namespace

const char* ProfileShortName(int index) {
    return index >= 0 && index < kOutputProfileCount ? kShortNames[index] : "";
}

int FindProfile(std::string_view text) {
    // A single digit gives its value directly: "3" gives 3 and is never compared with the short
    // names.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') {
        return text[0] - '0';
    }
    for (int i = 0; i < kOutputProfileCount; ++i) {
        if (SameText(text, kShortNames[i])) {
            return i;
        }
    }
    return -1;
}

const std::vector<std::string>& EncoderParameterNames() {
    static const std::vector<std::string> kNames = {"videoCodec",   "frameSize",  "videoBitRate",
                                                    "frameRate",    "audioCodec", "channels",
                                                    "audioBitRate", "sampleRate"};
    return kNames;
}

bool SetEncoderParameter(ConversionParams& params, std::string_view name,
                         const std::string& value) {
    std::string* field = ParameterField(params, name);
    // An empty value is refused, so an override can never blank a profile's field.
    if (field == nullptr || value.empty()) {
        return false;
    }
    *field = value;
    return true;
}

}  // namespace marlin
