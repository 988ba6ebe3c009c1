/*
 * Builds and caches the fills that paint a text object. Lookup keys a laid-out Entry by the edit
 * text instance or by the static text's character, and lays it out again only when an edit text's
 * text or look has changed; it wipes every cache when the movie changes or the entry count passes
 * kMaxEntries. Outline turns each face's glyph into a PathData through PathSink once and keeps it
 * in outlines_. Collect calls Lookup, then appends background, border, glyphs and underlines in
 * that order.
 */
#include "swf/render/text_drawing.h"

#include <algorithm>
#include <cmath>

namespace marlin::swf {

namespace {

// Feeds a face's outline callbacks into a PathData and remembers the last end point, because a
// quadratic needs its start point to be raised to a cubic.
class PathSink final : public OutlineSink {
  public:
    explicit PathSink(PathData& path) : path_(path) {}
    void MoveTo(double x, double y) override {
        path_.MoveTo(x, y);
        x_ = x;
        y_ = y;
    }
    void LineTo(double x, double y) override {
        path_.LineTo(x, y);
        x_ = x;
        y_ = y;
    }
    // Example: from (0,0) with control (3,0) to (3,3), the cubic's controls come out as (2,0) and
    // (3,1).
    void QuadTo(double cx, double cy, double x, double y) override {
        // The same curve as a cubic, its controls two thirds towards the quad's.
        path_.CurveTo(x_ + 2.0 / 3.0 * (cx - x_), y_ + 2.0 / 3.0 * (cy - y_),
                      x + 2.0 / 3.0 * (cx - x), y + 2.0 / 3.0 * (cy - y), x, y);
        x_ = x;
        y_ = y;
    }
    void CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override {
        path_.CurveTo(c1x, c1y, c2x, c2y, x, y);
        x_ = x;
        y_ = y;
    }
    void Close() override { path_.Close(); }

  private:
    PathData& path_;
    double x_ = 0, y_ = 0;
};

void AddRect(PathData& path, double x0, double y0, double x1, double y1) {
    path.MoveTo(x0, y0);
    path.LineTo(x1, y0);
    path.LineTo(x1, y1);
    path.LineTo(x0, y1);
    path.Close();
}

}  // namespace

// Glyph fills returned by earlier Collect calls point into outlines_, so they are invalid once
// this runs.
void TextDrawing::Clear() {
    entries_.clear();
    outlines_.clear();
    faces_.reset();
    facesMovie_ = nullptr;
}

// Empty outlines are cached too, so a blank glyph such as a space is asked of the face only once;
// they come back as null so that Collect skips them.
const PathData* TextDrawing::Outline(const FontFace* face, int glyph) {
    const auto key = std::make_pair(face, glyph);
    auto it = outlines_.find(key);
    if (it == outlines_.end()) {
        PathData path;
        PathSink sink(path);
        face->Outline(glyph, sink);
        it = outlines_.emplace(key, std::move(path)).first;
    }
    return it->second.Empty() ? nullptr : &it->second;
}

// Null when the object is neither an edit text nor a defined character, or when the character is
// not a static text.
const TextDrawing::Entry* TextDrawing::Lookup(const Movie& movie, const DisplayObject& object) {
    const EditTextState* edit = object.editText.get();
    auto found = movie.dictionary.find(object.characterId);
    const bool defined = found != movie.dictionary.end() && found->second;
    if (edit == nullptr && !defined) {
        return nullptr;
    }
    // The reset runs before the key lookup, so no entry or outline from another movie is ever
    // returned.
    if (facesMovie_ != &movie || !faces_ || entries_.size() > kMaxEntries) {
        // Faces point into the movie they came from.
        entries_.clear();
        outlines_.clear();
        faces_ = std::make_unique<TextFaces>(movie);
        facesMovie_ = &movie;
    }
    // Static texts are kept per character, edit texts per instance (each
    // has its own text and settings).
    const void* key = edit != nullptr ? static_cast<const void*>(edit) : found->second.get();
    // A hit is reused only while it still matches: for a static text the same character object,
    // for an edit text every input that shaped its layout and boxes; otherwise it is laid out
    // again and replaces the old entry under the same key.
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        const Entry& e = it->second;
        if (edit == nullptr
                ? e.character == found->second
                : (e.text == edit->text && e.html == edit->html && e.field == edit->field &&
                   e.background == edit->background && e.backgroundColor == edit->backgroundColor &&
                   e.borderColor == edit->borderColor)) {
            return &it->second;
        }
    }
    Entry entry;
    if (edit != nullptr) {
        const EditTextDefinition& field = edit->field;
        entry.text = edit->text;
        entry.html = edit->html;
        entry.field = field;
        entry.background = edit->background;
        entry.backgroundColor = edit->backgroundColor;
        entry.borderColor = edit->borderColor;
        entry.layout = LayOutEditText(movie, field, edit->text, edit->html, *faces_);
        // Layout positions are relative to the field's top-left corner, so the boxes are shifted
        // by it into the object's coordinates.
        const double x0 = field.bounds.xMin, y0 = field.bounds.yMin;
        for (const UnderlineSpan& u : entry.layout.underlines) {
            AddRect(entry.boxes.emplace_back(), x0 + u.x0, y0 + u.y, x0 + u.x1,
                    y0 + u.y + u.thickness);
        }
        // The background goes in after the underlines, making it the last box; Collect relies on
        // that order.
        if (edit->background) {
            AddRect(entry.boxes.emplace_back(), x0, y0, field.bounds.xMax, field.bounds.yMax);
        }
    } else if (const auto* st = std::get_if<StaticTextDefinition>(found->second.get())) {
        entry.character = found->second;
        entry.layout = LayOutStaticText(*st, *faces_);
    } else {
        return nullptr;
    }
    return &entries_.insert_or_assign(key, std::move(entry)).first->second;
}

