#pragma once
// A shape character as the file defines it (DefineShape 1 to 4): style
// arrays and the edge records. Turning records into drawable paths is the
// renderer's work, done once per character.
#include <cstdint>
#include <vector>

#include "swf/geometry.h"

namespace marlin::swf {

enum class SpreadMode : std::uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };
enum class InterpolationMode : std::uint8_t { Normal = 0, Linear = 1 };

struct GradientStop {
    std::uint8_t ratio = 0;
    Rgba color;
};

struct Gradient {
    Matrix matrix;  // maps the gradient square (-16384..16384 twips) into shape space
    SpreadMode spread = SpreadMode::Pad;
    InterpolationMode interpolation = InterpolationMode::Normal;
    std::vector<GradientStop> stops;  // up to 15
    double focalPoint = 0;            // -1..1, focal radial gradients only
};

enum class FillType : std::uint8_t {
    Solid = 0x00,
    LinearGradient = 0x10,
    RadialGradient = 0x12,
    FocalRadialGradient = 0x13,
    RepeatingBitmap = 0x40,
    ClippedBitmap = 0x41,
    NonSmoothedRepeatingBitmap = 0x42,
    NonSmoothedClippedBitmap = 0x43,
};

struct FillStyle {
    FillType type = FillType::Solid;
    Rgba color;         // Solid
    Gradient gradient;  // the three gradient types
    std::uint16_t bitmapId = 0;
    Matrix bitmapMatrix;
};

enum class CapStyle : std::uint8_t { Round = 0, None = 1, Square = 2 };
enum class JoinStyle : std::uint8_t { Round = 0, Bevel = 1, Miter = 2 };

struct LineStyle {
    std::uint16_t width = 0;  // twips; 0 draws a hairline
    Rgba color;
    // LineStyle2 (DefineShape4) only; LineStyle 1 keeps the defaults.
    CapStyle startCap = CapStyle::Round;
    CapStyle endCap = CapStyle::Round;
    JoinStyle join = JoinStyle::Round;
    double miterLimit = 3.0;
    bool noHScale = false;
    bool noVScale = false;
    bool pixelHinting = false;
    bool noClose = false;
    bool hasFill = false;
    FillStyle fill;  // when hasFill
};

struct ShapeRecord {
    enum class Kind : std::uint8_t { StyleChange, StraightEdge, CurvedEdge };
    Kind kind = Kind::StyleChange;

    // StyleChange. Style indices are 1-based into the current arrays; 0 = none.
    bool hasMove = false;
    std::int32_t moveX = 0, moveY = 0;  // absolute, twips
    bool hasFill0 = false, hasFill1 = false, hasLine = false;
    std::uint32_t fill0 = 0, fill1 = 0, line = 0;
    bool hasNewStyles = false;  // the new arrays replace the current ones
    std::vector<FillStyle> newFills;
    std::vector<LineStyle> newLines;

    // Edges, relative to the current point. Straight: (dx, dy).
    // Curved: control = current + (dx, dy), anchor = control + (anchorDx, anchorDy).
    std::int32_t dx = 0, dy = 0;
    std::int32_t anchorDx = 0, anchorDy = 0;
};

struct ShapeDefinition {
    std::uint16_t id = 0;
    int version = 1;  // DefineShape 1..4
    Rect bounds;
    Rect edgeBounds;  // DefineShape4 only
    bool usesNonScalingStrokes = false;
    bool usesScalingStrokes = false;
    bool usesFillWindingRule = false;  // DefineShape4: non-zero instead of even-odd
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    std::vector<ShapeRecord> records;
};

}  // namespace marlin::swf
