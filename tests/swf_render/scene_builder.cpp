/*
 * Builds small movies in memory for the renderer's tests and draws them. The record helpers fill
 * in a ShapeRecord's fields together with the flags that mark them as present, and the edge
 * helpers take deltas rather than end points. Scene owns a Movie, whose dictionary Add and
 * AddSprite fill, and a stage display list that Place and PlaceIn fill. A character has to be
 * added before it is placed, because placing looks it up to decide whether it needs sprite state.
 * Render draws a Scene directly, while RenderWritten round-trips writer bytes through the parser
 * and the timeline runner.
 */
#include "tests/swf_render/scene_builder.h"

#include "swf/parser.h"
#include "swf/timeline_runner.h"

#include <cmath>
#include <numbers>

namespace marlin::swf::test {

FillStyle GradientFill(FillType type, Matrix m, std::vector<GradientStop> stops, SpreadMode spread,
                       InterpolationMode interpolation) {
    FillStyle f;
    f.type = type;
    f.gradient.matrix = m;
    f.gradient.stops = std::move(stops);
    f.gradient.spread = spread;
    f.gradient.interpolation = interpolation;
    return f;
}

Matrix Translate(double tx, double ty) {
    Matrix m;
    m.tx = tx;
    m.ty = ty;
    return m;
}

Matrix ScaleRotate(double sx, double sy, double degrees, double tx, double ty) {
    // Converts the angle to radians before building the matrix, so 90 becomes pi/2.
    return ScaleRotateTranslate(sx, sy, degrees * std::numbers::pi / 180.0, tx, ty);
}

// Only the move fields are set; the style flags keep their defaults, so a move alone leaves the
// style selection to whatever the defaults mean.
ShapeRecord MoveTo(std::int32_t x, std::int32_t y) {
    ShapeRecord r;
    r.hasMove = true;
    r.moveX = x;
    r.moveY = y;
    return r;
}

ShapeRecord Styles(std::uint32_t fill0, std::uint32_t fill1, std::uint32_t line) {
    ShapeRecord r;
    r.hasFill0 = r.hasFill1 = r.hasLine = true;
    r.fill0 = fill0;
    r.fill1 = fill1;
    r.line = line;
    return r;
}

// Styles raises all three flags, so every MoveStyles sets fill0, fill1 and line together; a 0 in
// any of them is passed on as given.
ShapeRecord MoveStyles(std::int32_t x, std::int32_t y, std::uint32_t fill0, std::uint32_t fill1,
                       std::uint32_t line) {
    ShapeRecord r = Styles(fill0, fill1, line);
    r.hasMove = true;
    r.moveX = x;
    r.moveY = y;
    return r;
}

ShapeRecord Edge(std::int32_t dx, std::int32_t dy) {
    ShapeRecord r;
    r.kind = ShapeRecord::Kind::StraightEdge;
    r.dx = dx;
    r.dy = dy;
    return r;
}

// The control delta is measured from the current point and the anchor delta from the control
// point, as AddCircle computes them.
ShapeRecord Curve(std::int32_t cdx, std::int32_t cdy, std::int32_t adx, std::int32_t ady) {
    ShapeRecord r;
    r.kind = ShapeRecord::Kind::CurvedEdge;
    r.dx = cdx;
    r.dy = cdy;
    r.anchorDx = adx;
    r.anchorDy = ady;
    return r;
}

// The four deltas sum to zero, so the path closes on (x, y); with x = 0, y = 0, w = 1200, h = 1000
// it visits (1200, 0), (1200, 1000) and (0, 1000) on the way back.
void AddRectEdges(std::vector<ShapeRecord>& records, std::int32_t x, std::int32_t y, std::int32_t w,
                  std::int32_t h, std::uint32_t fill0, std::uint32_t fill1, std::uint32_t line) {
    records.push_back(MoveStyles(x, y, fill0, fill1, line));
    records.push_back(Edge(w, 0));
    records.push_back(Edge(0, h));
    records.push_back(Edge(-w, 0));
    records.push_back(Edge(0, -h));
}

ShapeDefinition RectShape(std::uint16_t id, std::int32_t x, std::int32_t y, std::int32_t w,
                          std::int32_t h, FillStyle fill) {
    ShapeDefinition s;
    s.id = id;
    s.bounds = Rect{x, x + w, y, y + h};
    s.fills.push_back(fill);
    AddRectEdges(s.records, x, y, w, h, 0, 1, 0);
    return s;
}

// Stage sizes are given in pixels and stored at twenty units per pixel, so 160 x 120 becomes a
// frame of 3200 x 2400.
Scene::Scene(int stageWidthPx, int stageHeightPx) {
    movie.version = 10;
    movie.frameSize = Rect{0, stageWidthPx * 20, 0, stageHeightPx * 20};
    movie.frameRate = 24;
}

// The id is read before the shape is moved into the dictionary; an existing entry with the same id
// is replaced.
void Scene::Add(ShapeDefinition shape) {
    const std::uint16_t id = shape.id;
    movie.dictionary[id] = std::make_shared<const Character>(std::move(shape));
}

void Scene::AddSprite(std::uint16_t id) {
    SpriteDefinition sprite;
    sprite.id = id;
    movie.dictionary[id] = std::make_shared<const Character>(std::move(sprite));
}

// Only characters already in the dictionary that are sprites get a fresh SpriteState; on any other
// object PlaceIn has no display list to write into.
static DisplayObject& PlaceInto(DisplayList& list, std::uint16_t depth, std::uint16_t id, Matrix m,
                                const Movie& movie) {
    DisplayObject& obj = list[depth];
    obj.depth = depth;
    obj.characterId = id;
    obj.matrix = m;
    const Character* ch = movie.Find(id);
    if (ch != nullptr && std::holds_alternative<SpriteDefinition>(*ch)) {
        obj.sprite = std::make_shared<SpriteState>();
    }
    return obj;
}

DisplayObject& Scene::Place(std::uint16_t depth, std::uint16_t id, Matrix m) {
    return PlaceInto(stage, depth, id, m, movie);
}

DisplayObject& Scene::PlaceIn(DisplayObject& sprite, std::uint16_t depth, std::uint16_t id,
                              Matrix m) {
    // Dereferences sprite.sprite, so `sprite` must be a placed instance of a sprite character; the
    // returned reference points into that instance's own list.
    return PlaceInto(sprite.sprite->displayList, depth, id, m, movie);
}

cairo_surface_t* RenderWritten(const writer::MovieWriter& movie, int width, int height,
                               int frames) {
    // The writer's bytes go through the real parser. When parsing fails, the caller still gets a
    // surface to destroy, with nothing drawn on it.
    const std::vector<std::uint8_t> bytes = movie.Finish();
    const ParseOutcome parsed = ParseMovie(bytes.data(), bytes.size());
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (!parsed.movie) {
        return s;
    }
    TimelineRunner runner(parsed.movie);
    // Frame 1 is already current when the runner starts, so frames = 1 ticks no times and frames =
    // 3 ticks twice.
    for (int f = 1; f < frames; ++f) {
        runner.Tick();
    }
    CairoRenderer renderer;
    renderer.RenderFrame(*parsed.movie, runner.Stage(), parsed.movie->background, s);
    return s;
}

cairo_surface_t* Render(const Scene& scene, int width, int height, Rgba background) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    CairoRenderer renderer;
    renderer.RenderFrame(scene.movie, scene.stage, background, s);
    return s;
}

// Cairo's pending drawing is flushed before the memory is read. ARGB32 pixels are native 32-bit
// words with alpha in the top byte and colours premultiplied by alpha, and the shifts split them
// in that order.
Probe PixelAt(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[x];
    return Probe{static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff),
                 static_cast<int>(v & 0xff), static_cast<int>(v >> 24)};
}

}  // namespace marlin::swf::test
