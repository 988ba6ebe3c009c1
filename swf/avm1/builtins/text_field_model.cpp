#include "swf/avm1/builtins/text_field_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "swf/avm1/utf8.h"
#include "swf/text/formatted_text.h"
#include "swf/text/text_content.h"

namespace marlin::swf::avm1 {

namespace {

// Stands for a return typed into HTML while the HTML is read, so that it
// stays apart from the breaks tags make.
constexpr char32_t kRawReturn = 0xE000;

const char* AlignName(TextAlign a) {
    switch (a) {
        case TextAlign::Right:
            return "right";
        case TextAlign::Center:
            return "center";
        case TextAlign::Justify:
            return "justify";
        default:
            return "left";
    }
}

// A layout format (twips) as a script format (pixels).
CharFormat FromLayout(const TextFormat& f) {
    CharFormat c;
    c.font = f.font;
    c.size = std::round(f.size / 20.0);
    c.color = (static_cast<std::uint32_t>(f.color.r) << 16) |
              (static_cast<std::uint32_t>(f.color.g) << 8) | f.color.b;
    c.bold = f.bold;
    c.italic = f.italic;
    c.underline = f.underline;
    c.bullet = f.bullet;
    c.align = AlignName(f.align);
    c.leftMargin = std::round(f.leftMargin / 20.0);
    c.rightMargin = std::round(f.rightMargin / 20.0);
    c.indent = std::round(f.indent / 20.0);
    c.blockIndent = std::round(f.blockIndent / 20.0);
    c.leading = std::round(f.leading / 20.0);
    return c;
}

TextFormat ToLayout(const CharFormat& c) {
    TextFormat f;
    f.font = c.font;
    f.size = c.size * 20.0;
    f.color =
        Rgba{static_cast<std::uint8_t>(c.color >> 16), static_cast<std::uint8_t>(c.color >> 8),
             static_cast<std::uint8_t>(c.color), 255};
    f.bold = c.bold;
    f.italic = c.italic;
    f.underline = c.underline;
    f.bullet = c.bullet;
    f.align = c.align == "right"     ? TextAlign::Right
              : c.align == "center"  ? TextAlign::Center
              : c.align == "justify" ? TextAlign::Justify
                                     : TextAlign::Left;
    f.leftMargin = c.leftMargin * 20.0;
    f.rightMargin = c.rightMargin * 20.0;
    f.indent = c.indent * 20.0;
    f.blockIndent = c.blockIndent * 20.0;
    f.leading = c.leading * 20.0;
    return f;
}

void FromFormatted(TextFieldModel& model, const FormattedText& spans, bool keepParagraphs) {
    model.text.clear();
    model.formats.clear();
    for (const TextSpan& span : spans) {
        const CharFormat f = FromLayout(span.format);
        for (char32_t c : span.text) {
            if (c == kRawReturn) {
                c = U'\r';
            } else if (c == U'\n' && !keepParagraphs) {
                continue;
            }
            model.text.push_back(c);
            model.formats.push_back(f);
        }
    }
}

std::string Escape(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        switch (c) {
            case U'<':
                out += "&lt;";
                break;
            case U'>':
                out += "&gt;";
                break;
            case U'&':
                out += "&amp;";
                break;
            case U'"':
                out += "&quot;";
                break;
            default:
                out += Utf8Encode(c);
        }
    }
    return out;
}

std::string Number(double n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", n);
    return buf;
}

std::string Color(std::uint32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%06X", c & 0xFFFFFF);
    return buf;
}

std::string Upper(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

// The FONT attributes in which `f` differs from `base` (all of them when
// `base` is null).
std::string FontAttributes(const CharFormat& f, const CharFormat* base) {
    std::string out;
    if (!base || base->font != f.font) {
        out += " FACE=\"" + f.font + "\"";
    }
    if (!base || base->size != f.size) {
        out += " SIZE=\"" + Number(f.size) + "\"";
    }
    if (!base || base->color != f.color) {
        out += " COLOR=\"" + Color(f.color) + "\"";
    }
    if (!base || base->letterSpacing != f.letterSpacing) {
        out += " LETTERSPACING=\"" + Number(f.letterSpacing) + "\"";
    }
    if (!base || base->kerning != f.kerning) {
        out += std::string(" KERNING=\"") + (f.kerning ? "1" : "0") + "\"";
    }
    return out;
}

// One run of characters in one format inside a paragraph whose first
// character's format is `base`.
std::string Run(const std::u32string& text, const CharFormat& f, const CharFormat& base) {
    std::string open, close;
    const std::string attributes = FontAttributes(f, &base);
    if (!attributes.empty()) {
        open += "<FONT" + attributes + ">";
        close = "</FONT>" + close;
    }
    if (!f.url.empty()) {
        open += "<A HREF=\"" + f.url + "\" TARGET=\"" + f.target + "\">";
        close = "</A>" + close;
    }
    if (f.bold) {
        open += "<B>";
        close = "</B>" + close;
    }
    if (f.italic) {
        open += "<I>";
        close = "</I>" + close;
    }
    if (f.underline) {
        open += "<U>";
        close = "</U>" + close;
    }
    return open + Escape(text) + close;
}

std::string Paragraph(const TextFieldModel& m, std::size_t begin, std::size_t end) {
    const CharFormat& base = begin < m.formats.size() ? m.formats[begin] : m.newFormat;
    std::string body;
    std::size_t i = begin;
    while (i < end) {
        std::size_t j = i + 1;
        while (j < end && m.formats[j] == m.formats[i]) {
            ++j;
        }
        body += Run(m.text.substr(i, j - i), m.formats[i], base);
        i = j;
    }
    std::string out = base.bullet ? "<LI>" : "<P ALIGN=\"" + Upper(base.align) + "\">";
    out += "<FONT" + FontAttributes(base, nullptr) + ">" + body + "</FONT>";
    out += base.bullet ? "</LI>" : "</P>";
    std::string format;
    if (base.leftMargin != 0) {
        format += " LEFTMARGIN=\"" + Number(base.leftMargin) + "\"";
    }
    if (base.rightMargin != 0) {
        format += " RIGHTMARGIN=\"" + Number(base.rightMargin) + "\"";
    }
    if (base.indent != 0) {
        format += " INDENT=\"" + Number(base.indent) + "\"";
    }
    if (base.blockIndent != 0) {
        format += " BLOCKINDENT=\"" + Number(base.blockIndent) + "\"";
    }
    if (base.leading != 0) {
        format += " LEADING=\"" + Number(base.leading) + "\"";
    }
    if (!format.empty()) {
        out = "<TEXTFORMAT" + format + ">" + out + "</TEXTFORMAT>";
    }
    return out;
}

}  // namespace

std::u32string FieldChars(const std::string& utf8) {
    return DecodeUtf8(utf8);
}

std::string ScriptText(const TextFieldModel& m) {
    std::u32string shown;
    shown.reserve(m.text.size());
    for (char32_t c : m.text) {
        if (c == U'\r' && m.inputHtml) {
            continue;  // returns typed into HTML show in no text
        }
        shown.push_back(c == U'\n' ? U'\r' : c);
    }
    return ToUtf8(shown);
}

std::string ToUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        out += Utf8Encode(c);
    }
    return out;
}

