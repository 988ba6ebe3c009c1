#pragma once
// Reads the encoder's elapsed output time from one chunk of its status text.
#include <cstdint>
#include <optional>
#include <string_view>

namespace marlin {

// The whole seconds of the last complete time= field in the chunk, written
// either as plain seconds (time=3.00) or in clock notation
// (time=00:01:05.20). Nothing when the chunk holds no such field, when the
// field runs to the chunk's end (it may continue in the next chunk), or when
// the value is under one second.
std::optional<std::int64_t> ParseProgressSeconds(std::string_view chunk);

}  // namespace marlin
