/*
 * Turns an edit text's plain or HTML text into a list of formatted spans. HtmlText scans the
 * markup and splits it at '<' and '>'. Text between tags has its entities decoded (ending in
 * DecodeUtf8) and its line ends folded to '\n', then goes to Append in the format on top of a
 * stack of open elements. Each tag is read by ParseTag and applied by Open to a copy of that
 * format. Append merges a run into the previous span whenever every format field matches, so
 * neighbouring runs in equal formats share one span. PlainText follows the same decoding and
 * newline path in one format.
 */
#include "swf/text/formatted_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace marlin::swf {

namespace {

// Elements open at once, and the longest face name kept: each open element
// holds a copy of the format, so a hostile text must not multiply them.
constexpr std::size_t kMaxOpenElements = 64;
constexpr std::size_t kMaxFaceName = 256;

// Adds text in `format`, joining it to the last span when the format is
// the same.
void Append(FormattedText& out, const std::u32string& text, const TextFormat& format) {
    // Empty runs add no span, so a tag pair around nothing leaves no trace in the output.
    if (text.empty()) {
        return;
    }
    if (!out.empty()) {
        const TextFormat& last = out.back().format;
        // Every field of TextFormat is compared here, so a field added to TextFormat must be added
        // here too, or spans that differ only in it would merge.
        if (last.font == format.font && last.size == format.size && last.color == format.color &&
            last.bold == format.bold && last.italic == format.italic &&
            last.underline == format.underline && last.align == format.align &&
            last.leftMargin == format.leftMargin && last.rightMargin == format.rightMargin &&
            last.indent == format.indent && last.blockIndent == format.blockIndent &&
            last.leading == format.leading && last.bullet == format.bullet) {
            out.back().text += text;
            return;
        }
    }
    out.push_back(TextSpan{text, format});
}

// Folds "\r\n" and a lone "\r" into "\n": "a\r\r\nb" becomes "a\n\nb", with the "\r\n" pair
// counting once.
std::u32string NormaliseNewlines(const std::u32string& in) {
    std::u32string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == U'\r') {
            out.push_back(U'\n');
            if (i + 1 < in.size() && in[i + 1] == U'\n') {
                ++i;
            }
        } else {
            out.push_back(in[i]);
        }
    }
    return out;
}

// Lower-cases byte by byte through std::tolower; each byte is cast to unsigned char first, since
// tolower takes only unsigned char values or EOF.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// One tag from between '<' and '>': a repeated attribute keeps its last value, and one without '='
// is kept with an empty value.
struct Tag {
    std::string name;  // lower case, without '/'
    bool closing = false;
    std::map<std::string, std::string> attributes;  // names in lower case
};

