#include "swf/render/cairo_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

#include "swf/drawing.h"
#include "swf/render/bitmap_cache.h"
#include "swf/render/blend_modes.h"
#include "swf/render/coverage_rasterizer.h"
#include "swf/render/fill_accumulator.h"
#include "swf/render/fill_paint.h"
#include "swf/render/filter_effects.h"
#include "swf/render/morph_cache.h"
#include "swf/render/path_flattener.h"
#include "swf/render/script_bitmap_painter.h"
#include "swf/render/shape_geometry.h"
#include "swf/render/span_painter.h"
#include "swf/render/stage_snapshot.h"
#include "swf/render/stroker.h"
#include "swf/render/text_drawing.h"
#include "swf/render/video_painter.h"
#include "swf/video/video_decoder.h"

namespace marlin::swf {

namespace {

// Sprites inside sprites are drawn recursively; a display list deeper than
// this is not drawn further (it cannot come from a sane movie).
constexpr int kMaxNesting = 64;
// Blended objects inside blended objects each take a layer the size of the
// picture; deeper ones are drawn as if they were normal.
constexpr std::size_t kMaxLayers = 8;

// Largest distance, in pixels, between a curve and the chords drawn for it.
constexpr double kCurveTolerance = 0.25;
// The same for round joins and caps: few chords each, so they can afford
// to be closer (a wide pen's cap shows its corners sooner than a curve).
constexpr double kRoundTolerance = 0.1;

struct CachedShape {
    std::shared_ptr<const Character> character;  // keeps the styles alive
    ShapeGeometry geometry;
};

// The pen of a stroke under an uneven scale (or a shear): the shape's
// matrix turns a round pen into an ellipse, whose half axes are kept at
// half a pixel or more, so that no side of a line grows thinner than a
// pixel. `toDevice` maps a frame in which that pen is the unit circle to
// device pixels; the largest half axis bounds how far that frame's errors
// grow. Pens that keep their width whatever the scale, hairlines, and
// even scales keep the round device pen.
struct EllipticPen {
    bool used = false;
    Matrix toDevice;
    double largest = 1;  // device pixels per unit of the pen's frame, at most
};

EllipticPen UnevenPen(const LineStyle& line, const Matrix& m) {
    EllipticPen pen;
    if (line.width == 0 || line.noHScale || line.noVScale) {
        return pen;
    }
    // Singular values of the linear part [a c; b d] and the direction of
    // the larger one.
    const double p = 0.5 * (m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d);
    const double det = std::fabs(m.a * m.d - m.b * m.c);
    const double root = std::sqrt(std::max(0.0, p * p - det * det));
    const double large = std::sqrt(p + root);
    const double small = large > 0 ? det / large : 0;
    if (!std::isfinite(large) || !(small > 1e-9) || large - small <= 1e-3 * large) {
        return pen;
    }
    const double angle = 0.5 * std::atan2(2 * (m.a * m.b + m.c * m.d),
                                          m.a * m.a + m.c * m.c - m.b * m.b - m.d * m.d);
    const double half = 0.5 * line.width;
    const double h1 = std::max(large * half, 0.5), h2 = std::max(small * half, 0.5);
    const double cs = std::cos(angle), sn = std::sin(angle);
    pen.used = true;
    pen.toDevice = Matrix{cs * h1, sn * h1, -sn * h2, cs * h2, 0, 0};
    pen.largest = std::max(h1, h2);
    return pen;
}

bool Usable(const Matrix& m) {
    const double det = m.a * m.d - m.b * m.c;
    return std::isfinite(det) && std::fabs(det) > 1e-12 && std::isfinite(m.tx) &&
           std::isfinite(m.ty);
}

}  // namespace

struct RendererCaches {
    std::unordered_map<std::uint16_t, CachedShape> shapes;
    GradientTables gradients;
    // Shapes scripts drew, by the drawing's current picture; an entry whose
    // picture is gone is dropped with its gradient tables.
    struct DrawnShape {
        std::weak_ptr<const ShapeDefinition> shape;
        ShapeGeometry geometry;
    };
    std::unordered_map<const ShapeDefinition*, DrawnShape> drawn;

    void ForgetDrawn(DrawnShape& entry) {
        for (const ShapeLayer& layer : entry.geometry.layers) {
            if (layer.fill) {
                gradients.Forget(layer.fill);
            }
        }
    }
    void PruneDrawn() {
        for (auto it = drawn.begin(); it != drawn.end();) {
            if (it->second.shape.expired()) {
                ForgetDrawn(it->second);
                it = drawn.erase(it);
            } else {
                ++it;
            }
        }
    }
    const ShapeGeometry* DrawnGeometry(const std::shared_ptr<const ShapeDefinition>& shape) {
        if (!shape) {
            return nullptr;
        }
        auto it = drawn.find(shape.get());
        if (it != drawn.end() && it->second.shape.lock() == shape) {
            return &it->second.geometry;
        }
        if (it != drawn.end()) {
            ForgetDrawn(it->second);
            drawn.erase(it);
        }
        DrawnShape entry{shape, BuildShapeGeometry(*shape)};
        return &drawn.insert_or_assign(shape.get(), std::move(entry)).first->second.geometry;
    }
    BitmapCache bitmaps;
    MorphCache morphs{gradients};
    FillAccumulator fillGroup;  // a shape's fills scan converted together
    // Offscreen pictures of blended objects, one per level of nesting,
    // the target's size, made on first need and kept.
    std::vector<std::vector<std::uint32_t>> layers;
    std::vector<std::uint32_t> shadedRow;  // a row of fill colours for it
    StageSnapshot snapshot;
    // Scan conversion, kept between frames so drawing allocates nothing.
    CoverageRasterizer rasterizer;
    PathFlattener flattener;
    Stroker stroker;
    CoverageUnion strokeUnion;
    std::vector<std::uint8_t> clip;        // mask coverage, a byte per target pixel
    std::vector<std::uint8_t> clippedRow;  // a row's coverage times the clip
    TextDrawing text;
    std::vector<TextFill> textFills;
    // Video decoders by stream id, with the stream each was made for.
    struct VideoEntry {
        std::shared_ptr<const VideoStreamDefinition> stream;
        std::unique_ptr<video::VideoDecoder> decoder;
    };
    std::unordered_map<std::uint16_t, VideoEntry> videos;

    // The picture of a video stream's frame; null when it has none.
    const video::VideoPicture* VideoFrame(const Movie& movie, std::uint16_t id, int frame) {
        auto found = movie.videos.find(id);
        if (found == movie.videos.end()) {
            return nullptr;
        }
        VideoEntry& entry = videos[id];
        if (entry.stream != found->second) {
            std::string warning;
            entry.stream = found->second;
            entry.decoder = video::VideoDecoder::Make(entry.stream, warning);
        }
        return entry.decoder ? entry.decoder->Picture(frame) : nullptr;
    }

