#pragma once
// Bitmap filters of a placement (PlaceObject3): values read from the
// file's filter list, applied by the renderer to the object's picture.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "swf/geometry.h"
#include "swf/shape.h"

namespace marlin::swf {

struct Filter {
    enum class Kind : std::uint8_t {
        DropShadow = 0,
        Blur = 1,
        Glow = 2,
        Bevel = 3,
        GradientGlow = 4,
        Convolution = 5,
        ColorMatrix = 6,
        GradientBevel = 7,
    };
    Kind kind = Kind::Blur;
    // Shadows, glows and bevels.
    Rgba color;                          // shadow or glow; a bevel's shadow
    Rgba highlight;                      // a bevel's highlight
    std::vector<GradientStop> gradient;  // gradient glow and bevel
    double blurX = 0, blurY = 0;         // pixels
    double angle = 0;                    // radians
    double distance = 0;                 // pixels
    double strength = 1;
    bool inner = false, knockout = false, compositeSource = true, onTop = false;
    int passes = 1;  // quality: how many times the box blur runs
    // Convolution.
    int matrixX = 0, matrixY = 0;
    float divisor = 1, bias = 0;
    std::vector<float> matrix;
    Rgba defaultColor;
    bool clamp = true, preserveAlpha = false;
    // Colour matrix: four rows of five (red, green, blue, alpha, offset).
    std::array<float, 20> colorMatrix{};
};

using FilterList = std::vector<Filter>;

// Reads a filter list (its count byte first); filters after an unknown id
// or past the end are left out.
std::shared_ptr<const FilterList> ReadFilterList(const std::vector<std::uint8_t>& bytes);

}  // namespace marlin::swf
