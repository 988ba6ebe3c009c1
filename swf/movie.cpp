/*
 * Lookups over the parsed movie: a search for frame labels that ignores case, id lookups in the
 * character and sound maps that give null when the id is absent, and the rate table for a sound's
 * rate code.
 */
#include "swf/movie.h"

#include <algorithm>
#include <cctype>

namespace marlin::swf {

namespace {

// Strings of different lengths never match. Each byte passes through unsigned char because tolower
// on a negative char value is undefined.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

// Frames are scanned in order and the first match wins. Within a frame, the main label is checked
// before the further ones.
int Timeline::FindLabel(const std::string& label) const {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].label.empty() && EqualNoCase(frames[i].label, label)) {
            return static_cast<int>(i);
        }
        for (const std::string& more : frames[i].moreLabels) {
            if (EqualNoCase(more, label)) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

const Character* Movie::Find(std::uint16_t id) const {
    auto it = dictionary.find(id);
    return it == dictionary.end() ? nullptr : it->second.get();
}

const SoundDefinition* Movie::FindSound(std::uint16_t id) const {
    auto it = sounds.find(id);
    return it == sounds.end() ? nullptr : it->second.get();
}

int SoundFormat::DoubleRate() const {
    static constexpr int kDoubleRates[4] = {11025, 22050, 44100, 88200};
    // The mask keeps any rateCode inside the table: code 3 gives 88200, and so does code 7.
    return kDoubleRates[rateCode & 3];
}

}  // namespace marlin::swf
