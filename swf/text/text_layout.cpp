/*
 * Sets formatted text into lines within a field's width. Run cuts the spans into paragraphs at
 * '\n' and measures each character into an Item through the resolver. SetParagraph finds line ends
 * with BreakAt when word wrap is on. SetLine computes each line's height, alignment and
 * justification, then adds glyph placements and underlines to out_. nextTop_ carries the top of
 * the next line down the text, starting at kFieldGutter. Items point at the spans' formats, so the
 * text must outlive the run.
 */
#include "swf/text/text_layout.h"

#include <algorithm>
#include <cmath>

namespace marlin::swf {

namespace {

// Bullets stand half way into the indent that list items get.
constexpr double kBulletIndent = 720;  // twips
constexpr char32_t kBullet = U'\u2022';

// One measured character; glyph stays -1 and advance 0 when no usable face was found.
struct Item {
    char32_t c = 0;
    const TextFormat* format = nullptr;
    const FontFace* face = nullptr;
    int glyph = -1;
    double advance = 0;  // twips
};

// A no-break space counts as a space here, so lines may break at it and justification may widen
// it.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u00A0';
}

// Twips per EM unit: size 240 on a 1024-unit EM gives 0.234375, so an advance of 500 units becomes
// 117.1875 twips.
double Scale(const Item& item) {
    return item.format->size / item.face->EmSquare();
}

class Layouter {
  public:
    Layouter(const FieldSettings& field, const FaceResolver& faces)
        : field_(field), faces_(faces) {}

    // An empty list of spans gives no lines at all, while text ending in '\n' adds a last, empty
    // paragraph in that span's format.
    TextLayout Run(const FormattedText& text) {
        std::vector<Item> paragraph;
        const TextFormat* last = nullptr;
        for (const TextSpan& span : text) {
            last = &span.format;
            for (char32_t c : span.text) {
                if (c == U'\n') {
                    // The format of the '\n' is the one an empty paragraph is measured in.
                    SetParagraph(paragraph, &span.format);
                    paragraph.clear();
                    continue;
                }
                // In a password field every character, spaces included, is measured, stored and
                // shown as '*'.
                paragraph.push_back(Measure(field_.password ? U'*' : c, span.format));
            }
        }
        if (last != nullptr) {
            SetParagraph(paragraph, last);
        }
        // out_ is moved out, so a Layouter yields its result once; LayOutText builds a new one for
        // each call.
        return std::move(out_);
    }

  private:
    Item Measure(char32_t c, const TextFormat& format) {
        Item item;
        item.c = c;
        item.format = &format;
        item.face = faces_(format);
        // A face whose EM size is not positive is treated like no face.
        if (item.face != nullptr && item.face->EmSquare() > 0) {
            item.glyph = item.face->Glyph(c);
            item.advance = item.face->Advance(item.glyph) * Scale(item);
        }
        return item;
    }

    // Breaks one paragraph into lines and sets them. `end` is the format
    // of the paragraph's end, which an empty paragraph takes its height from.
    void SetParagraph(const std::vector<Item>& items, const TextFormat* end) {
        // A paragraph's layout comes from its first character's format, or, when the paragraph is
        // empty, from the format it ended in.
        const TextFormat& pf = items.empty() ? *end : *items.front().format;
        const double bullet = pf.bullet ? kBulletIndent : 0;
        const double blockLeft = kFieldGutter + pf.leftMargin + pf.blockIndent + bullet;
        // A bullet takes the list indent off the left side and off the width alike, and the gutter
        // is taken from both sides.
        const double blockWidth = field_.width - 2 * kFieldGutter - pf.leftMargin - pf.rightMargin -
                                  pf.blockIndent - bullet;
        std::size_t start = 0;
        bool first = true;
        // A do-while, so an empty paragraph still sets one empty line and moves the following
        // lines down.
        do {
            // Only the first line gets `indent`, which shifts that line and narrows it by the same
            // amount.
            const double indent = first ? pf.indent : 0;
            const double avail = blockWidth - indent;
            // Without word wrap the whole paragraph is one line, however wide.
            std::size_t stop = field_.wordWrap ? BreakAt(items, start, avail) : items.size();
            SetLine(items, start, stop, pf, *end, blockLeft + indent, avail, stop < items.size(),
                    first && pf.bullet);
            // Spaces at a break belong to neither line.
            while (stop < items.size() && IsSpace(items[stop].c)) {
                ++stop;
            }
            start = stop;
            first = false;
        } while (start < items.size());
    }

    // Where the line starting at `start` ends: after the last space that
    // keeps the words before it within `avail`, or inside a word that
    // alone is wider; at least one character per line.
    static std::size_t BreakAt(const std::vector<Item>& items, std::size_t start, double avail) {
        // With avail 100 and every advance 30: in "ab cd" the space sets lastBreak to 3 with x at
        // 90, and 'c' would reach 120, so the line is "ab " and 'c' starts the next. In "abcd"
        // there is no space, so the break falls before 'd'. Spaces never cause a break, and the i
        // > start test lets the first character through however wide it is.
        double x = 0;
        std::size_t lastBreak = start;
        for (std::size_t i = start; i < items.size(); ++i) {
            if (IsSpace(items[i].c)) {
                lastBreak = i + 1;
                x += items[i].advance;
                continue;
            }
            if (x + items[i].advance > avail && i > start) {
                return lastBreak > start ? lastBreak : i;
            }
            x += items[i].advance;
        }
        return items.size();
    }

