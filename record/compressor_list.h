#pragma once
// The compressors the record options panel offers: the table's entries whose
// encoder the linked libavcodec has, never "iv41", "cvid" or "iyuv", at most
// 30, in table order; and which of them is shown as chosen.
#include <cstdint>
#include <vector>

#include "record/compressor_table.h"

namespace marlin {

constexpr std::size_t kMaxListedCompressors = 30;

std::vector<const CompressorInfo*> ListedCompressors();

// The entry of `fourcc` (the last when several match), else the first; -1
// for an empty list.
int SelectedCompressorIndex(const std::vector<const CompressorInfo*>& list, std::uint32_t fourcc);

// Whether the Config button is offered: the encoder has settings to choose.
inline bool HasConfigDialog(const CompressorInfo& info) {
    return !info.options.empty();
}

}  // namespace marlin
