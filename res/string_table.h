#pragma once
// The built-in (English) string table: every text the program shows, by the
// numeric id that language packs use to translate it.
#include <string_view>
#include <vector>

namespace marlin {

// The built-in text of a string id, or an empty view when the id is unknown.
std::string_view BuiltinString(int id);

// Every id of the table, ascending (tests walk it against the packs).
std::vector<int> BuiltinStringIds();

}  // namespace marlin
