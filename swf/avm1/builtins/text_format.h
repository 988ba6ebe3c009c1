#pragma once
// TextFormat objects as the text field code reads and makes them: one
// value per property, null where the format leaves it open.
#include "swf/avm1/interpreter.h"

namespace marlin::swf::avm1 {

// Slot of each property in a TextFormat object's `slots`, in name order.
enum TextFormatSlot : int {
    kFormatAlign,
    kFormatBlockIndent,
    kFormatBold,
    kFormatBullet,
    kFormatColor,
    kFormatDisplay,
    kFormatFont,
    kFormatIndent,
    kFormatItalic,
    kFormatKerning,
    kFormatLeading,
    kFormatLeftMargin,
    kFormatLetterSpacing,
    kFormatRightMargin,
    kFormatSize,
    kFormatTabStops,
    kFormatTarget,
    kFormatUnderline,
    kFormatUrl,
    kFormatSlotCount,
};

// A new TextFormat with every property null, as `new TextFormat()` makes.
Object* NewTextFormat(Interpreter& vm);
// The format's values; nullptr when `v` is no TextFormat.
const std::vector<Value>* TextFormatValues(const Value& v);

}  // namespace marlin::swf::avm1