// Reads an optional '/', then a name that ends at a space or '/', then attributes whose values are
// either quoted with either quote or bare up to the next space. For `font size="+2" color=red` the
// name is "font", with size "+2" and color "red".
Tag ParseTag(const std::string& inner) {
    Tag tag;
    std::size_t i = 0;
    auto skipSpace = [&] {
        while (i < inner.size() && std::isspace(static_cast<unsigned char>(inner[i]))) {
            ++i;
        }
    };
    skipSpace();
    if (i < inner.size() && inner[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const std::size_t nameStart = i;
    while (i < inner.size() && !std::isspace(static_cast<unsigned char>(inner[i])) &&
           inner[i] != '/') {
        ++i;
    }
    tag.name = Lower(inner.substr(nameStart, i - nameStart));
    while (i < inner.size()) {
        skipSpace();
        const std::size_t keyStart = i;
        while (i < inner.size() && inner[i] != '=' &&
               !std::isspace(static_cast<unsigned char>(inner[i])) && inner[i] != '/') {
            ++i;
        }
        std::string key = Lower(inner.substr(keyStart, i - keyStart));
        skipSpace();
        std::string value;
        if (i < inner.size() && inner[i] == '=') {
            ++i;
            skipSpace();
            if (i < inner.size() && (inner[i] == '"' || inner[i] == '\'')) {
                const char quote = inner[i++];
                const std::size_t end = inner.find(quote, i);
                // An unclosed quote takes the rest of the tag as the value.
                value = inner.substr(i, end == std::string::npos ? std::string::npos : end - i);
                i = end == std::string::npos ? inner.size() : end + 1;
            } else {
                const std::size_t valueStart = i;
                while (i < inner.size() && !std::isspace(static_cast<unsigned char>(inner[i]))) {
                    ++i;
                }
                value = inner.substr(valueStart, i - valueStart);
            }
        }
        // A key is empty only when i stands at '/' or '='; it is dropped, and stepping past that
        // character keeps the loop moving.
        if (!key.empty()) {
            tag.attributes[key] = value;
        } else if (i < inner.size()) {
            ++i;  // a stray '/' or '='
        }
    }
    return tag;
}

// Replaces lt, gt, amp, quot, apos, nbsp and numeric entities such as "&#233;" or "&#xE9;". An '&'
// with no ';' within the next ten characters, or with an unknown name, is kept as a literal '&',
// and scanning resumes right after it.
std::u32string DecodeEntities(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out.push_back(text[i]);
            continue;
        }
        const std::size_t end = text.find(';', i);
        if (end == std::string::npos || end - i > 10) {
            out.push_back('&');
            continue;
        }
        const std::string name = text.substr(i + 1, end - i - 1);
        std::u32string code;
        if (name == "lt") {
            code = U"<";
        } else if (name == "gt") {
            code = U">";
        } else if (name == "amp") {
            code = U"&";
        } else if (name == "quot") {
            code = U"\"";
        } else if (name == "apos") {
            code = U"'";
        } else if (name == "nbsp") {
            code = U"\u00A0";
        } else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            // strtol stops at the first character that is not a digit of the base, so "&#12ab;"
            // reads as 12; values outside 1 to 0x10FFFF, including unparsable ones, drop the
            // entity altogether.
            const long value = std::strtol(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
            if (value > 0 && value < 0x110000) {
                code.push_back(static_cast<char32_t>(value));
            }
        } else {
            out.push_back('&');
            continue;
        }
        // Re-encode so that one decoding pass handles the whole text.
        for (char32_t c : code) {
            // Code points go out as UTF-8 of one to four bytes by size: 0xE9 falls in the two-byte
            // case and gives 0xC3 0xA9.
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
            } else if (c < 0x800) {
                out.push_back(static_cast<char>(0xC0 | (c >> 6)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            } else if (c < 0x10000) {
                out.push_back(static_cast<char>(0xE0 | (c >> 12)));
                out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            } else {
                out.push_back(static_cast<char>(0xF0 | (c >> 18)));
                out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
        // i lands on the ';', and the loop's ++i steps past it.
        i = end;
    }
    // An entity decoded to '<' or '&' stays text, because tags were split off before this runs.
    return DecodeUtf8(out);
}

// Accepts exactly six hex digits, with an optional '#'; anything else returns `fallback`.
// "#FF8000" gives red 255, green 128, blue 0, and the alpha comes from `fallback` in every case.
Rgba ParseColor(const std::string& value, Rgba fallback) {
    std::string hex = value;
    if (!hex.empty() && hex[0] == '#') {
        hex.erase(0, 1);
    }
    if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(),
                                        [](unsigned char c) { return std::isxdigit(c) != 0; })) {
        return fallback;
    }
    const unsigned long rgb = std::strtoul(hex.c_str(), nullptr, 16);
    return Rgba{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb), fallback.a};
}

// A length in pixels as twips; `fallback` when it is no number.
double Pixels(const std::string& value, double fallback) {
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    // strtod reads a leading number and ignores the rest, so "12px" gives 240 twips; text with no
    // leading number keeps `fallback`.
    return end == value.c_str() ? fallback : v * 20;
}

// Applies a tag that opens an element to the format.
void Open(const Tag& tag, TextFormat& f) {
    auto attr = [&](const char* name) -> const std::string* {
        auto it = tag.attributes.find(name);
        return it == tag.attributes.end() ? nullptr : &it->second;
    };
    // Unknown tag names change nothing here, but HtmlText still pushes them, so their closing tag
    // pops them as usual.
    if (tag.name == "b") {
        f.bold = true;
    } else if (tag.name == "i") {
        f.italic = true;
    } else if (tag.name == "u") {
        f.underline = true;
    } else if (tag.name == "li") {
        f.bullet = true;
    } else if (tag.name == "p") {
        if (const std::string* align = attr("align")) {
            const std::string a = Lower(*align);
            // Any other align value, including an empty one, sets Left; a <p> without align keeps
            // the inherited alignment.
            f.align = a == "center"    ? TextAlign::Center
                      : a == "right"   ? TextAlign::Right
                      : a == "justify" ? TextAlign::Justify
                                       : TextAlign::Left;
        }
    } else if (tag.name == "font") {
        // With no comma, find gives npos and the name is only cut to kMaxFaceName;
        // "Arial,Helvetica" keeps "Arial".
        if (const std::string* face = attr("face")) {
            // A list of faces names the first one.
            f.font = face->substr(0, std::min(face->find(','), kMaxFaceName));
        }
        if (const std::string* color = attr("color")) {
            f.color = ParseColor(*color, f.color);
        }
        if (const std::string* size = attr("size"); size != nullptr && !size->empty()) {
            // "+2" and "-2" change the size by pixels.
            const bool relative = (*size)[0] == '+' || (*size)[0] == '-';
            // Pixels gives twips. A relative size is parsed with fallback 0, so "+2" yields 40,
            // which is added: base 240 becomes 280. An absolute "12" replaces the size with 240.
            // The result is held between 1 and 127 pixels (20 to 2540 twips).
            const double px = Pixels(*size, relative ? 0 : f.size);
            f.size = std::clamp(relative ? f.size + px : px, 20.0, 127.0 * 20);
        }
    } else if (tag.name == "textformat") {
        // An attribute that does not parse as a number leaves its field unchanged.
        if (const std::string* v = attr("leftmargin")) {
            f.leftMargin = Pixels(*v, f.leftMargin);
        }
        if (const std::string* v = attr("rightmargin")) {
            f.rightMargin = Pixels(*v, f.rightMargin);
        }
        if (const std::string* v = attr("indent")) {
            f.indent = Pixels(*v, f.indent);
        }
        if (const std::string* v = attr("blockindent")) {
            f.blockIndent = Pixels(*v, f.blockIndent);
        }
        if (const std::string* v = attr("leading")) {
            f.leading = Pixels(*v, f.leading);
        }
    }
}

}  // namespace

