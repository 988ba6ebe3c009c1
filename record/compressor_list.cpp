/*
 * Filters the compressor table for the options panel and picks which listed entry is shown as
 * chosen.
 */
#include "record/compressor_list.h"

#include <string>

#include "record/fourcc.h"

namespace marlin {
namespace {

// Compressors that cannot take the recording's pictures, by handler code
// without regard to case.
bool NeverListed(std::uint32_t fourcc) {
    // Only A–Z are lowered, so "CVID", "Cvid" and "cvid" are all excluded.
    std::string code = FourccText(fourcc);
    for (char& c : code) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return code == "iv41" || code == "cvid" || code == "iyuv";
}

}  // namespace

std::vector<const CompressorInfo*> ListedCompressors() {
    std::vector<const CompressorInfo*> list;
    for (const CompressorInfo& info : CompressorTable()) {
        // The cap is checked before each entry, so the list stops at kMaxListedCompressors even
        // when later entries would qualify.
        if (list.size() == kMaxListedCompressors) {
            break;
        }
        if (!NeverListed(info.fourcc) && EncoderAvailable(info)) {
            list.push_back(&info);
        }
    }
    return list;
}

int SelectedCompressorIndex(const std::vector<const CompressorInfo*>& list, std::uint32_t fourcc) {
    if (list.empty()) {
        return -1;
    }
    // Matching by table-entry pointer ignores case. There is no break, so the last match wins. An
    // unknown or unlisted code keeps index 0.
    const CompressorInfo* wanted = FindCompressor(fourcc);
    int selected = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (wanted != nullptr && list[i] == wanted) {
            selected = static_cast<int>(i);
        }
    }
    return selected;
}

}  // namespace marlin
