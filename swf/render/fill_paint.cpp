#include "swf/render/fill_paint.h"

#include <algorithm>
#include <cmath>

namespace marlin::swf {

namespace {

double SrgbToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double c) {
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

RampStop ToStop(double offset, Rgba c) {
    return RampStop{offset, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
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

const GradientTable* GradientTables::Table(const FillStyle& fill, const ColorTransform& cx) {
    if (fill.type != FillType::LinearGradient && fill.type != FillType::RadialGradient &&
        fill.type != FillType::FocalRadialGradient) {
        return nullptr;
    }
    // A few colour transforms per fill are kept: the same gradient often
    // shows in several tints at once (instances of one sprite).
    std::vector<Entry>& entries = tables_[&fill];
    auto found =
        std::find_if(entries.begin(), entries.end(), [&cx](const Entry& e) { return e.cx == cx; });
    if (found == entries.end()) {
        if (entries.size() >= kTintsPerFill) {
            entries.erase(entries.begin());
        }
        auto table = std::make_shared<GradientTable>();
        if (!BuildGradientTable(fill, cx, *table)) {
            table.reset();
        }
        entries.push_back(Entry{cx, std::move(table)});
        found = entries.end() - 1;
    }
    return found->table.get();
}

}  // namespace marlin::swf