// The lead byte sets the length (0 for a stray continuation byte or a byte from 0xF8 up), and its
// low bits start the code; each continuation byte then adds six bits, so 0xC3 0xA9 gives (0x03 <<
// 6) | 0x29 = 0xE9. A sequence cut short by the end of the text, or by a byte without the 10
// prefix, emits only its lead byte as a code point and resumes at the next byte.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int length = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 0;
        char32_t code = length == 1   ? c
                        : length == 2 ? c & 0x1F
                        : length == 3 ? c & 0x0F
                                      : c & 0x07;
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// Empty input gives an empty list, since Append skips empty text.
FormattedText PlainText(const std::string& utf8, const TextFormat& base) {
    FormattedText out;
    Append(out, NormaliseNewlines(DecodeUtf8(utf8)), base);
    return out;
}

FormattedText HtmlText(const std::string& html, const TextFormat& base, bool multiline,
                       bool breakInParagraphFormat) {
    FormattedText out;
    // Formats of the open elements; the innermost last.
    std::vector<std::pair<std::string, TextFormat>> open{{"", base}};
    // Breaks from <br> use the innermost format. A field that is not multiline drops them, while
    // line ends written in the text itself still pass through NormaliseNewlines.
    auto newline = [&] {
        if (multiline) {
            Append(out, U"\n", open.back().second);
        }
    };
    std::size_t i = 0;
    while (i < html.size()) {
        if (html[i] != '<') {
            // find gives npos when no tag follows, and min turns that into the end of the text.
            const std::size_t end = std::min(html.find('<', i), html.size());
            Append(out, NormaliseNewlines(DecodeEntities(html.substr(i, end - i))),
                   open.back().second);
            i = end;
            continue;
        }
        const std::size_t end = html.find('>', i);
        if (end == std::string::npos) {
            break;  // an unfinished tag ends the text
        }
        const Tag tag = ParseTag(html.substr(i + 1, end - i - 1));
        i = end + 1;
        // The name is checked before the closing flag, so "</br>" breaks too, and <br> never goes
        // on the stack.
        if (tag.name == "br" || tag.name == "sbr") {
            newline();
            continue;
        }
        if (tag.closing) {
            // Closes the innermost element of that name, and any left open
            // inside it.
            for (std::size_t k = open.size(); k-- > 1;) {
                if (open[k].first == tag.name) {
                    // k stops above index 0, so a closing tag with no open element of that name
                    // does nothing. In "<p><b>x</p>", </p> finds p at index 1, `inside` is the
                    // bold format, and the resize drops both elements.
                    const TextFormat inside = open.back().second;
                    open.resize(k);
                    if ((tag.name == "p" || tag.name == "li") && multiline) {
                        // The break is added after the pop, in either the element's innermost
                        // format or the format around it.
                        Append(out, U"\n", breakInParagraphFormat ? inside : open.back().second);
                    }
                    break;
                }
            }
            continue;
        }
        if (open.size() >= kMaxOpenElements) {
            continue;  // deeper nesting changes nothing a reader would see
        }
        // Each element starts from a copy of the format around it, so closing the element restores
        // that format exactly.
        TextFormat f = open.back().second;
        Open(tag, f);
        open.emplace_back(tag.name, f);
    }
    // The paragraph the last </p> ended is not followed by an empty one.
    if (!out.empty() && !out.back().text.empty() && out.back().text.back() == U'\n') {
        // Only one trailing '\n' is removed: "<p>a</p><p>b</p>" gives "a\nb\n", then "a\nb". A
        // span this leaves empty is removed.
        out.back().text.pop_back();
        if (out.back().text.empty()) {
            out.pop_back();
        }
    }
    return out;
}

}  // namespace marlin::swf
