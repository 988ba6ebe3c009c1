/*
 * Keeps one compressor state for the whole process, together with the code it was stored for,
 * behind one mutex. Each store replaces the previous one.
 */
#include "record/compressor_config.h"

#include <mutex>

#include "record/compressor_table.h"

namespace marlin {
namespace {

struct KeptState {
    std::mutex mutex;
    std::uint32_t fourcc = 0;
    std::string state;
};

KeptState& Kept() {
    static KeptState kept;
    return kept;
}

}  // namespace

void StoreCompressorState(std::uint32_t fourcc, const std::string& state) {
    KeptState& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    kept.fourcc = fourcc;
    kept.state = state;
}

std::optional<std::string> CompressorStateFor(std::uint32_t fourcc) {
    KeptState& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    // Codes match when both resolve to the same table entry. Case is therefore ignored, and a code
    // missing from the table never matches. A zero code or an empty state counts as nothing
    // stored.
    if (kept.fourcc == 0 || kept.state.empty() || FindCompressor(fourcc) == nullptr ||
        FindCompressor(kept.fourcc) != FindCompressor(fourcc)) {
        return std::nullopt;
    }
    return kept.state;
}

}  // namespace marlin
