#pragma once
// Result codes of the recording writers. The values are the ones the rest of
// the program (and anything that logs them) knows from the Windows world, so
// a logged code means the same thing on every platform.
#include <cstdint>

namespace marlin {

using HResult = std::int32_t;

constexpr HResult S_OK = 0;
constexpr HResult S_FALSE = 1;
constexpr HResult E_FAIL = static_cast<HResult>(0x80004005u);
constexpr HResult E_INVALIDARG = static_cast<HResult>(0x80070057u);
constexpr HResult CO_E_NOTINITIALIZED = static_cast<HResult>(0x800401F0u);

inline bool Failed(HResult hr) {
    return hr < 0;
}

}  // namespace marlin
