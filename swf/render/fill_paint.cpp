#include "swf/render/fill_paint.h"

#include <algorithm>
#include <cmath>

namespace marlin::swf {

namespace {

// Half the side of the gradient square, in the gradient's own space.
constexpr double kGradientHalf = 16384.0;
// The square as Cairo sees it. Cairo loses small gradients drawn in the
// file's large units (nothing is painted), so patterns use a smaller square
// and the matrix makes up the difference.
constexpr double kPatternHalf = 256.0;

double SrgbToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double c) {
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

RampStop ToStop(double offset, Rgba c) {
    return RampStop{offset, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
}

bool Invertible(const Matrix& m) {
    const double det = m.a * m.d - m.b * m.c;
    return std::isfinite(det) && std::fabs(det) > 1e-12 && std::isfinite(m.tx) &&
           std::isfinite(m.ty);
}

cairo_pattern_t* MakeGradient(const FillStyle& fill, const ColorTransform& cx) {
    const Gradient& g = fill.gradient;
    const std::vector<RampStop> ramp = BuildRamp(g, cx);
    if (!Invertible(g.matrix)) {
        // A gradient squeezed to nothing shows its outermost colour.
        const RampStop& s = ramp.back();
        return cairo_pattern_create_rgba(s.r, s.g, s.b, s.a);
    }
    cairo_pattern_t* p = nullptr;
    if (fill.type == FillType::LinearGradient) {
        p = cairo_pattern_create_linear(-kPatternHalf, 0, kPatternHalf, 0);
    } else {
        double focal = fill.type == FillType::FocalRadialGradient ? g.focalPoint : 0.0;
        // A focus on the rim makes a degenerate cone; keep it just inside.
        focal = std::fmax(-0.998, std::fmin(0.998, focal));
        p = cairo_pattern_create_radial(focal * kPatternHalf, 0, 0, 0, 0, kPatternHalf);
    }
    for (const RampStop& s : ramp) {
        cairo_pattern_add_color_stop_rgba(p, s.offset, s.r, s.g, s.b, s.a);
    }
    switch (g.spread) {
        case SpreadMode::Reflect:
            cairo_pattern_set_extend(p, CAIRO_EXTEND_REFLECT);
            break;
        case SpreadMode::Repeat:
            cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
            break;
        default:
            cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
            break;
    }
    // The pattern matrix maps user (shape) space into gradient space.
    const double k = kGradientHalf / kPatternHalf;
    cairo_matrix_t m;
    cairo_matrix_init(&m, g.matrix.a * k, g.matrix.b * k, g.matrix.c * k, g.matrix.d * k,
                      g.matrix.tx, g.matrix.ty);
    cairo_matrix_invert(&m);
    cairo_pattern_set_matrix(p, &m);
    return p;
}

}  // namespace

std::vector<GradientStop> PlayableStops(const std::vector<GradientStop>& stops) {
    // Ratios must rise: each is kept at least one above the one before, and
    // stops pushed past the end are dropped. A gradient without stops is
    // black.
    if (stops.empty()) {
        return {GradientStop{0, Rgba{0, 0, 0, 255}}};
    }
    std::vector<GradientStop> out;
    int previous = -1;
    for (const GradientStop& s : stops) {
        const int ratio = std::max<int>(s.ratio, previous + 1);
        if (ratio > 255) {
            break;
        }
        out.push_back(GradientStop{static_cast<std::uint8_t>(ratio), s.color});
        previous = ratio;
    }
    return out;
}

std::vector<RampStop> BuildRamp(const Gradient& gradient, const ColorTransform& cx) {
    std::vector<RampStop> out;
    const std::vector<GradientStop> stops = PlayableStops(gradient.stops);
    const bool identity = cx.IsIdentity();
    auto colour = [&](const GradientStop& s) { return identity ? s.color : cx.Apply(s.color); };
    if (gradient.interpolation != InterpolationMode::Linear) {
        for (const GradientStop& s : stops) {
            out.push_back(ToStop(s.ratio / 255.0, colour(s)));
        }
        return out;
    }
    // Mixing in linear light bends each segment; eight steps per segment
    // follow the curve closely enough for 8-bit output.
    constexpr int kSteps = 8;
    out.push_back(ToStop(stops.front().ratio / 255.0, colour(stops.front())));
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const RampStop a = ToStop(stops[i - 1].ratio / 255.0, colour(stops[i - 1]));
        const RampStop b = ToStop(stops[i].ratio / 255.0, colour(stops[i]));
        for (int k = 1; k <= kSteps; ++k) {
            const double t = static_cast<double>(k) / kSteps;
            auto mix = [t](double x, double y) {
                return LinearToSrgb(SrgbToLinear(x) + (SrgbToLinear(y) - SrgbToLinear(x)) * t);
            };
            out.push_back(RampStop{a.offset + (b.offset - a.offset) * t, mix(a.r, b.r),
                                   mix(a.g, b.g), mix(a.b, b.b), a.a + (b.a - a.a) * t});
        }
    }
    return out;
}

FillPaint::~FillPaint() {
    Clear();
}

void FillPaint::Clear() {
    for (auto& [fill, entries] : patterns_) {
        for (Entry& entry : entries) {
            cairo_pattern_destroy(entry.pattern);
        }
    }
    patterns_.clear();
}

bool FillPaint::SetSource(cairo_t* cr, const FillStyle& fill, const ColorTransform& cx) {
    switch (fill.type) {
        case FillType::Solid: {
            const Rgba c = cx.IsIdentity() ? fill.color : cx.Apply(fill.color);
            cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
            return true;
        }
        case FillType::LinearGradient:
        case FillType::RadialGradient:
        case FillType::FocalRadialGradient:
            break;
        default:
            return false;  // bitmap fills are not drawn yet
    }
    Entry* entry = Find(fill, cx);
    if (entry == nullptr) {
        return false;
    }
    cairo_set_source(cr, entry->pattern);
    return true;
}

const GradientTable* FillPaint::Table(const FillStyle& fill, const ColorTransform& cx) {
    if (fill.type != FillType::LinearGradient && fill.type != FillType::RadialGradient &&
        fill.type != FillType::FocalRadialGradient) {
        return nullptr;
    }
    Entry* entry = Find(fill, cx);
    if (entry == nullptr) {
        return nullptr;
    }
    if (!entry->tableTried) {
        entry->tableTried = true;
        auto table = std::make_shared<GradientTable>();
        if (BuildGradientTable(fill, cx, *table)) {
            entry->table = std::move(table);
        }
    }
    return entry->table.get();
}

FillPaint::Entry* FillPaint::Find(const FillStyle& fill, const ColorTransform& cx) {
    // A few colour transforms per fill are kept: the same gradient often
    // shows in several tints at once (instances of one sprite).
    std::vector<Entry>& entries = patterns_[&fill];
    auto found =
        std::find_if(entries.begin(), entries.end(), [&cx](const Entry& e) { return e.cx == cx; });
    if (found == entries.end()) {
        cairo_pattern_t* p = MakeGradient(fill, cx);
        if (p == nullptr) {
            return nullptr;
        }
        if (entries.size() >= kTintsPerFill) {
            cairo_pattern_destroy(entries.front().pattern);
            entries.erase(entries.begin());
        }
        entries.push_back(Entry{cx, p, nullptr, false});
        found = entries.end() - 1;
    }
    return &*found;
}

}  // namespace marlin::swf