bool TextDrawing::Collect(const Movie& movie, const DisplayObject& object, const Matrix& toDevice,
                          std::vector<TextFill>& out, Box& clip) {
    const Entry* entry = Lookup(movie, object);
    if (entry == nullptr) {
        return false;
    }
    // Maps layout coordinates into the object's: the field's corner offset for an edit text, the
    // static text's own matrix otherwise.
    Matrix base;
    std::size_t underlines = entry->boxes.size();
    if (object.editText) {
        const EditTextDefinition& field = entry->field;
        base.tx = field.bounds.xMin;
        base.ty = field.bounds.yMin;
        clip = Box{static_cast<double>(field.bounds.xMin), static_cast<double>(field.bounds.yMin),
                   static_cast<double>(field.bounds.xMax), static_cast<double>(field.bounds.yMax)};
        // Painted first, under everything, and taken out of the count so the last loop draws
        // underlines only.
        if (entry->background) {
            underlines -= 1;
            out.push_back(
                TextFill{&entry->boxes[underlines], Matrix{}, true, entry->backgroundColor});
        }
        if (field.border) {
            // The frame is a pixel wide whatever the field's scale.
            const double px = 1 / std::max(std::hypot(toDevice.a, toDevice.b), 1e-9);
            const double py = 1 / std::max(std::hypot(toDevice.c, toDevice.d), 1e-9);
            const Box& b = clip;
            frame_ = PathData{};
            // Its right and bottom lines lie just outside the box.
            AddRect(frame_, b.xMin, b.yMin, b.xMax + px, b.yMax + py);
            // Filled even-odd with the outer box, this inner box leaves a ring one pixel wide on
            // each side.
            AddRect(frame_, b.xMin + px, b.yMin + py, b.xMax, b.yMax);
            out.push_back(TextFill{&frame_, Matrix{}, false, entry->borderColor});
            // Widened so the frame's right and bottom lines are not clipped away.
            clip.xMax += px;
            clip.yMax += py;
        }
    } else if (const auto* st = std::get_if<StaticTextDefinition>(entry->character.get())) {
        base = st->matrix;
    }
    // Each glyph is scaled from em units by size over the em square, then placed at its pen
    // position under base; a size of 240 with an em square of 1024 gives a scale of 0.234375.
    for (const GlyphPlacement& g : entry->layout.glyphs) {
        const PathData* path = Outline(g.face, g.glyph);
        if (path == nullptr) {
            continue;
        }
        const double scale = g.size / g.face->EmSquare();
        Matrix glyph;
        glyph.a = glyph.d = scale;
        glyph.tx = g.x;
        glyph.ty = g.y;
        out.push_back(
            TextFill{path, Multiply(base, glyph), g.face->NonZeroWinding(), g.color, true});
    }
    // Underlines paint last, over the glyphs; box i matches span i because the boxes were built
    // from layout.underlines in order.
    for (std::size_t i = 0; i < underlines; ++i) {
        out.push_back(
            TextFill{&entry->boxes[i], Matrix{}, true, entry->layout.underlines[i].color});
    }
    return !out.empty();
}

}  // namespace marlin::swf
