/*
 * Appends each distinct start-up event name once, with the steady clock's milliseconds, to the
 * file MARLIN_START_TRACE names, opening and closing the file for each event.
 */
#include "app/start_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

namespace marlin {

void NoteStartEvent(const char* event) {
    // Read at the first call only; later changes to the variable are not seen.
    static const char* const file = std::getenv("MARLIN_START_TRACE");
    if (file == nullptr || *file == '\0') {
        return;
    }
    static std::mutex lock;
    static std::set<std::string> noted;
    const std::lock_guard<std::mutex> guard(lock);
    if (!noted.insert(event).second) {
        return;
    }
    const auto now = std::chrono::duration<double, std::milli>(
        std::chrono::steady_clock::now().time_since_epoch());
    if (std::FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "%s %.3f\n", event, now.count());
        std::fclose(out);
    }
}

}  // namespace marlin