    const ShapeGeometry* Geometry(const Movie& movie, std::uint16_t id) {
        auto found = movie.dictionary.find(id);
        if (found == movie.dictionary.end() || !found->second) {
            return nullptr;
        }
        const auto* shape = std::get_if<ShapeDefinition>(found->second.get());
        if (shape == nullptr) {
            return nullptr;
        }
        auto it = shapes.find(id);
        if (it == shapes.end() || it->second.character != found->second) {
            // A different character under a known id (another movie drawn
            // without Reset) must not reuse styles of the old one.
            if (it != shapes.end()) {
                gradients.Clear();
            }
            CachedShape entry{found->second, BuildShapeGeometry(*shape)};
            it = shapes.insert_or_assign(id, std::move(entry)).first;
        }
        return &it->second.geometry;
    }
};

namespace {

// One frame's drawing: the context, the movie and the current limits.
// Shapes are scan converted here and painted straight into the target;
// masks become a coverage clip that every painted row is multiplied by.
class FrameDrawer {
  public:
    FrameDrawer(cairo_surface_t* target, const Movie& movie, RendererCaches& caches,
                double stageScale);

    void SetVisibleBox(const Box& box) { visible_ = box; }
    // The stage's own matrix, where script masks are placed from.
    void SetStageMatrix(const Matrix& m) { stageMatrix_ = m; }
    void DrawStageShape(const ShapeGeometry& geo, const Matrix& m) {
        DrawShape(geo, m, ColorTransform{});
    }
    void DrawList(const DisplayList& list, const Matrix& m, const ColorTransform& cx, int nesting);
    // The stage's own list: the first `skip` objects are already in the
    // picture; `atKeep` runs once the first `keepAfter` objects are drawn.
    void DrawStage(const DisplayList& list, const Matrix& m, std::size_t skip,
                   std::size_t keepAfter, const std::function<void()>& atKeep);

  private:
    // The clip's bytes under a region, kept to restore when a mask ends.
    struct SavedClip {
        bool active = false;  // whether a clip applied before
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        std::vector<std::uint8_t> bytes;
    };

    struct ActiveMask {
        const DisplayObject* object = nullptr;
        Box savedVisible;
        SavedClip savedClip;
    };

    struct MaskPath {
        Matrix m;
        const PathData* path = nullptr;
        FillRule rule = FillRule::EvenOdd;
    };

    // Device pixels of `box` within the visible box and the target.
    struct PixelBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Empty() const { return x0 >= x1 || y0 >= y1; }
    };
    PixelBox VisiblePixels(const Box& box) const;

    void DrawObject(const DisplayObject& obj, const Matrix& parent, const ColorTransform& parentCx,
                    int nesting);
    // The object after any mask a script set for it.
    void DrawObjectMasked(const DisplayObject& obj, const Matrix& parent,
                          const ColorTransform& parentCx, int nesting);
    // The object's character under its full matrix and colour transform.
    void DrawContent(const DisplayObject& obj, const Matrix& m, const ColorTransform& cx,
                     int nesting);
    // Draws the object into a layer of its own, then blends the layer onto
    // what is drawn so far.
    void DrawInLayer(const DisplayObject& obj, const Matrix& m, const ColorTransform& cx,
                     int nesting, BlendMode mode);
    // Device pixels the object's drawing can touch, its filters included.
    Box DeviceBounds(const DisplayObject& obj, const Matrix& m, int nesting);
    // How far, in pixels, a filter list spreads a picture.
    static double FilterReach(const FilterList* filters);
    void DrawShape(const ShapeGeometry& geo, const Matrix& m, const ColorTransform& cx);
    void DrawLayer(const ShapeLayer& layer, const Matrix& m, const ColorTransform& cx);
    void DrawFillGroup(std::span<const ShapeLayer> group, const Matrix& m,
                       const ColorTransform& cx);
    // `coverage` times the mask clip, when one applies.
    const std::uint8_t* Clipped(int y, int x, int count, const std::uint8_t* coverage);
    bool ChoosePaint(const ShapeLayer& layer, const Matrix& m, const ColorTransform& cx,
                     SpanPainter& painter);
    bool ChooseBitmap(const FillStyle& fill, const Matrix& m, const ColorTransform& cx,
                      SpanPainter& painter);
    void AddFillEdges(const ShapeLayer& layer, const Matrix& m);
    void AddPathEdges(const PathData& path, const Matrix& m);
    void DrawText(const DisplayObject& obj, const Matrix& m, const ColorTransform& cx);
    void FillPath(const PathData& path, const Matrix& m, FillRule rule, Rgba color);
    // Paints the rows that `next` (a NextRow of a rasterizer or union) hands out.
    template <typename NextRow>
    void PaintRows(NextRow next, const SpanPainter& painter, const PixelBox& box);
    void PushClip(const std::vector<MaskPath>& paths, SavedClip& saved);
    void PopClip(SavedClip& saved);
    double LineWidth(const LineStyle& line, const Matrix& m) const;
    void CollectMask(const DisplayObject& obj, const Matrix& parent, int nesting,
                     std::vector<MaskPath>& out);
    void PushMask(std::vector<ActiveMask>& stack, const DisplayObject& obj, const Matrix& parent);
    void PopMask(std::vector<ActiveMask>& stack);
    void EndMasksBefore(std::vector<ActiveMask>& stack, int depth);
    // What scripts drew into a sprite; null when nothing.
    const ShapeGeometry* DrawnOf(const DisplayObject& obj);
    // The matrix of a sprite's parent on the stage, and its place there.
    bool PlaceOnStage(const SpriteState& clip, Matrix& parent, const DisplayObject*& place) const;

