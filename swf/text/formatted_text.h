#pragma once
// Text with its formats: what an edit text shows, from its plain or HTML
// text, before lines are set. Paragraphs end at '\n'; a paragraph takes
// its alignment, margins, indent, leading and bullet from the format of
// its first character.
#include <string>
#include <vector>

#include "swf/geometry.h"
#include "swf/text.h"

namespace marlin::swf {

struct TextFormat {
    std::string font = "_sans";  // the face's name
    double size = 240;           // twips
    Rgba color{0, 0, 0, 255};
    bool bold = false, italic = false, underline = false;
    TextAlign align = TextAlign::Left;
    double leftMargin = 0, rightMargin = 0, indent = 0, blockIndent = 0;  // twips
    double leading = 0;                                                   // twips
    bool bullet = false;
};

struct TextSpan {
    std::u32string text;
    TextFormat format;
};

using FormattedText = std::vector<TextSpan>;

// UTF-8 to code points; a byte that is not valid UTF-8 stands for itself.
std::u32string DecodeUtf8(const std::string& text);

// Plain text in one format; "\r\n" and "\r" end paragraphs like "\n".
FormattedText PlainText(const std::string& utf8, const TextFormat& base);

// The HTML subset of edit texts: <p align>, <br>, <font face size color>,
// <b>, <i>, <u>, <textformat leftmargin rightmargin indent blockindent
// leading> and <li>, with the usual entities. Unknown tags are ignored. A
// field that is not multiline keeps its text on one paragraph. The break
// a closing </p> or </li> adds takes the format around the element, or with
// `breakInParagraphFormat` (as movies before version 7 read HTML) the
// element's own.
FormattedText HtmlText(const std::string& html, const TextFormat& base, bool multiline,
                       bool breakInParagraphFormat = false);

}  // namespace marlin::swf
