#include "swf/render/cairo_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

#include "swf/render/fill_paint.h"
#include "swf/render/shape_geometry.h"
#include "swf/render/stage_snapshot.h"

namespace marlin::swf {

namespace {

// Sprites inside sprites are drawn recursively; a display list deeper than
// this is not drawn further (it cannot come from a sane movie).
constexpr int kMaxNesting = 64;

// Largest distance, in pixels, between a curve and the chords drawn for it.
constexpr double kCurveTolerance = 0.25;

struct CachedShape {
    std::shared_ptr<const Character> character;  // keeps the styles alive
    ShapeGeometry geometry;
};

bool Usable(const Matrix& m) {
    const double det = m.a * m.d - m.b * m.c;
    return std::isfinite(det) && std::fabs(det) > 1e-12 && std::isfinite(m.tx) &&
           std::isfinite(m.ty);
}

void SetCairoMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

cairo_line_cap_t CairoCap(CapStyle cap) {
    switch (cap) {
        case CapStyle::None:
            return CAIRO_LINE_CAP_BUTT;
        case CapStyle::Square:
            return CAIRO_LINE_CAP_SQUARE;
        default:
            return CAIRO_LINE_CAP_ROUND;
    }
}

cairo_line_join_t CairoJoin(JoinStyle join) {
    switch (join) {
        case JoinStyle::Bevel:
            return CAIRO_LINE_JOIN_BEVEL;
        case JoinStyle::Miter:
            return CAIRO_LINE_JOIN_MITER;
        default:
            return CAIRO_LINE_JOIN_ROUND;
    }
}

}  // namespace

struct RendererCaches {
    std::unordered_map<std::uint16_t, CachedShape> shapes;
    FillPaint paint;
    StageSnapshot snapshot;
    cairo_surface_t* coverage = nullptr;  // A8, the target's size

    ~RendererCaches() { DropCoverage(); }
    void DropCoverage() {
        if (coverage != nullptr) {
            cairo_surface_destroy(coverage);
            coverage = nullptr;
        }
    }
    cairo_surface_t* Coverage(int width, int height) {
        if (coverage != nullptr && (cairo_image_surface_get_width(coverage) != width ||
                                    cairo_image_surface_get_height(coverage) != height)) {
            DropCoverage();
        }
        if (coverage == nullptr) {
            coverage = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
            if (cairo_surface_status(coverage) != CAIRO_STATUS_SUCCESS) {
                DropCoverage();
            }
        }
        return coverage;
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
                paint.Clear();
            }
            CachedShape entry{found->second, BuildShapeGeometry(*shape)};
            it = shapes.insert_or_assign(id, std::move(entry)).first;
        }
        return &it->second.geometry;
    }
};

namespace {

// One frame's drawing: the context, the movie and the current limits.
class FrameDrawer {
  public:
    FrameDrawer(cairo_t* cr, const Movie& movie, RendererCaches& caches, double stageScale)
        : cr_(cr), movie_(movie), caches_(caches), stageScale_(stageScale) {}

    // Gradient fills go through `coverage` (an A8 context over a surface of
    // the target's size, clipped as `cr` is) straight into `target`.
    void SetCoverage(cairo_t* coverage, cairo_surface_t* target) {
        coverage_ = coverage;
        target_ = target;
    }

    void SetVisibleBox(const Box& box) { visible_ = box; }
    void DrawList(const DisplayList& list, const Matrix& m, const ColorTransform& cx, int nesting);
    // The stage's own list: the first `skip` objects are already in the
    // picture; `atKeep` runs once the first `keepAfter` objects are drawn.
    void DrawStage(const DisplayList& list, const Matrix& m, std::size_t skip,
                   std::size_t keepAfter, const std::function<void()>& atKeep);

  private:
    struct ActiveMask {
        const DisplayObject* object = nullptr;
        bool grouped = false;  // drawn through an offscreen mask
        cairo_pattern_t* coverage = nullptr;
        Box savedVisible;
    };

    struct MaskPath {
        Matrix m;
        const ShapeLayer* layer = nullptr;
    };

