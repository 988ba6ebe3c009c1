#include "res/string_table.h"

#include <algorithm>
#include <iterator>

namespace marlin {
namespace {

struct Entry {
    int id;
    std::string_view text;
};

// Sorted by id.
constexpr Entry kStrings[] = {
    {32786, "The installation is corrupt, please reinstall this program!"},
};

}  // namespace

std::string_view BuiltinString(int id) {
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                               [](const Entry& e, int key) { return e.id < key; });
    if (it == std::end(kStrings) || it->id != id) {
        return {};
    }
    return it->text;
}

std::vector<int> BuiltinStringIds() {
    std::vector<int> ids;
    for (const Entry& e : kStrings) {
        ids.push_back(e.id);
    }
    return ids;
}

}  // namespace marlin
