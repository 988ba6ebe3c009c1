#pragma once
// Turns a placed text object into the fills that draw it: glyph outlines
// (cached once per face and glyph), underlines, and an edit text's
// background and border. Layouts are cached per character and text.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "swf/display_list.h"
#include "swf/movie.h"
#include "swf/render/shape_geometry.h"
#include "swf/text/text_content.h"

namespace marlin::swf {

// One fill: `path` under `matrix` (into the object's coordinates).
struct TextFill {
    const PathData* path = nullptr;
    Matrix matrix;
    bool nonZero = false;
    Rgba color;
    bool glyph = false;  // an outline of a glyph (stays valid until Clear)
};

class TextDrawing {
  public:
    // The fills of `object` (a static or edit text of `movie`) in painting
    // order; false when it shows nothing. `clip` becomes the box, in the
    // object's coordinates, that an edit text's content stays inside.
    // `toDevice` maps the object into device pixels (a border stays one
    // pixel wide); the border's path is valid until the next call.
    bool Collect(const Movie& movie, const DisplayObject& object, const Matrix& toDevice,
                 std::vector<TextFill>& out, Box& clip);
    void Clear();

  private:
    // Instances whose layouts stay cached at most; past it the cache
    // starts again.
    static constexpr std::size_t kMaxEntries = 4096;

    struct Entry {
        std::shared_ptr<const Character> character;  // a static text's
        // An edit text's look when it was laid out.
        std::string text;
        bool html = false;
        EditTextDefinition field;
        bool background = false;
        Rgba backgroundColor, borderColor;
        TextLayout layout;
        std::vector<PathData> boxes;  // underlines, then the background
    };

    const Entry* Lookup(const Movie& movie, const DisplayObject& object);
    const PathData* Outline(const FontFace* face, int glyph);

    std::unique_ptr<TextFaces> faces_;
    const Movie* facesMovie_ = nullptr;
    std::unordered_map<const void*, Entry> entries_;
    std::map<std::pair<const FontFace*, int>, PathData> outlines_;
    PathData frame_;  // the border of the field drawn last
};

}  // namespace marlin::swf
