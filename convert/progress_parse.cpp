#include "convert/progress_parse.h"

namespace marlin {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of a field that starts at `pos`: one to three runs of digits
// joined by ':' (seconds, minutes:seconds, hours:minutes:seconds).
std::optional<std::int64_t> ReadTimeField(std::string_view text, std::size_t pos) {
    std::int64_t fields[3] = {0, 0, 0};
    int count = 0;
    while (true) {
        if (pos >= text.size() || !IsDigit(text[pos])) {
            return std::nullopt;
        }
        std::int64_t value = 0;
        int digits = 0;
        while (pos < text.size() && IsDigit(text[pos])) {
            if (++digits > 12) {
                return std::nullopt;  // no encoder writes such a number
            }
            value = value * 10 + (text[pos] - '0');
            ++pos;
        }
        fields[count++] = value;
        if (pos >= text.size()) {
            return std::nullopt;  // cut by the chunk's end
        }
        if (text[pos] != ':' || count == 3) {
            break;
        }
        ++pos;
    }
    std::int64_t seconds = 0;
    for (int i = 0; i < count; ++i) {
        seconds = seconds * 60 + fields[i];
    }
    return seconds;
}

}  // namespace

std::optional<std::int64_t> ParseProgressSeconds(std::string_view chunk) {
    constexpr std::string_view kField = "time=";
    std::size_t at = chunk.rfind(kField);
    while (at != std::string_view::npos) {
        std::optional<std::int64_t> seconds = ReadTimeField(chunk, at + kField.size());
        if (seconds.has_value()) {
            if (*seconds > 0) {
                return seconds;
            }
            return std::nullopt;
        }
        at = at == 0 ? std::string_view::npos : chunk.rfind(kField, at - 1);
    }
    return std::nullopt;
}

}  // namespace marlin