TextFieldModel& ModelOf(const Movie& movie, EditTextState& state) {
    if (!state.scriptState) {
        auto model = std::make_shared<TextFieldModel>();
        const TextFormat base = EditTextFormat(movie, state.field);
        model->newFormat = FromLayout(base);
        model->htmlBase = model->newFormat;
        model->html = state.field.html;
        model->inputHtml = state.html;
        model->multiline = state.field.multiline;
        model->selectable = !state.field.noSelect;
        model->variable = state.field.variableName;
        model->maxChars = state.field.hasMaxLength ? state.field.maxLength : 0;
        if (state.field.autoSize) {
            model->autoSize = "left";
        }
        FromFormatted(*model,
                      state.html ? HtmlText(state.text, base, true) : PlainText(state.text, base),
                      true);
        state.scriptState = model;
    }
    return *static_cast<TextFieldModel*>(state.scriptState.get());
}

std::string HtmlOf(const TextFieldModel& m) {
    std::string out;
    if (m.text.empty()) {
        return out;  // no text, not even an empty paragraph
    }
    std::size_t begin = 0;
    while (begin <= m.text.size()) {
        std::size_t end = m.text.find_first_of(U"\r\n", begin);
        if (end == std::u32string::npos) {
            end = m.text.size();
        }
        // A final paragraph break ends the text; no empty paragraph follows.
        if (begin == end && end == m.text.size() && begin != 0) {
            break;
        }
        out += Paragraph(m, begin, end);
        begin = end + 1;
    }
    return out;
}

void ShowModel(EditTextState& state) {
    const auto* m = static_cast<const TextFieldModel*>(state.scriptState.get());
    if (!m) {
        return;
    }
    // The drawing side reads the model's paragraphs as HTML.
    state.text = HtmlOf(*m);
    state.html = true;
    // Every paragraph shows on a line of its own, as the model holds them.
    state.field.multiline = true;
}

