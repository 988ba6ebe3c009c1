#pragma once
// What scripts see of an edit text: its characters, each with its full
// format, the format new text gets, and the settings that only scripts
// read. The model writes the field's text back as HTML for drawing.
#include <cstdint>
#include <string>
#include <vector>

#include "swf/display_list.h"

namespace marlin::swf {
struct Movie;
}

namespace marlin::swf::avm1 {

class Interpreter;
class Object;

// Every setting of one character, as a TextFormat reads them in pixels.
struct CharFormat {
    std::string font = "Times New Roman";
    double size = 12;
    std::uint32_t color = 0;
    bool bold = false, italic = false, underline = false, bullet = false, kerning = false;
    std::string url, target, align = "left", display = "block";
    double blockIndent = 0, indent = 0, leading = 0, leftMargin = 0, rightMargin = 0;
    double letterSpacing = 0;
    friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

struct TextFieldModel {
    // Paragraphs end at '\n' (breaks of tags and plain text) or '\r'.
    std::u32string text;
    std::vector<CharFormat> formats;  // one per character
    CharFormat newFormat;
    // Where HTML text starts: the field's first format, whatever new text
    // gets since.
    CharFormat htmlBase;
    bool html = false;  // the script's `html` setting
    // The text was last set as HTML: its returns then show in no text.
    bool inputHtml = false;
    bool multiline = false;
    bool condenseWhite = false;
    std::string autoSize = "none";
    std::string variable;  // empty: none
    std::string restrict;  // empty: none
    bool restrictSet = false;
    int maxChars = 0;  // 0: no limit
    int scroll = 1, hscroll = 0;
    // An autoSize change whose layout waits until the field's position or
    // size is read.
    bool layoutPending = false;
    bool selectable = true;
};

// The model of a field, made from what the field shows when first asked.
TextFieldModel& ModelOf(const Movie& movie, EditTextState& state);
// Shows the model's text in the field (as HTML, with the model's formats).
void ShowModel(EditTextState& state);
// The field's text as the htmlText property reads it.
std::string HtmlOf(const TextFieldModel& model);
// Replaces characters [begin, end) with `text`, each in `format`.
void ReplaceChars(TextFieldModel& model, std::size_t begin, std::size_t end,
                  const std::u32string& text, const CharFormat& format);
// Plain text as a field keeps it, breaks as they come.
std::u32string FieldChars(const std::string& utf8);
// The text as the `text` property reads it: newlines as returns, and
// without the returns of HTML input.
std::string ScriptText(const TextFieldModel& model);
std::string ToUtf8(const std::u32string& text);
// Sets the model from HTML; new text then continues in the format of the
// last character. `version` is the movie's.
void SetHtml(TextFieldModel& model, const std::string& html, int version);

}  // namespace marlin::swf::avm1
