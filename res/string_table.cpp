/*
 * A constant table of id and text pairs, checked at compile time to be in ascending id order;
 * BuiltinString finds a text by binary search and BuiltinStringIds lists every id in table order.
 */
#include "res/string_table.h"

#include <algorithm>
#include <iterator>

namespace marlin {
namespace {

// One row of the table; the views point at string literals, so the texts live as long as the
// program.
struct Entry {
    int id;
    std::string_view text;
};

// Sorted by id. Texts with %s or %d are format strings that their callers fill.
constexpr Entry kStrings[] = {
    {101, "&About Marlin..."},
    {32777, "Checking if a newer version of %s is available..."},
    {32778, "Your version is:           %d.%d.%d"},
    {32779,
     "A newer version is available. Please go to the following link and download the newer "
     "version!"},
    {32780, "Current version is:       %d.%d.%d"},
    {32781, "You are running the latest version."},
    {32782,
     "Could not find out whether a newer version of %s is available. Please check the "
     "Internet connection and try again later."},
    {32783, "Check for Updates of %s"},
    {32784, "Open link %s"},
    {32786, "The installation is corrupt, please reinstall this program!"},
    {32787, "Cancel Conversion"},
    {32789, "Menu"},
    {32790, "Minimize"},
    {32792, "Close"},
    {32795, "Play Flash File"},
    {32796, "Start Recording"},
    {32797, "Start Recording from the Beginning"},
    {32799, "Stop Playing"},
    {32800, "Stop Recording"},
    {32819,
     " Sound recording may be failed! \n"
     " Please select \"Stereo Mix\" or \"Wave Out Mix\" as recording source! \n"
     " Or Set \"Use Virtual Sound Recording Driver\"  in the option dialog."},
    {32823, "Please choose the output folder:"},
    {32826, "Please restart the application to make change take effect!"},
    {32829, "Menu"},
    {32831, "Converting..."},
    {32832, "Cancel"},
    {32833, "Folder"},
    {32834, "File"},
    {32835, "Name"},
    {32836, "FPS"},
    {32837, "Frame"},
    {32838, "Size"},
    {32839, "Open Option"},
    {32840, "Video file conversion failed, please change the output profile and try again."},
    {32841, "Choose Correct Codec For Recording"},
    {32842,
     "No sound server answers: this recording has no sound.\n"
     "Start the sound server (PulseAudio or PipeWire) to record sound."},
};

// std::is_sorted is constexpr, so an entry added out of order stops the build. Equal ids still
// pass the check; lower_bound would then always return the first of them.
static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }),
              "the lookup relies on ascending ids");

}  // namespace

std::string_view BuiltinString(int id) {
    // lower_bound finds the first entry whose id is not below the key: for 32785 that is 32786,
    // which does not match, so an empty view is returned.
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                               [](const Entry& e, int key) { return e.id < key; });
    if (it == std::end(kStrings) || it->id != id) {
        return {};
    }
    return it->text;
}

// Ascending because of the static_assert; each call builds a new vector.
std::vector<int> BuiltinStringIds() {
    std::vector<int> ids;
    for (const Entry& e : kStrings) {
        ids.push_back(e.id);
    }
    return ids;
}

}  // namespace marlin
