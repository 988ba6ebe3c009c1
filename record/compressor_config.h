#pragma once
// The settings the user made in a compressor's Config dialog, kept for the
// process with the code of the compressor they belong to. The options panel
// stores them; a recording hands them to its writer when the code matches
// the chosen compressor.
#include <cstdint>
#include <optional>
#include <string>

namespace marlin {

void StoreCompressorState(std::uint32_t fourcc, const std::string& state);
// The kept state when it belongs to `fourcc` (compared without regard to case).
std::optional<std::string> CompressorStateFor(std::uint32_t fourcc);

}  // namespace marlin