    cairo_surface_t* target_;
    std::uint8_t* pixels_;
    int stride_, width_, height_;
    bool opaque_;
    const Movie& movie_;
    RendererCaches& caches_;
    double stageScale_;
    Box visible_;  // device pixels that can still change
    Matrix stageMatrix_;
    bool clipped_ = false;        // caches_.clip applies
    std::size_t layerDepth_ = 0;  // layers being drawn into
};

FrameDrawer::FrameDrawer(cairo_surface_t* target, const Movie& movie, RendererCaches& caches,
                         double stageScale)
    : target_(target),
      pixels_(cairo_image_surface_get_data(target)),
      stride_(cairo_image_surface_get_stride(target)),
      width_(cairo_image_surface_get_width(target)),
      height_(cairo_image_surface_get_height(target)),
      opaque_(cairo_image_surface_get_format(target) == CAIRO_FORMAT_RGB24),
      movie_(movie),
      caches_(caches),
      stageScale_(stageScale) {
    const std::size_t bytes = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (caches_.clip.size() != bytes) {
        caches_.clip.assign(bytes, 0);
    }
    if (caches_.clippedRow.size() < static_cast<std::size_t>(width_)) {
        caches_.clippedRow.resize(static_cast<std::size_t>(width_));
    }
}

FrameDrawer::PixelBox FrameDrawer::VisiblePixels(const Box& box) const {
    PixelBox out;
    if (box.Empty() || visible_.Empty()) {
        return out;
    }
    // In doubles first: a huge shape's box does not fit an int.
    const double left = std::max({0.0, std::floor(box.xMin), std::floor(visible_.xMin)});
    const double top = std::max({0.0, std::floor(box.yMin), std::floor(visible_.yMin)});
    const double right =
        std::min({static_cast<double>(width_), std::ceil(box.xMax), std::ceil(visible_.xMax)});
    const double bottom =
        std::min({static_cast<double>(height_), std::ceil(box.yMax), std::ceil(visible_.yMax)});
    if (!(left < right) || !(top < bottom)) {
        return out;
    }
    out.x0 = static_cast<int>(left);
    out.y0 = static_cast<int>(top);
    out.x1 = static_cast<int>(right);
    out.y1 = static_cast<int>(bottom);
    return out;
}

double FrameDrawer::LineWidth(const LineStyle& line, const Matrix& m) const {
    if (line.width == 0) {
        return 1.0;  // hairline: one pixel whatever the scale
    }
    const double sx = std::hypot(m.a, m.b);
    const double sy = std::hypot(m.c, m.d);
    double scale = 0.5 * (sx + sy);
    if (line.noHScale && line.noVScale) {
        scale = stageScale_ / 20.0;
    } else if (line.noHScale) {
        scale = sy;
    } else if (line.noVScale) {
        scale = sx;
    }
    // Thinner lines still cover a pixel, as hairlines do.
    return std::max(1.0, line.width * scale);
}

void FrameDrawer::DrawShape(const ShapeGeometry& geo, const Matrix& m, const ColorTransform& cx) {
    if (geo.layers.empty() || !Usable(m)) {
        return;
    }
    Box device = TransformBox(m, geo.bounds);
    // Half the widest stroke, scaled or not (no-scale strokes keep their
    // width on a shrunken shape), and a pixel of anti-aliasing.
    const double strokeScale =
        std::max({std::hypot(m.a, m.b), std::hypot(m.c, m.d), stageScale_ / 20.0});
    const double margin = 0.5 * geo.widestLine * strokeScale + 2.0;
    device.Grow(margin);
    if (!device.Intersects(visible_)) {
        return;
    }
    // Fills that follow each other are scan converted together, so that
    // where two meet along an edge their coverage adds up to the whole
    // pixel instead of letting the background show through.
    const std::vector<ShapeLayer>& layers = geo.layers;
    for (std::size_t i = 0; i < layers.size();) {
        std::size_t end = i + 1;
        while (layers[i].kind == ShapeLayer::Kind::Fill && end < layers.size() &&
               layers[end].kind == ShapeLayer::Kind::Fill) {
            ++end;
        }
        if (end - i > 1) {
            DrawFillGroup(std::span<const ShapeLayer>(layers.data() + i, end - i), m, cx);
        } else {
            DrawLayer(layers[i], m, cx);
        }
        i = end;
    }
}

void FrameDrawer::DrawFillGroup(std::span<const ShapeLayer> group, const Matrix& m,
                                const ColorTransform& cx) {
    Box box;
    for (const ShapeLayer& layer : group) {
        box.Add(TransformBox(m, layer.path.Bounds()));
    }
    const PixelBox pixels = VisiblePixels(box);
    if (pixels.Empty()) {
        return;
    }
    FillAccumulator& sum = caches_.fillGroup;
    sum.Begin(pixels.x0, pixels.y0, pixels.x1, pixels.y1);
    std::vector<std::uint32_t>& shaded = caches_.shadedRow;
    if (shaded.size() < static_cast<std::size_t>(width_)) {
        shaded.resize(static_cast<std::size_t>(width_));
    }
    CoverageRasterizer& raster = caches_.rasterizer;
    for (const ShapeLayer& layer : group) {
        SpanPainter painter;
        if (!ChoosePaint(layer, m, cx, painter)) {
            continue;
        }
        const PixelBox own = VisiblePixels(TransformBox(m, layer.path.Bounds()));
        if (own.Empty()) {
            continue;
        }
        raster.Begin(own.x0, own.y0, own.x1, own.y1);
        AddFillEdges(layer, m);
        const FillRule rule =
            layer.fillRule == CAIRO_FILL_RULE_WINDING ? FillRule::NonZero : FillRule::EvenOdd;
        int y = 0, x = 0, count = 0;
        const std::uint8_t* coverage = nullptr;
        while (raster.NextRow(rule, &y, &x, &count, &coverage)) {
            coverage = Clipped(y, x, count, coverage);
            painter.ShadeRow(y, x, count, coverage, shaded.data());
            sum.Add(y, x, count, coverage, shaded.data());
        }
    }
    cairo_surface_flush(target_);
    sum.Composite(pixels_, stride_, opaque_);
    cairo_surface_mark_dirty_rectangle(target_, pixels.x0, pixels.y0, pixels.x1 - pixels.x0,
                                       pixels.y1 - pixels.y0);
}

const std::uint8_t* FrameDrawer::Clipped(int y, int x, int count, const std::uint8_t* coverage) {
    if (!clipped_) {
        return coverage;
    }
    const std::uint8_t* clip = caches_.clip.data() + static_cast<std::ptrdiff_t>(y) * width_ + x;
    std::uint8_t* row = caches_.clippedRow.data();
    for (int i = 0; i < count; ++i) {
        row[i] = static_cast<std::uint8_t>((coverage[i] * clip[i] + 127) / 255);
    }
    return row;
}

bool FrameDrawer::ChoosePaint(const ShapeLayer& layer, const Matrix& m, const ColorTransform& cx,
                              SpanPainter& painter) {
    const FillStyle* fill = layer.fill;
    if (fill == nullptr) {
        const Rgba c = cx.IsIdentity() ? layer.line->color : cx.Apply(layer.line->color);
        painter.SetSolid(c);
        return true;
    }
    switch (fill->type) {
        case FillType::Solid:
            painter.SetSolid(cx.IsIdentity() ? fill->color : cx.Apply(fill->color));
            return true;
        case FillType::LinearGradient:
        case FillType::RadialGradient:
        case FillType::FocalRadialGradient: {
            const GradientTable* table = caches_.gradients.Table(*fill, cx);
            if (table != nullptr && painter.SetGradient(*table, m)) {
                return true;
            }
            // A gradient squeezed to nothing shows its outermost colour.
            const Rgba last = PlayableStops(fill->gradient.stops).back().color;
            painter.SetSolid(cx.IsIdentity() ? last : cx.Apply(last));
            return true;
        }
        default:
            return ChooseBitmap(*fill, m, cx, painter);
    }
}

bool FrameDrawer::ChooseBitmap(const FillStyle& fill, const Matrix& m, const ColorTransform& cx,
                               SpanPainter& painter) {
    // A missing or damaged picture draws nothing; the rest of the frame
    // still does.
    const DecodedImage* image = caches_.bitmaps.Find(movie_, fill.bitmapId);
    BitmapPaint paint;
    if (image == nullptr || !Invert(Multiply(m, fill.bitmapMatrix), paint.deviceToBitmap)) {
        return false;
    }
    paint.image = image;
    paint.repeat =
        fill.type == FillType::RepeatingBitmap || fill.type == FillType::NonSmoothedRepeatingBitmap;
    paint.smooth = fill.type == FillType::RepeatingBitmap || fill.type == FillType::ClippedBitmap;
    paint.tinted = !cx.IsIdentity();
    paint.cx = cx;
    painter.SetBitmap(paint);
    return true;
}

void FrameDrawer::AddFillEdges(const ShapeLayer& layer, const Matrix& m) {
    AddPathEdges(layer.path, m);
}

void FrameDrawer::AddPathEdges(const PathData& path, const Matrix& m) {
    CoverageRasterizer& raster = caches_.rasterizer;
    for (const Polyline& line : caches_.flattener.Flatten(path, m, kCurveTolerance)) {
        // Fills close every contour, whether or not the path says so.
        const std::vector<DevicePoint>& p = line.points;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const DevicePoint& a = p[i];
            const DevicePoint& b = p[i + 1 == p.size() ? 0 : i + 1];
            raster.AddLine(a.x, a.y, b.x, b.y);
        }
    }
}