void ReplaceChars(TextFieldModel& m, std::size_t begin, std::size_t end, const std::u32string& text,
                  const CharFormat& format) {
    begin = std::min(begin, m.text.size());
    end = std::clamp(end, begin, m.text.size());
    m.text.replace(begin, end - begin, text);
    m.formats.erase(m.formats.begin() + static_cast<std::ptrdiff_t>(begin),
                    m.formats.begin() + static_cast<std::ptrdiff_t>(end));
    m.formats.insert(m.formats.begin() + static_cast<std::ptrdiff_t>(begin), text.size(), format);
}

namespace {

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Text between tags as the field reads it. Before version 8 a run of
// nothing but white space is dropped, and condenseWhite makes each white
// space run of a text run one space; from version 8 on condenseWhite
// works across tags and drops the white space the text starts with.
// `afterWhite` carries that across runs. Returns are marked, to stay
// returns where the tags' breaks are newlines.
std::string ReadTextRun(const std::string& run, bool condenseWhite, int version, bool& afterWhite) {
    std::string out;
    if (version < 8) {
        if (std::all_of(run.begin(), run.end(), IsWhite)) {
            return out;
        }
        afterWhite = false;
    }
    for (std::size_t i = 0; i < run.size(); ++i) {
        if (condenseWhite && IsWhite(run[i])) {
            while (i + 1 < run.size() && IsWhite(run[i + 1])) {
                ++i;
            }
            if (!afterWhite) {
                out += ' ';
            }
            afterWhite = version >= 8;
        } else if (run[i] == '\r') {
            out += Utf8Encode(kRawReturn);
        } else {
            out += run[i];
            afterWhite = false;
        }
    }
    return out;
}

// The HTML a field reads, made ready for the HTML reader: <tab> is a tab,
// <br> breaks only multiline fields, and from version 7 on a line break
// right after a closing paragraph tag adds no paragraph of its own.
// `finalBreak`: the line break the text ends with (0: none).
std::string PrepareHtml(const TextFieldModel& m, const std::string& source, int version,
                        char32_t& finalBreak) {
    std::string html;
    finalBreak = 0;
    bool afterWhite = true;
    std::size_t i = 0;
    while (i < source.size()) {
        if (source[i] != '<') {
            const std::size_t next = std::min(source.find('<', i), source.size());
            const std::string run =
                ReadTextRun(source.substr(i, next - i), m.condenseWhite, version, afterWhite);
            html += run;
            if (!run.empty()) {
                finalBreak = run.back() == '\n'                      ? U'\n'
                             : run.ends_with(Utf8Encode(kRawReturn)) ? U'\r'
                                                                     : 0;
            }
            i = next;
            continue;
        }
        const std::size_t close = source.find('>', i);
        if (close == std::string::npos) {
            html += source.substr(i);
            break;
        }
        const std::string tag = source.substr(i, close + 1 - i);
        std::string name;
        for (std::size_t k = 1;
             k < tag.size() && std::isalpha(static_cast<unsigned char>(tag[k])) != 0; ++k) {
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[k])));
        }
        i = close + 1;
        if (name == "tab") {
            html += '\t';
            finalBreak = 0;
            continue;
        }
        if (name == "br" || name == "sbr") {
            if (m.multiline || version < 7) {
                html += tag;
                finalBreak = U'\n';
            }
            continue;
        }
        html += tag;
        if (Upper(tag) == "</P>") {
            finalBreak = 0;
            if (version >= 7 && i < source.size() && (source[i] == '\r' || source[i] == '\n')) {
                ++i;
            }
        }
    }
    return html;
}

}  // namespace

void SetHtml(TextFieldModel& m, const std::string& source, int version) {
    char32_t finalBreak = 0;
    const std::string html = PrepareHtml(m, source, version, finalBreak);
    // Version 8 reads HTML on from the format of new text; older movies
    // start over from the field's first format.
    const CharFormat& base = version >= 8 ? m.newFormat : m.htmlBase;
    FromFormatted(m, HtmlText(html, ToLayout(base), true, version < 7), true);
    // A newline that ends the text stays at its end (the reader drops the
    // one a last paragraph ends with).
    if (finalBreak == U'\n' && !m.text.empty()) {
        m.text.push_back(finalBreak);
        m.formats.push_back(m.formats.back());
    }
    // A closing paragraph tag at the very end adds no empty paragraph.
    if (finalBreak == 0 && !m.text.empty() && (m.text.back() == U'\r' || m.text.back() == U'\n')) {
        m.text.pop_back();
        m.formats.pop_back();
    }
    m.inputHtml = true;
    if (!m.formats.empty()) {
        m.newFormat = m.formats.back();
    }
}

}  // namespace marlin::swf::avm1
