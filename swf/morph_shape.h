#pragma once
// A morph shape (DefineMorphShape and DefineMorphShape2): two sets of edges
// and styles, start and end, that a placement's ratio blends. The start
// edges carry the style changes; the end edges match them one for one.
#include <cstdint>
#include <vector>

#include "swf/shape.h"

namespace marlin::swf {

struct MorphShapeDefinition {
    std::uint16_t id = 0;
    int version = 1;  // DefineMorphShape 1 or 2
    Rect startBounds, endBounds;
    bool usesNonScalingStrokes = false;
    bool usesScalingStrokes = false;
    // Styles in pairs: index i of the start arrays goes with index i of the
    // end arrays; a pair always has one fill type.
    std::vector<FillStyle> startFills, endFills;
    std::vector<LineStyle> startLines, endLines;
    std::vector<ShapeRecord> startRecords, endRecords;
};

}  // namespace marlin::swf