template <typename NextRow>
void FrameDrawer::PaintRows(NextRow next, const SpanPainter& painter, const PixelBox& box) {
    cairo_surface_flush(target_);
    int y = 0, x = 0, count = 0;
    const std::uint8_t* coverage = nullptr;
    while (next(&y, &x, &count, &coverage)) {
        coverage = Clipped(y, x, count, coverage);
        auto* pixels =
            reinterpret_cast<std::uint32_t*>(pixels_ + static_cast<std::ptrdiff_t>(y) * stride_);
        painter.PaintRow(pixels, y, x, count, coverage, opaque_);
    }
    cairo_surface_mark_dirty_rectangle(target_, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

void FrameDrawer::DrawLayer(const ShapeLayer& layer, const Matrix& m, const ColorTransform& cx) {
    SpanPainter painter;
    if (!ChoosePaint(layer, m, cx, painter)) {
        return;
    }
    Box box = TransformBox(m, layer.path.Bounds());
    StrokeStyle stroke;
    double reach = 0;
    // Under an uneven scale the stroke is made in the frame of its
    // elliptic pen and mapped to device pixels with it.
    EllipticPen pen;
    Matrix toPenFrame = m;
    if (layer.kind == ShapeLayer::Kind::Stroke) {
        const LineStyle& line = *layer.line;
        stroke.halfWidth = 0.5 * LineWidth(line, m);
        stroke.join = line.join;
        stroke.startCap = line.startCap;
        stroke.endCap = line.endCap;
        stroke.miterLimit = std::max(1.0, line.miterLimit);
        stroke.tolerance = kRoundTolerance;
        double deviceHalfWidth = stroke.halfWidth;
        pen = UnevenPen(line, m);
        Matrix inverse;
        if (pen.used && Invert(pen.toDevice, inverse)) {
            toPenFrame = Multiply(inverse, m);
            stroke.halfWidth = 1;
            stroke.tolerance = kRoundTolerance / pen.largest;
            stroke.outlineToDevice = &pen.toDevice;
            deviceHalfWidth = pen.largest;
        }
        // Square caps reach the corner of their square, miters their limit.
        reach = deviceHalfWidth *
                    (line.join == JoinStyle::Miter ? std::max(stroke.miterLimit, 1.5) : 1.5) +
                1.0;
        box.Grow(reach);
    }
    const PixelBox pixels = VisiblePixels(box);
    if (pixels.Empty()) {
        return;
    }
    CoverageRasterizer& raster = caches_.rasterizer;
    raster.Begin(pixels.x0, pixels.y0, pixels.x1, pixels.y1);
    if (layer.kind == ShapeLayer::Kind::Fill) {
        AddFillEdges(layer, m);
        const FillRule rule =
            layer.fillRule == CAIRO_FILL_RULE_WINDING ? FillRule::NonZero : FillRule::EvenOdd;
        PaintRows([&](int* y, int* x, int* n,
                      const std::uint8_t** c) { return raster.NextRow(rule, y, x, n, c); },
                  painter, pixels);
        return;
    }
    const bool inPenFrame = stroke.outlineToDevice != nullptr;
    const std::span<const Polyline> lines = caches_.flattener.Flatten(
        layer.path, toPenFrame, inPenFrame ? kCurveTolerance / pen.largest : kCurveTolerance);
    if (lines.size() == 1) {
        caches_.stroker.Stroke(lines[0], stroke, raster);
        PaintRows(
            [&](int* y, int* x, int* n, const std::uint8_t** c) {
                return raster.NextRow(FillRule::NonZero, y, x, n, c);
            },
            painter, pixels);
        return;
    }
    // Several strokes of one style: where two lie on each other, their
    // windings would add up in the shared edge pixels and show as a thicker
    // line. Each is scan converted alone and the layer covers what any of
    // them covers.
    CoverageUnion& area = caches_.strokeUnion;
    area.Begin(pixels.x0, pixels.y0, pixels.x1, pixels.y1);
    for (const Polyline& line : lines) {
        Box own;
        for (const DevicePoint& p : line.points) {
            const Matrix& d = pen.toDevice;
            own.Add(inPenFrame ? d.a * p.x + d.c * p.y : p.x,
                    inPenFrame ? d.b * p.x + d.d * p.y : p.y);
        }
        own.Grow(reach);
        const PixelBox part = VisiblePixels(own);
        if (part.Empty()) {
            continue;
        }
        raster.Begin(std::max(part.x0, pixels.x0), std::max(part.y0, pixels.y0),
                     std::min(part.x1, pixels.x1), std::min(part.y1, pixels.y1));
        caches_.stroker.Stroke(line, stroke, raster);
        int y = 0, x = 0, count = 0;
        const std::uint8_t* coverage = nullptr;
        while (raster.NextRow(FillRule::NonZero, &y, &x, &count, &coverage)) {
            area.Add(y, x, count, coverage);
        }
    }
    PaintRows(
        [&](int* y, int* x, int* n, const std::uint8_t** c) { return area.NextRow(y, x, n, c); },
        painter, pixels);
}

void FrameDrawer::PushClip(const std::vector<MaskPath>& paths, SavedClip& saved) {
    // The clip changes only inside the visible box, which the caller has
    // already cut to the mask: nothing is drawn outside it while it lasts.
    const PixelBox region = VisiblePixels(visible_);
    saved.active = clipped_;
    saved.x0 = region.x0;
    saved.y0 = region.y0;
    saved.x1 = region.x1;
    saved.y1 = region.y1;
    saved.bytes.clear();
    clipped_ = true;
    if (region.Empty()) {
        return;
    }
    const int w = region.x1 - region.x0;
    std::uint8_t* clip = caches_.clip.data();
    auto rowAt = [&](int y) { return clip + static_cast<std::ptrdiff_t>(y) * width_ + region.x0; };
    auto savedAt = [&](int y) {
        return saved.bytes.data() + static_cast<std::ptrdiff_t>(y - region.y0) * w;
    };
    saved.bytes.resize(static_cast<std::size_t>(w) *
                       static_cast<std::size_t>(region.y1 - region.y0));
    for (int y = region.y0; y < region.y1; ++y) {
        std::memcpy(savedAt(y), rowAt(y), static_cast<std::size_t>(w));
        std::memset(rowAt(y), 0, static_cast<std::size_t>(w));
    }
    // The mask's fills together, each over the ones before it.
    CoverageRasterizer& raster = caches_.rasterizer;
    for (const MaskPath& p : paths) {
        raster.Begin(region.x0, region.y0, region.x1, region.y1);
        AddPathEdges(*p.path, p.m);
        const FillRule rule = p.rule;
        int y = 0, x = 0, count = 0;
        const std::uint8_t* coverage = nullptr;
        while (raster.NextRow(rule, &y, &x, &count, &coverage)) {
            std::uint8_t* row = clip + static_cast<std::ptrdiff_t>(y) * width_ + x;
            for (int i = 0; i < count; ++i) {
                const int c = coverage[i];
                row[i] = static_cast<std::uint8_t>(row[i] + c - (row[i] * c + 127) / 255);
            }
        }
    }
    // Within an outer mask, only what both show.
    if (saved.active) {
        for (int y = region.y0; y < region.y1; ++y) {
            std::uint8_t* row = rowAt(y);
            const std::uint8_t* before = savedAt(y);
            for (int i = 0; i < w; ++i) {
                row[i] = static_cast<std::uint8_t>((row[i] * before[i] + 127) / 255);
            }
        }
    }
}

void FrameDrawer::PopClip(SavedClip& saved) {
    const int w = saved.x1 - saved.x0;
    for (int y = saved.y0; y < saved.y1 && !saved.bytes.empty(); ++y) {
        std::memcpy(caches_.clip.data() + static_cast<std::ptrdiff_t>(y) * width_ + saved.x0,
                    saved.bytes.data() + static_cast<std::ptrdiff_t>(y - saved.y0) * w,
                    static_cast<std::size_t>(w));
    }
    clipped_ = saved.active;
}

void FrameDrawer::CollectMask(const DisplayObject& obj, const Matrix& parent, int nesting,
                              std::vector<MaskPath>& out) {
    const Matrix m = Multiply(parent, obj.matrix);
    if (nesting > kMaxNesting) {
        return;
    }
    const ShapeGeometry* drawn = DrawnOf(obj);
    if (drawn != nullptr && Usable(m)) {
        for (const ShapeLayer& layer : drawn->layers) {
            if (layer.kind == ShapeLayer::Kind::Fill) {
                out.push_back(MaskPath{m, &layer.path, FillRule::EvenOdd});
            }
        }
    }
    const Character* ch = movie_.Find(obj.characterId);
    if (ch == nullptr && !obj.editText) {
        if (obj.sprite) {
            for (const auto& [depth, child] : obj.sprite->displayList) {
                if (child.clipDepth == 0) {
                    CollectMask(child, m, nesting + 1, out);
                }
            }
        }
        return;
    }
    // Edit texts (some made by scripts, without a character) and static
    // texts mask by their glyphs; a field's box and underlines do not mask.
    if (obj.editText || std::holds_alternative<StaticTextDefinition>(*ch)) {
        std::vector<TextFill> fills;
        Box clip;
        if (Usable(m) && caches_.text.Collect(movie_, obj, m, fills, clip)) {
            for (const TextFill& f : fills) {
                if (f.glyph) {
                    out.push_back(MaskPath{Multiply(m, f.matrix), f.path,
                                           f.nonZero ? FillRule::NonZero : FillRule::EvenOdd});
                }
            }
        }
    } else if (std::holds_alternative<ShapeDefinition>(*ch) ||
               std::holds_alternative<MorphShapeDefinition>(*ch)) {
        const ShapeGeometry* geo =
            std::holds_alternative<ShapeDefinition>(*ch)
                ? caches_.Geometry(movie_, obj.characterId)
                : caches_.morphs.Geometry(movie_, obj.characterId, obj.ratio);
        if (geo == nullptr || !Usable(m)) {
            return;
        }
        for (const ShapeLayer& layer : geo->layers) {
            if (layer.kind == ShapeLayer::Kind::Fill) {
                out.push_back(MaskPath{m, &layer.path,
                                       layer.fillRule == CAIRO_FILL_RULE_WINDING
                                           ? FillRule::NonZero
                                           : FillRule::EvenOdd});
            }
        }
    } else if (obj.sprite) {
        for (const auto& [depth, child] : obj.sprite->displayList) {
            if (child.clipDepth == 0) {
                CollectMask(child, m, nesting + 1, out);
            }
        }
    }
}

void FrameDrawer::PushMask(std::vector<ActiveMask>& stack, const DisplayObject& obj,
                           const Matrix& parent) {
    std::vector<MaskPath> paths;
    CollectMask(obj, parent, 0, paths);
    ActiveMask mask;
    mask.object = &obj;
    mask.savedVisible = visible_;
    Box covered;
    for (const MaskPath& p : paths) {
        covered.Add(TransformBox(p.m, p.path->Bounds()));
    }
    // No path hides everything; otherwise drawing stays within the mask's
    // box, and the clip gives the exact shape within it.
    if (covered.Empty() || !covered.Intersects(visible_)) {
        visible_ = Box{};
    } else {
        visible_ =
            Box{std::max(visible_.xMin, covered.xMin), std::max(visible_.yMin, covered.yMin),
                std::min(visible_.xMax, covered.xMax), std::min(visible_.yMax, covered.yMax)};
    }
    PushClip(paths, mask.savedClip);
    stack.push_back(std::move(mask));
}

const ShapeGeometry* FrameDrawer::DrawnOf(const DisplayObject& obj) {
    if (!obj.sprite || !obj.sprite->drawing) {
        return nullptr;
    }
    return caches_.DrawnGeometry(obj.sprite->drawing->Shape());
}

bool FrameDrawer::PlaceOnStage(const SpriteState& clip, Matrix& parent,
                               const DisplayObject*& place) const {
    std::vector<const DisplayObject*> chain;
    for (const SpriteState* s = &clip; s->Parent() != nullptr; s = s->Parent()) {
        if (s->removed || chain.size() > static_cast<std::size_t>(kMaxNesting)) {
            return false;
        }
        auto it = s->Parent()->displayList.find(s->depth);
        if (it == s->Parent()->displayList.end() || it->second.sprite.get() != s) {
            return false;
        }
        chain.push_back(&it->second);
    }
    if (chain.empty()) {
        return false;
    }
    place = chain.front();
    parent = stageMatrix_;
    for (std::size_t i = chain.size(); i-- > 1;) {
        parent = Multiply(parent, chain[i]->matrix);
    }
    return true;
}

void FrameDrawer::PopMask(std::vector<ActiveMask>& stack) {
    ActiveMask& mask = stack.back();
    PopClip(mask.savedClip);
    visible_ = mask.savedVisible;
    stack.pop_back();
}

void FrameDrawer::EndMasksBefore(std::vector<ActiveMask>& stack, int depth) {
    // Masks end strictly last-in first-out: a mask placed inside another
    // mask's range is itself clipped by it, and what it masks stays clipped
    // by both, even past the outer mask's own range.
    while (!stack.empty() && stack.back().object->clipDepth < depth) {
        PopMask(stack);
    }
}

void FrameDrawer::DrawList(const DisplayList& list, const Matrix& m, const ColorTransform& cx,
                           int nesting) {
    if (nesting > kMaxNesting) {
        return;
    }
    std::vector<ActiveMask> masks;
    for (const auto& [depth, obj] : list) {
        EndMasksBefore(masks, depth);
        if (obj.clipDepth > 0) {
            PushMask(masks, obj, m);
            continue;
        }
        if (visible_.Empty()) {
            continue;
        }
        DrawObject(obj, m, cx, nesting);
    }
    while (!masks.empty()) {
        PopMask(masks);
    }
}

void FrameDrawer::DrawStage(const DisplayList& list, const Matrix& m, std::size_t skip,
                            std::size_t keepAfter, const std::function<void()>& atKeep) {
    // The kept objects are shapes below any mask, so skipping them leaves
    // no mask half-applied.
    std::vector<ActiveMask> masks;
    std::size_t index = 0;
    for (const auto& [depth, obj] : list) {
        if (index == keepAfter && keepAfter > 0) {
            atKeep();
        }
        if (index++ < skip) {
            continue;
        }
        EndMasksBefore(masks, depth);
        if (obj.clipDepth > 0) {
            PushMask(masks, obj, m);
            continue;
        }
        if (!visible_.Empty()) {
            DrawObject(obj, m, ColorTransform{}, 0);
        }
    }
    while (!masks.empty()) {
        PopMask(masks);
    }
    if (index == keepAfter && keepAfter > 0) {
        atKeep();
    }
}

void FrameDrawer::DrawObject(const DisplayObject& obj, const Matrix& parent,
                             const ColorTransform& parentCx, int nesting) {
    if (!obj.visible || (obj.sprite && obj.sprite->isMask)) {
        return;  // hidden by a script, or masking another clip
    }
    if (obj.sprite && nesting < kMaxNesting) {
        if (const std::shared_ptr<SpriteState> mask = obj.sprite->mask.lock()) {
            Matrix maskParent;
            const DisplayObject* maskPlace = nullptr;
            if (!PlaceOnStage(*mask, maskParent, maskPlace)) {
                DrawObjectMasked(obj, parent, parentCx, nesting);
                return;
            }
            std::vector<ActiveMask> stack;
            PushMask(stack, *maskPlace, maskParent);
            if (!visible_.Empty()) {
                DrawObjectMasked(obj, parent, parentCx, nesting);
            }
            PopMask(stack);
            return;
        }
    }
    DrawObjectMasked(obj, parent, parentCx, nesting);
}

void FrameDrawer::DrawObjectMasked(const DisplayObject& obj, const Matrix& parent,
                                   const ColorTransform& parentCx, int nesting) {
    const Matrix m = Multiply(parent, obj.matrix);
    const ColorTransform cx =
        obj.colorTransform.IsIdentity() ? parentCx : Multiply(parentCx, obj.colorTransform);
    const BlendMode mode = BlendModeFrom(obj.blendMode);
    const bool filtered = obj.filters && !obj.filters->empty();
    if ((NeedsLayer(mode) || filtered) && layerDepth_ < kMaxLayers) {
        DrawInLayer(obj, m, cx, nesting, mode);
        return;
    }
    DrawContent(obj, m, cx, nesting);
}

void FrameDrawer::DrawInLayer(const DisplayObject& obj, const Matrix& m, const ColorTransform& cx,
                              int nesting, BlendMode mode) {
    if (ActsOnLayerAlpha(mode) && layerDepth_ == 0) {
        return;  // the stage itself has no alpha to change
    }
    // The layer covers what the object can reach: its bounds, grown by
    // how far its filters spread it. Alpha takes away what lies outside
    // the object as well, so it works on all that is visible.
    Box reach = visible_;
    if (mode != BlendMode::Alpha) {
        reach = DeviceBounds(obj, m, nesting);
        reach.Grow(FilterReach(obj.filters.get()) + 1);
    }
    const PixelBox box = VisiblePixels(reach);
    if (box.Empty()) {
        return;
    }
    if (caches_.layers.size() <= layerDepth_) {
        caches_.layers.resize(layerDepth_ + 1);
    }
    std::vector<std::uint32_t>& layer = caches_.layers[layerDepth_];
    const std::size_t w = static_cast<std::size_t>(width_);
    layer.resize(w * static_cast<std::size_t>(height_));
    const auto span = static_cast<std::size_t>(box.x1 - box.x0);
    for (int y = box.y0; y < box.y1; ++y) {
        std::fill_n(layer.data() + static_cast<std::size_t>(y) * w + box.x0, span, 0u);
    }
    std::uint8_t* const pixels = pixels_;
    const int stride = stride_;
    const bool opaque = opaque_;
    pixels_ = reinterpret_cast<std::uint8_t*>(layer.data());
    stride_ = width_ * 4;
    opaque_ = false;
    ++layerDepth_;
    // The colour transform tints the layer's picture as a whole, so that
    // parts of the object lying on each other are not made see-through
    // one by one.
    DrawContent(obj, m, ColorTransform{}, nesting);
    --layerDepth_;
    pixels_ = pixels;
    stride_ = stride;
    opaque_ = opaque;
    // Layers of objects inside may have grown the list of layers: look
    // this one up again.
    std::uint32_t* picture = caches_.layers[layerDepth_].data();
    if (obj.filters) {
        ApplyFilters(*obj.filters, FilterRegion{picture, width_, box.x0, box.y0, box.x1, box.y1});
    }
    cairo_surface_flush(target_);
    for (int y = box.y0; y < box.y1; ++y) {
        if (!cx.IsIdentity()) {
            std::uint32_t* row = picture + static_cast<std::size_t>(y) * w + box.x0;
            for (std::size_t i = 0; i < span; ++i) {
                row[i] = TintPixel(row[i], cx);
            }
        }
        auto* row =
            reinterpret_cast<std::uint32_t*>(pixels_ + static_cast<std::ptrdiff_t>(y) * stride_);
        BlendRow(mode, picture + static_cast<std::size_t>(y) * w + box.x0, row + box.x0,
                 box.x1 - box.x0, opaque_);
    }
    cairo_surface_mark_dirty_rectangle(target_, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

Box FrameDrawer::DeviceBounds(const DisplayObject& obj, const Matrix& m, int nesting) {
    Box out;
    if (nesting > kMaxNesting) {
        return out;
    }
    if (const ShapeGeometry* drawn = DrawnOf(obj)) {
        out = TransformBox(m, drawn->bounds);
        out.Grow(0.5 * drawn->widestLine *
                     std::max({std::hypot(m.a, m.b), std::hypot(m.c, m.d), stageScale_ / 20.0}) +
                 2.0);
    }
    if (obj.bitmap) {
        const double w = obj.bitmap->width * 20.0;
        const double h = obj.bitmap->height * 20.0;
        out = TransformBox(m, Box{0, 0, w, h});
        out.Grow(1.0);
        return out;
    }
    const Character* ch = movie_.Find(obj.characterId);
    if (ch == nullptr && !obj.sprite) {
        return out;
    }
    const ShapeGeometry* geo = nullptr;
    if (ch == nullptr) {
    } else if (std::holds_alternative<ShapeDefinition>(*ch)) {
        geo = caches_.Geometry(movie_, obj.characterId);
    } else if (std::holds_alternative<MorphShapeDefinition>(*ch)) {
        geo = caches_.morphs.Geometry(movie_, obj.characterId, obj.ratio);
    }
    if (geo != nullptr) {
        out = TransformBox(m, geo->bounds);
        const double strokeScale =
            std::max({std::hypot(m.a, m.b), std::hypot(m.c, m.d), stageScale_ / 20.0});
        out.Grow(0.5 * geo->widestLine * strokeScale + 2.0);
        return out;
    }
    if (obj.sprite) {
        for (const auto& [depth, child] : obj.sprite->displayList) {
            if (child.clipDepth == 0) {
                Box inner = DeviceBounds(child, Multiply(m, child.matrix), nesting + 1);
                inner.Grow(FilterReach(child.filters.get()));
                out.Add(inner);
            }
        }
    }
    return out;
}

double FrameDrawer::FilterReach(const FilterList* filters) {
    double reach = 0;
    if (filters == nullptr) {
        return reach;
    }
    for (const Filter& f : *filters) {
        const double passes = std::clamp(f.passes, 1, 15);
        const double blur = 0.5 * std::max(std::min(f.blurX, 255.0), std::min(f.blurY, 255.0));
        const double distance =
            std::isfinite(f.distance) ? std::min(std::fabs(f.distance), 1000.0) : 0.0;
        const double kernel =
            f.kind == Filter::Kind::Convolution ? 0.5 * std::max(f.matrixX, f.matrixY) : 0.0;
        reach += (std::isfinite(blur) ? blur + 1 : 0) * passes + distance + kernel;
    }
    return reach;
}

void FrameDrawer::DrawContent(const DisplayObject& obj, const Matrix& m, const ColorTransform& cx,
                              int nesting) {
    if (obj.editText) {
        // Edit texts draw from their own settings (scripts make some
        // without a definition).
        DrawText(obj, m, cx);
        return;
    }
    if (const ShapeGeometry* drawn = DrawnOf(obj)) {
        DrawShape(*drawn, m, cx);  // below the clip's children
    }
    const Character* ch = movie_.Find(obj.characterId);
    if (ch == nullptr) {
        if (obj.sprite) {
            // An empty clip a script made shows what it holds.
            DrawList(obj.sprite->displayList, m, cx, nesting + 1);
        } else if (obj.bitmap) {
            PaintScriptBitmap(target_, *obj.bitmap, m, cx, visible_);
        } else if (const video::VideoPicture* picture =
                       caches_.VideoFrame(movie_, obj.characterId, obj.ratio)) {
            // Video streams sit beside the dictionary; the ratio picks the frame.
            PaintVideo(target_, *picture, m, movie_.videos.at(obj.characterId)->smoothing,
                       visible_);
        }
        return;
    }
    if (std::holds_alternative<ShapeDefinition>(*ch)) {
        if (const ShapeGeometry* geo = caches_.Geometry(movie_, obj.characterId)) {
            DrawShape(*geo, m, cx);
        }
    } else if (std::holds_alternative<MorphShapeDefinition>(*ch)) {
        if (const ShapeGeometry* geo =
                caches_.morphs.Geometry(movie_, obj.characterId, obj.ratio)) {
            DrawShape(*geo, m, cx);
        }
    } else if (obj.sprite) {
        // Sprites, and buttons showing the characters of their up state.
        DrawList(obj.sprite->displayList, m, cx, nesting + 1);
    } else if (std::holds_alternative<StaticTextDefinition>(*ch) ||
               std::holds_alternative<EditTextDefinition>(*ch)) {
        DrawText(obj, m, cx);
    }
}

void FrameDrawer::DrawText(const DisplayObject& obj, const Matrix& placed,
                           const ColorTransform& cx) {
    // Edit texts sit on whole pixels.
    Matrix m = placed;
    if (obj.editText) {
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
    }
    std::vector<TextFill>& fills = caches_.textFills;
    fills.clear();
    Box clip;
    if (!Usable(m) || !caches_.text.Collect(movie_, obj, m, fills, clip)) {
        return;
    }
    // An edit text shows only what lies inside its box.
    const Box saved = visible_;
    if (!clip.Empty()) {
        const Box box = TransformBox(m, clip);
        visible_ = Box{std::max(visible_.xMin, box.xMin), std::max(visible_.yMin, box.yMin),
                       std::min(visible_.xMax, box.xMax), std::min(visible_.yMax, box.yMax)};
    }
    for (const TextFill& fill : fills) {
        FillPath(*fill.path, Multiply(m, fill.matrix),
                 fill.nonZero ? FillRule::NonZero : FillRule::EvenOdd,
                 cx.IsIdentity() ? fill.color : cx.Apply(fill.color));
    }
    visible_ = saved;
}

void FrameDrawer::FillPath(const PathData& path, const Matrix& m, FillRule rule, Rgba color) {
    const PixelBox pixels = VisiblePixels(TransformBox(m, path.Bounds()));
    if (pixels.Empty() || visible_.Empty()) {
        return;
    }
    SpanPainter painter;
    painter.SetSolid(color);
    CoverageRasterizer& raster = caches_.rasterizer;
    raster.Begin(pixels.x0, pixels.y0, pixels.x1, pixels.y1);
    AddPathEdges(path, m);
    PaintRows([&](int* y, int* x, int* n,
                  const std::uint8_t** c) { return raster.NextRow(rule, y, x, n, c); },
              painter, pixels);
}

}  // namespace

CairoRenderer::CairoRenderer() : caches_(std::make_unique<RendererCaches>()) {}
CairoRenderer::~CairoRenderer() = default;

void CairoRenderer::Reset() {
    caches_->morphs.Clear();
    caches_->gradients.Clear();
    caches_->shapes.clear();
    caches_->drawn.clear();
    caches_->bitmaps.Clear();
    caches_->snapshot.Clear();
    caches_->clip.clear();
    caches_->text.Clear();
    caches_->videos.clear();
}

namespace {

// The stage's lowest objects that show shapes, up to the first sprite or
// mask; none when together they cover too little of the picture for a
// copy of the whole picture to be the cheaper way of drawing them.
std::vector<StaticObjectKey> LowestShapes(const Movie& movie, const DisplayList& stage,
                                          RendererCaches& caches, const Matrix& root,
                                          double targetArea) {
    std::vector<StaticObjectKey> keys;
    double area = 0;
    for (const auto& [depth, obj] : stage) {
        // A filter list is not part of the key that tells an object kept
        // from one changed since.
        if (obj.clipDepth > 0 || obj.filters) {
            break;
        }
        const ShapeGeometry* geo = caches.Geometry(movie, obj.characterId);
        if (geo == nullptr) {
            break;
        }
        const Box box = TransformBox(Multiply(root, obj.matrix), geo->bounds);
        if (!box.Empty()) {
            area += (box.xMax - box.xMin) * (box.yMax - box.yMin);
        }
        keys.push_back(StaticObjectKey{depth, obj.characterId, obj.matrix, obj.colorTransform,
                                       obj.ratio, obj.blendMode});
    }
    if (area < targetArea / 4) {
        keys.clear();
    }
    return keys;
}

// Where the stage's sides fall inside pixels, those pixels show the stage
// only by the part of them it covers: the rest is the background again, as
// a clip to the stage would have left it. Cheaper than clipping every
// shape, and different only where translucent shapes overlap on the edge.
void FadeStageEdges(cairo_surface_t* target, const Box& stage, Rgba background) {
    const int width = cairo_image_surface_get_width(target);
    const int height = cairo_image_surface_get_height(target);
    const int x0 = std::max(0, static_cast<int>(std::floor(stage.xMin)));
    const int y0 = std::max(0, static_cast<int>(std::floor(stage.yMin)));
    const int x1 = std::min(width, static_cast<int>(std::ceil(stage.xMax)));
    const int y1 = std::min(height, static_cast<int>(std::ceil(stage.yMax)));
    const std::uint32_t bg = 0xff000000u | static_cast<std::uint32_t>(background.r) << 16 |
                             static_cast<std::uint32_t>(background.g) << 8 | background.b;
    std::uint8_t* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    auto covered = [](int p, double low, double high) {
        return std::clamp(std::min(p + 1.0, high) - std::max(static_cast<double>(p), low), 0.0,
                          1.0);
    };
    auto fade = [&](int x, int y, double share) {
        auto* pixel =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride) + x;
        const auto keep = static_cast<std::uint32_t>(std::lround(share * 255));
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t a = (*pixel >> shift) & 0xffu, b = (bg >> shift) & 0xffu;
            out |= ((a * keep + b * (255 - keep) + 127) / 255) << shift;
        }
        *pixel = out;
    };
    cairo_surface_flush(target);
    for (int y = y0; y < y1; ++y) {
        const double cy = covered(y, stage.yMin, stage.yMax);
        const bool edgeRow = cy < 1;
        for (int x = x0; x < x1; x = edgeRow || x + 1 >= x1 - 1 ? x + 1 : x1 - 1) {
            const double share = cy * covered(x, stage.xMin, stage.xMax);
            if (share < 1) {
                fade(x, y, share);
            }
        }
    }
    cairo_surface_mark_dirty(target);
}

}  // namespace

void CairoRenderer::RenderFrame(const Movie& movie, const DisplayList& stage, Rgba background,
                                cairo_surface_t* target,
                                const std::shared_ptr<const ShapeDefinition>& stageDrawing,
                                const std::shared_ptr<const ShapeDefinition>& overlay) {
    caches_->PruneDrawn();
    if (target == nullptr || cairo_surface_status(target) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) {
        return;
    }
    const int width = cairo_image_surface_get_width(target);
    const int height = cairo_image_surface_get_height(target);
    if (width <= 0 || height <= 0) {
        return;
    }
    const double stageW = (static_cast<double>(movie.frameSize.xMax) - movie.frameSize.xMin) / 20.0;
    const double stageH = (static_cast<double>(movie.frameSize.yMax) - movie.frameSize.yMin) / 20.0;
    // "Show all": the whole stage, aspect kept, centred.
    const double scale = stageW > 0 && stageH > 0 ? std::min(width / stageW, height / stageH) : 0;
    const double offsetX = (width - stageW * scale) / 2.0;
    const double offsetY = (height - stageH * scale) / 2.0;
    Matrix root;
    root.a = root.d = scale / 20.0;
    root.tx = offsetX - movie.frameSize.xMin * scale / 20.0;
    root.ty = offsetY - movie.frameSize.yMin * scale / 20.0;

    StageSnapshot& snapshot = caches_->snapshot;
    const StageSnapshot::Setting setting{&movie, background, width, height,
                                         cairo_image_surface_get_format(target)};
    // What scripts drew on the stage lies below every object: no kept
    // picture of the lowest objects holds it.
    const std::vector<StaticObjectKey> lowest =
        scale > 0 && !stageDrawing
            ? LowestShapes(movie, stage, *caches_, root, static_cast<double>(width) * height)
            : std::vector<StaticObjectKey>{};
    const std::size_t restored = snapshot.Restore(setting, lowest, target);
    const std::size_t keepAfter = snapshot.WorthKeeping(lowest, restored);

    if (restored == 0) {
        cairo_t* cr = cairo_create(target);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr, background.r / 255.0, background.g / 255.0, background.b / 255.0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    if (scale > 0) {
        FrameDrawer drawer(target, movie, *caches_, scale);
        const Box stageBox{offsetX, offsetY, offsetX + stageW * scale, offsetY + stageH * scale};
        drawer.SetVisibleBox(stageBox);
        drawer.SetStageMatrix(root);
        if (const ShapeGeometry* drawn = caches_->DrawnGeometry(stageDrawing)) {
            drawer.DrawStageShape(*drawn, root);
        }
        drawer.DrawStage(stage, root, restored, keepAfter,
                         [&] { snapshot.Keep(setting, lowest, keepAfter, target); });
        if (const ShapeGeometry* over = caches_->DrawnGeometry(overlay)) {
            drawer.DrawStageShape(*over, root);
        }
    }
    if (scale > 0) {
        FadeStageEdges(target,
                       Box{offsetX, offsetY, offsetX + stageW * scale, offsetY + stageH * scale},
                       background);
    }
    snapshot.EndFrame(lowest);
    cairo_surface_flush(target);
}

void CopySurfaceToDib(cairo_surface_t* src, std::uint8_t* bits, int bitsPerPixel) {
    if (src == nullptr || bits == nullptr || (bitsPerPixel != 24 && bitsPerPixel != 32) ||
        cairo_surface_get_type(src) != CAIRO_SURFACE_TYPE_IMAGE) {
        return;
    }
    const cairo_format_t format = cairo_image_surface_get_format(src);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
        return;
    }
    cairo_surface_flush(src);
    const int width = cairo_image_surface_get_width(src);
    const int height = cairo_image_surface_get_height(src);
    const int srcStride = cairo_image_surface_get_stride(src);
    const std::uint8_t* data = cairo_image_surface_get_data(src);
    if (data == nullptr) {
        return;
    }
    const int bytes = bitsPerPixel / 8;
    const int dibStride = ((width * bitsPerPixel + 31) / 32) * 4;
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(
            data + static_cast<std::ptrdiff_t>(y) * srcStride);
        std::uint8_t* out = bits + static_cast<std::ptrdiff_t>(height - 1 - y) * dibStride;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = in[x];
            out[0] = static_cast<std::uint8_t>(p);
            out[1] = static_cast<std::uint8_t>(p >> 8);
            out[2] = static_cast<std::uint8_t>(p >> 16);
            if (bytes == 4) {
                out[3] = format == CAIRO_FORMAT_ARGB32 ? static_cast<std::uint8_t>(p >> 24) : 255;
            }
            out += bytes;
        }
        std::memset(out, 0, static_cast<std::size_t>(dibStride - width * bytes));
    }
}

}  // namespace marlin::swf
