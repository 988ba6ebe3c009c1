/*
 * Reads each chunk of the encoder's output for a count of seconds and, when a poster is set, posts
 * it as WM_CONVERT_PROGRESS; chunks with no such count are dropped.
 */
#include "convert/encoder_runner.h"

#include "convert/progress_parse.h"

namespace marlin {

CEncoderRunner::~CEncoderRunner() {
    Close();
}

void CEncoderRunner::OnOutput(const std::string& text) {
    std::optional<std::int64_t> seconds = ParseProgressSeconds(text);
    MessagePoster* poster = notifyWindow_.load();
    if (seconds.has_value() && poster != nullptr) {
        poster->Post(WM_CONVERT_PROGRESS, static_cast<std::intptr_t>(*seconds), 0);
    }
}

CEncoderRunner& TheEncoderRunner() {
    static CEncoderRunner runner;
    return runner;
}

}  // namespace marlin