    void DrawObject(const DisplayObject& obj, const Matrix& parent, const ColorTransform& parentCx,
                    int nesting);
    void DrawShape(const ShapeGeometry& geo, const Matrix& m, const ColorTransform& cx);
    bool PaintGradient(const ShapeLayer& layer, const Matrix& m, const ColorTransform& cx);
    void MirrorClip(const MaskPath* path);
    double LineWidth(const LineStyle& line, const Matrix& m) const;
    void CollectMask(const DisplayObject& obj, const Matrix& parent, int nesting,
                     std::vector<MaskPath>& out);
    void PushMask(std::vector<ActiveMask>& stack, const DisplayObject& obj, const Matrix& parent);
    void PopMask(std::vector<ActiveMask>& stack);
    void EndMasksBefore(std::vector<ActiveMask>& stack, int depth);

    cairo_t* cr_;
    const Movie& movie_;
    RendererCaches& caches_;
    double stageScale_;
    Box visible_;  // device pixels that can still change
    cairo_t* coverage_ = nullptr;
    cairo_surface_t* target_ = nullptr;
    int groups_ = 0;  // masks drawing into offscreen groups, not the target
};

bool FrameDrawer::PaintGradient(const ShapeLayer& layer, const Matrix& m,
                                const ColorTransform& cx) {
    if (coverage_ == nullptr || groups_ > 0) {
        return false;
    }
    const GradientTable* table = caches_.paint.Table(*layer.fill, cx);
    if (table == nullptr) {
        return false;
    }
    cairo_surface_t* mask = cairo_get_target(coverage_);
    const int width = cairo_image_surface_get_width(mask);
    const int height = cairo_image_surface_get_height(mask);
    // The path's box plus a pixel of anti-aliasing, within what can change
    // and within the picture (in doubles first: a huge shape's box does not
    // fit an int).
    const Box box = TransformBox(m, layer.path.Bounds());
    const double left = std::max({0.0, std::floor(box.xMin) - 1, std::floor(visible_.xMin)});
    const double top = std::max({0.0, std::floor(box.yMin) - 1, std::floor(visible_.yMin)});
    const double right =
        std::min({static_cast<double>(width), std::ceil(box.xMax) + 1, std::ceil(visible_.xMax)});
    const double bottom =
        std::min({static_cast<double>(height), std::ceil(box.yMax) + 1, std::ceil(visible_.yMax)});
    if (!(left < right) || !(top < bottom)) {
        return true;  // nothing of it shows
    }
    const int x0 = static_cast<int>(left), y0 = static_cast<int>(top);
    const int x1 = static_cast<int>(right), y1 = static_cast<int>(bottom);
    // Cleared by hand: a clear through Cairo would stop at the clip.
    cairo_surface_flush(mask);
    std::uint8_t* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int y = y0; y < y1; ++y) {
        std::memset(data + static_cast<std::ptrdiff_t>(y) * stride + x0, 0,
                    static_cast<std::size_t>(x1 - x0));
    }
    cairo_surface_mark_dirty_rectangle(mask, x0, y0, x1 - x0, y1 - y0);
    SetCairoMatrix(coverage_, m);
    cairo_new_path(coverage_);
    layer.path.AppendTo(coverage_);
    cairo_set_fill_rule(coverage_, layer.fillRule);
    cairo_fill(coverage_);
    PaintGradientCoverage(*table, m, mask, target_, x0, y0, x1, y1);
    return true;
}

