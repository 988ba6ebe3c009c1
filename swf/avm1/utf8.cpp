/*
 * Counts, slices and indexes UTF-8 strings by character, encodes codes, and converts to and from
 * one byte per character. Every walk steps by the length a lead byte announces, so malformed bytes
 * still advance one character at a time instead of stopping.
 */
#include "swf/avm1/utf8.h"

namespace marlin::swf::avm1 {

namespace {

// Byte length of the character starting with `lead`.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    // Continuation bytes and bytes from 0xF8 up count as one-byte characters so walks always
    // advance.
    return 1;
}

std::size_t ByteOffset(const std::string& s, std::size_t chars) {
    std::size_t i = 0;
    while (chars > 0 && i < s.size()) {
        i += SequenceLength(static_cast<unsigned char>(s[i]));
        --chars;
    }
    // A final sequence cut short can step past the end, so the offset is clamped to the size.
    return std::min(i, s.size());
}

}  // namespace

std::size_t Utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += SequenceLength(static_cast<unsigned char>(s[i]))) {
        ++n;
    }
    return n;
}

std::string Utf8Substring(const std::string& s, int start, int count) {
    // A negative start counts as 0. E.g. bytes a, C3 A9, b with start 1 and count 1: from is 1,
    // the second offset is 2, giving the middle character's two bytes.
    const std::size_t from = ByteOffset(s, static_cast<std::size_t>(std::max(start, 0)));
    if (count < 0) {
        return s.substr(from);
    }
    const std::size_t to = from + ByteOffset(s.substr(from), static_cast<std::size_t>(count));
    return s.substr(from, to - from);
}

std::uint32_t Utf8CodeAt(const std::string& s, std::size_t index) {
    const std::size_t i = ByteOffset(s, index);
    if (i >= s.size()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(s[i]);
    const std::size_t n = SequenceLength(lead);
    // A lone byte, or a sequence cut short by the end, gives its lead byte unchanged.
    if (n == 1 || i + n > s.size()) {
        return lead;
    }
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // E.g. C3 A9: 3, then (3 << 6) | 0x29 = 0xE9.
    std::uint32_t code = lead & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) {
        code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    return code;
}

std::string Utf8Encode(std::uint32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string Latin1ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        out += Utf8Encode(static_cast<unsigned char>(c));
    }
    return out;
}

std::string Utf8ToLatin1(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
        // Only the low byte of each code is kept, so codes above 0xFF lose their high bits; substr
        // clamps a sequence that runs past the end.
        out += static_cast<char>(Utf8CodeAt(text.substr(i, n), 0) & 0xFF);
        i += n;
    }
    return out;
}

std::string CharFromCode(std::int32_t code, bool multiByte, int swfVersion) {
    const auto c = static_cast<std::uint32_t>(code);
    if (swfVersion >= 6) {
        return (c & 0xFFFF) == 0 ? std::string() : Utf8Encode(c & 0xFFFF);
    }
    if (!multiByte) {
        return (c & 0xFF) == 0 ? std::string() : Utf8Encode(c & 0xFF);
    }
    // Two bytes when the code needs them, read back as a zero-terminated
    // string: a zero high byte ends it before the low one.
    std::string out;
    // E.g. 0x4142 gives 0x41 then 0x42, 0x4100 only 0x41, and 0x10041 nothing, since bits 8 to 15
    // are zero while the code is above 0xFF.
    const std::uint32_t high = c > 0xFF ? (c >> 8) & 0xFF : 0;
    if (c > 0xFF) {
        if (high == 0) {
            return out;
        }
        out += Utf8Encode(high);
    }
    if (c & 0xFF) {
        out += Utf8Encode(c & 0xFF);
    }
    return out;
}

bool IsValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t more = 0;
        if (c < 0x80) {
            more = 0;
        } else if (c >= 0xC0 && c < 0xE0) {
            more = 1;
        } else if (c >= 0xE0 && c < 0xF0) {
            more = 2;
        } else if (c >= 0xF0 && c < 0xF8) {
            more = 3;
        } else {
            return false;
        }
        // The continuation bytes must all lie before the end, so i + more must be below the size;
        // a two-byte lead as the last byte fails.
        if (more > 0 && i + more >= s.size()) {
            return false;  // cut short
        }
        for (std::size_t k = 1; k <= more; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += more + 1;
    }
    return true;
}

}  // namespace marlin::swf::avm1
