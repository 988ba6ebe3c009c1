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
    // The ramp is drawn record after record: a record is reached only once
    // the ramp has passed the ratio of the one before it. A record whose
    // ratio does not rise above every earlier one is therefore never
    // reached itself, but the ramp towards the next record that does
    // starts from it: that segment enters where the ramp stands, at the
    // colour it has there, a step when ratios repeat. A gradient without
    // stops is black.
    if (stops.empty()) {
        return {GradientStop{0, Rgba{0, 0, 0, 255}}};
    }
    std::vector<GradientStop> out{stops.front()};
    int reached = stops.front().ratio;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const GradientStop& s = stops[i];
        if (s.ratio <= reached) {
            continue;
        }
        const GradientStop& before = stops[i - 1];
        if (before.ratio < reached || out.back().ratio != before.ratio ||
            !(out.back().color == before.color)) {
            // The segment from a record that was passed over, cut where
            // the ramp stands.
            const double t = static_cast<double>(reached - before.ratio) / (s.ratio - before.ratio);
            auto mix = [t](std::uint8_t a, std::uint8_t b) {
                return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
            };
            out.push_back(
                GradientStop{static_cast<std::uint8_t>(reached),
                             Rgba{mix(before.color.r, s.color.r), mix(before.color.g, s.color.g),
                                  mix(before.color.b, s.color.b), mix(before.color.a, s.color.a)}});
        }
        out.push_back(s);
        reached = s.ratio;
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
