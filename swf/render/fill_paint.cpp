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

namespace {

Rgba MixColor(const Rgba& a, const Rgba& b, double t) {
    auto mix = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
    };
    return Rgba{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

}  // namespace

std::vector<GradientStop> PlayableStops(const std::vector<GradientStop>& stops) {
    // A gradient without stops is black.
    if (stops.empty()) {
        return {GradientStop{0, Rgba{0, 0, 0, 255}}};
    }
    bool rising = true;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        rising = rising && stops[i].ratio > stops[i - 1].ratio;
    }
    if (rising) {
        return stops;
    }
    // The ramp is built ratio by ratio, 0 to 255, with a current record
    // that moves on by one record at a ratio past its own. Below the
    // current record's ratio the ramp runs from the record before it;
    // at or past it, the ramp holds its colour. So a record whose ratio
    // repeats or goes backwards shows for one step, then the ramp runs
    // from it towards the next; past the highest ratio the record after
    // the one that reached it is held.
    struct Run {
        std::size_t record;
        bool held;
        int first, last;
    };
    auto colourAt = [&](const Run& run, int t) {
        const GradientStop& cur = stops[run.record];
        if (run.held) {
            return cur.color;
        }
        const GradientStop& before = stops[run.record - 1];
        return MixColor(before.color, cur.color,
                        static_cast<double>(t - before.ratio) / (cur.ratio - before.ratio));
    };
    std::vector<Run> runs;
    std::size_t j = 0;
    for (int t = 0; t <= 255; ++t) {
        if (t > stops[j].ratio && j + 1 < stops.size()) {
            ++j;
        }
        // Running towards a record needs the one before it lower than the
        // ratio reached; otherwise the current record is held.
        const bool held = j == 0 || t >= stops[j].ratio || stops[j - 1].ratio >= t;
        if (runs.empty() || runs.back().record != j || runs.back().held != held) {
            runs.push_back(Run{j, held, t, t});
        } else {
            runs.back().last = t;
        }
    }
    std::vector<GradientStop> out;
    for (const Run& run : runs) {
        out.push_back(GradientStop{static_cast<std::uint8_t>(run.first), colourAt(run, run.first)});
        if (run.last != run.first) {
            out.push_back(
                GradientStop{static_cast<std::uint8_t>(run.last), colourAt(run, run.last)});
        }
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
