/*
 * Builds the folder a fresh panel proposes, and cleans what the user typed: blanks are trimmed and
 * empty text is replaced before SanitizePath does the rest.
 */
#include "convert/output_folder.h"

namespace marlin {

std::string DefaultOutputFolder(const std::string& quillbyDocumentsFolder) {
    return quillbyDocumentsFolder + "Marlin Professional";
}

std::string CleanOutputFolder(std::string_view typed, PathStyle style,
                              const std::string& emptyDefault, std::string_view anchorFolder) {
    // Only spaces are trimmed; a text of spaces alone stays empty and takes the default.
    std::size_t first = typed.find_first_not_of(' ');
    std::string_view text;
    if (first != std::string_view::npos) {
        text = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
    }
    std::string folder(text);
    if (folder.empty()) {
        folder = style == PathStyle::Windows ? "c:\\temp" : emptyDefault;
    }
    return SanitizePath(folder, '-', true, style, anchorFolder);
}

}  // namespace marlin
