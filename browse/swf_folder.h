#pragma once
// The rows of the SWF list: the SWF files of one folder with their header
// numbers, in the order the folder enumerates them.
#include <string>
#include <string_view>
#include <vector>

#include "browse/swf_header_reader.h"

namespace marlin {

// ".swf" in any case.
bool HasSwfExtension(std::string_view fileName);

// The name a row shows: the file name without its last four characters
// (".swf"), so ".swf" alone gives "".
std::string SwfRowName(std::string_view fileName);

struct SwfRow {
    std::string name;      // as shown, without the extension
    std::string fileName;  // as on disk: opening needs its real case
    SwfHeaderInfo info;
};

// The SWF files (not folders) of folder, in enumeration order, each with its
// header read. A folder that cannot be read yields no rows.
std::vector<SwfRow> ReadSwfRows(const std::string& folder);

// "%d * %d"
std::string FormatStageSize(const StageSize& size);

}  // namespace marlin
