/*
 * Turns the bytes of a pack file into UTF-8 text and parses that text into sections of key/value
 * entries. Load reads the whole file. DecodeTextFile chooses UTF-16 or UTF-8 by the byte-order
 * mark and repairs invalid UTF-8. Parse splits the lines and cleans the values, and Value searches
 * the sections in file order. All matching works on bytes, and only ASCII letters are compared
 * without regard to case.
 */
#include "i18n/ini_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace marlin {
namespace {

// Writes a code point as 1 to 4 UTF-8 bytes. Both callers pass only values up to 0x10FFFF and
// never a surrogate.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads two-byte units in the given byte order; a trailing odd byte is ignored.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    auto unitAt = [&](std::size_t i) -> char32_t {
        auto b0 = static_cast<unsigned char>(bytes[i]);
        auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t unit = unitAt(i);
        // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            char32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A lone surrogate cannot be written as UTF-8.
        AppendUtf8(out, (unit >= 0xD800 && unit < 0xE000) ? char32_t{0xFFFD} : unit);
    }
    return out;
}

// Length of the valid UTF-8 sequence at text[i], or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t minimum = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, cp = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms such as C0 80, values past 0x10FFFF and encoded surrogates count as invalid.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
        return 0;
    }
    return length;
}

std::string RepairUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length = Utf8SequenceLength(bytes, i);
        // A byte that starts no valid sequence is taken as a Latin-1 character: a lone 0xE9
        // becomes U+00E9, written as C3 A9.
        if (length == 0) {
            AppendUtf8(out, static_cast<unsigned char>(bytes[i]));
            ++i;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
    return out;
}

bool IsBlank(char c) {
    // Line breaks are not blanks here because Parse has already split the text on them.
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// At most maxChars characters (code points) of valid UTF-8 text.
std::string_view CutToChars(std::string_view text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only bytes that are not continuation bytes (10xxxxxx) start a character, so the cut
        // falls between whole characters.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == maxChars) {
                return text.substr(0, i);
            }
            ++chars;
        }
    }
    return text;
}

std::string CleanValue(std::string_view raw) {
    std::string_view value = Trim(raw);
    // One pair of matching quotes is removed after trimming, so '  " a "  ' yields ' a ' with its
    // inner blanks kept. A lone quote or a mismatched pair stays in the value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    // The length limit applies after the quotes are removed.
    return std::string(CutToChars(value, kIniValueMaxChars));
}

}  // namespace

// Only ASCII letters fold; any other byte, including the bytes of UTF-8 characters, must match
// exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

std::string DecodeTextFile(std::string_view bytes) {
    // The byte-order mark decides the encoding; a file without one is taken as UTF-8.
    if (bytes.starts_with("\xFF\xFE")) {
        return DecodeUtf16(bytes.substr(2), false);
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return DecodeUtf16(bytes.substr(2), true);
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    return RepairUtf8(bytes);
}

IniFile IniFile::Parse(std::string_view text) {
    IniFile ini;
    Section* current = nullptr;
    // Each '\r' and each '\n' ends a line, so "\r\n" leaves an empty line that the check below
    // skips.
    while (!text.empty()) {
        std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        line = Trim(line);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // The name is what lies between '[' and the first ']', or the rest of the line when
            // there is no ']'; any text after ']' is ignored.
            std::size_t close = line.find(']');
            std::string_view name =
                line.substr(1, close == std::string_view::npos ? line.npos : close - 1);
            ini.sections_.push_back(Section{std::string(Trim(name)), {}});
            // current is set right after each push_back, because the push may reallocate the
            // vector and leave a pointer to an earlier section dangling.
            current = &ini.sections_.back();
            continue;
        }
        std::size_t equals = line.find('=');
        // Entries before the first section and lines without '=' are dropped. Only the first '='
        // splits the line, so a value may contain more of them.
        if (current == nullptr || equals == std::string_view::npos) {
            continue;
        }
        current->entries.push_back(
            Entry{std::string(Trim(line.substr(0, equals))), CleanValue(line.substr(equals + 1))});
    }
    return ini;
}

IniFile IniFile::Load(const std::filesystem::path& file) {
    std::error_code error;
    // A folder or a missing path gives an empty IniFile without any attempt to open it.
    if (!std::filesystem::is_regular_file(file, error)) {
        return {};
    }
    // Binary mode passes the bytes through unchanged, so DecodeTextFile sees the byte-order marks
    // and line ends as they are in the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(DecodeTextFile(bytes));
}

std::string IniFile::Value(std::string_view section, std::string_view key) const {
    // A repeated section name is searched again at each occurrence, so the first entry with the
    // key across all of them wins.
    for (const Section& s : sections_) {
        if (!EqualsNoCase(s.name, section)) {
            continue;
        }
        for (const Entry& e : s.entries) {
            if (EqualsNoCase(e.key, key)) {
                return e.value;
            }
        }
    }
    return {};
}

std::string ReadIniValue(const std::filesystem::path& file, std::string_view section,
                         std::string_view key) {
    return IniFile::Load(file).Value(section, key);
}

}  // namespace marlin