void FrameDrawer::MirrorClip(const MaskPath* path) {
    if (coverage_ == nullptr) {
        return;
    }
    cairo_save(coverage_);
    cairo_new_path(coverage_);
    if (path != nullptr) {
        SetCairoMatrix(coverage_, path->m);
        path->layer->path.AppendTo(coverage_);
        cairo_set_fill_rule(coverage_, path->layer->fillRule);
    }
    cairo_identity_matrix(coverage_);
    cairo_clip(coverage_);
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
    device.xMin -= margin;
    device.yMin -= margin;
    device.xMax += margin;
    device.yMax += margin;
    if (!device.Intersects(visible_)) {
        return;
    }
    for (const ShapeLayer& layer : geo.layers) {
        SetCairoMatrix(cr_, m);
        cairo_new_path(cr_);
        if (layer.kind == ShapeLayer::Kind::Fill) {
            if (layer.fill->type != FillType::Solid && PaintGradient(layer, m, cx)) {
                continue;
            }
            if (!caches_.paint.SetSource(cr_, *layer.fill, cx)) {
                continue;
            }
            layer.path.AppendTo(cr_);
            cairo_set_fill_rule(cr_, layer.fillRule);
            cairo_fill(cr_);
            continue;
        }
        const LineStyle& line = *layer.line;
        if (layer.fill != nullptr) {
            if (!caches_.paint.SetSource(cr_, *layer.fill, cx)) {
                continue;
            }
        } else {
            const Rgba c = cx.IsIdentity() ? line.color : cx.Apply(line.color);
            cairo_set_source_rgba(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
        }
        layer.path.AppendTo(cr_);
        // The path is now in device space; stroke it with a pen in pixels.
        cairo_identity_matrix(cr_);
        cairo_set_line_width(cr_, LineWidth(line, m));
        cairo_set_line_cap(cr_, CairoCap(line.startCap));
        cairo_set_line_join(cr_, CairoJoin(line.join));
        cairo_set_miter_limit(cr_, std::max(1.0, line.miterLimit));
        cairo_stroke(cr_);
    }
}

void FrameDrawer::CollectMask(const DisplayObject& obj, const Matrix& parent, int nesting,
                              std::vector<MaskPath>& out) {
    const Matrix m = Multiply(parent, obj.matrix);
    const Character* ch = movie_.Find(obj.characterId);
    if (ch == nullptr || nesting > kMaxNesting) {
        return;
    }
    if (std::holds_alternative<ShapeDefinition>(*ch)) {
        const ShapeGeometry* geo = caches_.Geometry(movie_, obj.characterId);
        if (geo == nullptr || !Usable(m)) {
            return;
        }
        for (const ShapeLayer& layer : geo->layers) {
            if (layer.kind == ShapeLayer::Kind::Fill) {
                out.push_back(MaskPath{m, &layer});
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
        covered.Add(TransformBox(p.m, p.layer->path.Bounds()));
    }
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    if (paths.size() <= 1) {
        // One path (or none, which hides everything): a plain clip.
        cairo_new_path(cr_);
        if (!paths.empty()) {
            SetCairoMatrix(cr_, paths[0].m);
            paths[0].layer->path.AppendTo(cr_);
            cairo_set_fill_rule(cr_, paths[0].layer->fillRule);
        }
        cairo_identity_matrix(cr_);
        cairo_clip(cr_);
        MirrorClip(paths.empty() ? nullptr : &paths[0]);
    } else {
        // Several paths cover the union of their fills: draw them into an
        // alpha mask and collect what the masked objects draw in a group,
        // both only as large as the mask's box.
        mask.grouped = true;
        ++groups_;
        if (coverage_ != nullptr) {
            cairo_save(coverage_);
        }
        cairo_rectangle(cr_, std::floor(covered.xMin), std::floor(covered.yMin),
                        std::ceil(covered.xMax) - std::floor(covered.xMin),
                        std::ceil(covered.yMax) - std::floor(covered.yMin));
        cairo_clip(cr_);
        cairo_push_group_with_content(cr_, CAIRO_CONTENT_ALPHA);
        cairo_set_source_rgba(cr_, 0, 0, 0, 1);
        for (const MaskPath& p : paths) {
            SetCairoMatrix(cr_, p.m);
            cairo_new_path(cr_);
            p.layer->path.AppendTo(cr_);
            cairo_set_fill_rule(cr_, p.layer->fillRule);
            cairo_fill(cr_);
        }
        cairo_identity_matrix(cr_);
        mask.coverage = cairo_pop_group(cr_);
        cairo_push_group(cr_);
    }
    if (covered.Empty() || !covered.Intersects(visible_)) {
        visible_ = Box{};
    } else {
        visible_ =
            Box{std::max(visible_.xMin, covered.xMin), std::max(visible_.yMin, covered.yMin),
                std::min(visible_.xMax, covered.xMax), std::min(visible_.yMax, covered.yMax)};
    }
    stack.push_back(mask);
}

void FrameDrawer::PopMask(std::vector<ActiveMask>& stack) {
    ActiveMask mask = stack.back();
    stack.pop_back();
    if (mask.grouped) {
        cairo_pop_group_to_source(cr_);
        cairo_identity_matrix(cr_);
        cairo_mask(cr_, mask.coverage);
        cairo_pattern_destroy(mask.coverage);
        --groups_;
    }
    cairo_restore(cr_);
    if (coverage_ != nullptr) {
        cairo_restore(coverage_);
    }
    visible_ = mask.savedVisible;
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
    const Matrix m = Multiply(parent, obj.matrix);
    const ColorTransform cx =
        obj.colorTransform.IsIdentity() ? parentCx : Multiply(parentCx, obj.colorTransform);
    const Character* ch = movie_.Find(obj.characterId);
    if (ch == nullptr) {
        return;
    }
    if (std::holds_alternative<ShapeDefinition>(*ch)) {
        if (const ShapeGeometry* geo = caches_.Geometry(movie_, obj.characterId)) {
            DrawShape(*geo, m, cx);
        }
    } else if (std::holds_alternative<SpriteDefinition>(*ch) && obj.sprite) {
        DrawList(obj.sprite->displayList, m, cx, nesting + 1);
    }
}

}  // namespace

CairoRenderer::CairoRenderer() : caches_(std::make_unique<RendererCaches>()) {}
CairoRenderer::~CairoRenderer() = default;

void CairoRenderer::Reset() {
    caches_->paint.Clear();
    caches_->shapes.clear();
    caches_->snapshot.Clear();
    caches_->DropCoverage();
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
        if (obj.clipDepth > 0) {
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

}  // namespace

void CairoRenderer::RenderFrame(const Movie& movie, const DisplayList& stage, Rgba background,
                                cairo_surface_t* target) {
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
    const std::vector<StaticObjectKey> lowest =
        scale > 0 ? LowestShapes(movie, stage, *caches_, root, static_cast<double>(width) * height)
                  : std::vector<StaticObjectKey>{};
    const std::size_t restored = snapshot.Restore(setting, lowest, target);
    const std::size_t keepAfter = snapshot.WorthKeeping(lowest, restored);

    cairo_t* cr = cairo_create(target);
    // Curves become chords at most a quarter pixel off: no visible change,
    // and far fewer edges for the scan converter than Cairo's default.
    cairo_set_tolerance(cr, kCurveTolerance);
    if (restored == 0) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr, background.r / 255.0, background.g / 255.0, background.b / 255.0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    if (scale > 0) {
        cairo_rectangle(cr, offsetX, offsetY, stageW * scale, stageH * scale);
        cairo_clip(cr);
        FrameDrawer drawer(cr, movie, *caches_, scale);
        cairo_t* coverage = nullptr;
        if (cairo_surface_t* mask = caches_->Coverage(width, height)) {
            coverage = cairo_create(mask);
            cairo_set_tolerance(coverage, kCurveTolerance);
            cairo_rectangle(coverage, offsetX, offsetY, stageW * scale, stageH * scale);
            cairo_clip(coverage);
            drawer.SetCoverage(coverage, target);
        }
        drawer.SetVisibleBox(
            Box{offsetX, offsetY, offsetX + stageW * scale, offsetY + stageH * scale});
        drawer.DrawStage(stage, root, restored, keepAfter,
                         [&] { snapshot.Keep(setting, lowest, keepAfter, target); });
        if (coverage != nullptr) {
            cairo_destroy(coverage);
        }
    }
    snapshot.EndFrame(lowest);
    cairo_destroy(cr);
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