    void SetLine(const std::vector<Item>& items, std::size_t from, std::size_t to,
                 const TextFormat& pf, const TextFormat& end, double left, double avail,
                 bool wrapped, bool withBullet) {
        LineBox line;
        std::size_t shown = to;  // trailing spaces take no width
        while (shown > from && IsSpace(items[shown - 1].c)) {
            --shown;
        }
        std::size_t spaces = 0;
        // line.text keeps trailing spaces, but only characters before `shown` count toward the
        // width and toward the spaces that justification spreads over.
        for (std::size_t i = from; i < to; ++i) {
            const Item& item = items[i];
            line.text.push_back(item.c);
            if (i < shown) {
                line.width += item.advance;
                spaces += IsSpace(item.c) ? 1 : 0;
            }
            // Trailing spaces still raise the line's ascent and descent.
            if (item.face != nullptr) {
                line.ascent = std::max(line.ascent, item.face->Ascent() * Scale(item));
                line.descent = std::max(line.descent, item.face->Descent() * Scale(item));
            }
        }
        if (from == to) {
            // An empty line is as high as its format's font.
            const FontFace* face = faces_(end);
            if (face != nullptr && face->EmSquare() > 0) {
                line.ascent = face->Ascent() * end.size / face->EmSquare();
                line.descent = face->Descent() * end.size / face->EmSquare();
            }
        }
        double spaceExtra = 0;
        switch (pf.align) {
            case TextAlign::Left:
                line.left = left;
                break;
            case TextAlign::Right:
                // Right and center alignment clamp the slack at zero, so a line wider than avail
                // starts at `left`.
                line.left = left + std::max(0.0, avail - line.width);
                break;
            case TextAlign::Center:
                line.left = left + std::max(0.0, avail - line.width) / 2;
                break;
            case TextAlign::Justify:
                line.left = left;
                // Justified lines fill the width, except a paragraph's last.
                if (wrapped && spaces > 0 && avail > line.width) {
                    // For example, avail 1000, width 880 and 3 spaces give each space 40 more
                    // twips.
                    spaceExtra = (avail - line.width) / static_cast<double>(spaces);
                }
                break;
        }
        // Lines stack downwards: the baseline sits one ascent below the top, and the next top lies
        // descent plus the paragraph's leading below the baseline.
        line.baseline = nextTop_ + line.ascent;
        nextTop_ = line.baseline + line.descent + pf.leading;

        if (withBullet && from < to) {
            // The bullet is measured in the first item's format and centred in the list indent,
            // 360 twips left of the text; it is dropped when that face has no such glyph.
            const Item dot = Measure(kBullet, *items[from].format);
            if (dot.face != nullptr && dot.glyph >= 0) {
                out_.glyphs.push_back(GlyphPlacement{dot.face, dot.glyph, left - kBulletIndent / 2,
                                                     line.baseline, dot.format->size,
                                                     dot.format->color});
            }
        }
        double x = line.left;
        for (std::size_t i = from; i < shown; ++i) {
            const Item& item = items[i];
            // Spaces and characters without a glyph draw nothing but still move x, so the rest of
            // the line keeps its place.
            if (item.face != nullptr && item.glyph >= 0 && !IsSpace(item.c)) {
                out_.glyphs.push_back(GlyphPlacement{item.face, item.glyph, x, line.baseline,
                                                     item.format->size, item.format->color});
            }
            const double step = item.advance + (IsSpace(item.c) ? spaceExtra : 0);
            // An underline covers the whole step, justification space included, so underlined
            // words with spaces between them join into one span.
            if (item.format->underline) {
                Underline(x, x + step, line.baseline, *item.format);
            }
            x += step;
        }
        out_.lines.push_back(std::move(line));
    }

    // Joins the piece to the underline before it when they touch.
    void Underline(double x0, double x1, double baseline, const TextFormat& f) {
        // Offset and thickness are at least 20 twips: at size 240 both are 20, and at 480 the
        // offset is 30 and the thickness 24.
        const double y = baseline + std::max(20.0, f.size / 16);
        const double thickness = std::max(20.0, f.size / 20);
        if (!out_.underlines.empty()) {
            UnderlineSpan& last = out_.underlines.back();
            // Pieces merge only at the same height and color, and when they touch within half a
            // twip; thickness is not compared.
            if (last.y == y && last.color == f.color && std::abs(last.x1 - x0) < 0.5) {
                last.x1 = x1;
                return;
            }
        }
        out_.underlines.push_back(UnderlineSpan{x0, x1, y, thickness, f.color});
    }

    const FieldSettings& field_;
    const FaceResolver& faces_;
    TextLayout out_;
    double nextTop_ = kFieldGutter;
};

}  // namespace

TextLayout LayOutText(const FormattedText& text, const FieldSettings& field,
                      const FaceResolver& faces) {
    return Layouter(field, faces).Run(text);
}

}  // namespace marlin::swf
