/*
 * Extracts the printf placeholders of a text in order, and uses that list to decide whether a
 * pack's format string may replace the built-in one. LoadLangFormat compares the two lists, so a
 * pack text with a changed, missing, extra or reordered placeholder falls back to the built-in
 * English text.
 */
#include "i18n/format_placeholders.h"

#include "i18n/lang_string.h"
#include "res/string_table.h"

namespace marlin {

std::vector<std::string> FormatPlaceholders(std::string_view format) {
    std::vector<std::string> found;
    constexpr std::string_view kFlags = "-+ #0'";
    constexpr std::string_view kLengths = "hlLqjzt";
    constexpr std::string_view kConversions = "diouxXeEfFgGaAcspnCS";
    std::size_t i = 0;
    // Each placeholder is scanned as flags, width, precision, length and conversion, so "%-5.2lf"
    // is kept whole as one entry.
    while ((i = format.find('%', i)) != std::string_view::npos) {
        std::size_t j = i + 1;
        if (j < format.size() && format[j] == '%') {
            i = j + 1;
            continue;
        }
        auto skip = [&](auto accept) {
            while (j < format.size() && accept(format[j])) {
                ++j;
            }
        };
        auto isDigitOrStar = [](char c) { return (c >= '0' && c <= '9') || c == '*'; };
        skip([&](char c) { return kFlags.find(c) != std::string_view::npos; });
        skip(isDigitOrStar);
        if (j < format.size() && format[j] == '.') {
            ++j;
            skip(isDigitOrStar);
        }
        skip([&](char c) { return kLengths.find(c) != std::string_view::npos; });
        if (j < format.size() && kConversions.find(format[j]) != std::string_view::npos) {
            found.emplace_back(format.substr(i, j + 1 - i));
            i = j + 1;
        } else {
            // A '%' with no valid conversion, such as the one at the end of "100%", takes the rest
            // of the text and ends the scan.
            found.emplace_back(format.substr(i));
            break;
        }
    }
    return found;
}

std::string LoadLangFormat(int id) {
    std::string text = LoadLangString(id);
    std::string_view builtin = BuiltinString(id);
    if (FormatPlaceholders(text) != FormatPlaceholders(builtin)) {
        return std::string(builtin);
    }
    return text;
}

}  // namespace marlin
