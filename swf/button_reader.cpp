#include "swf/button_reader.h"

#include "swf/control_tag_reader.h"

namespace marlin::swf {

ButtonDefinition ReadButton(ByteReader& in, int version, ModelBudget& budget) {
    ButtonDefinition b;
    b.version = version;
    b.id = in.U16();
    if (version >= 2) {
        b.trackAsMenu = (in.U8() & 0x01) != 0;
        in.U16();  // offset of the actions
    }
    while (!in.Overrun() && !in.AtEnd()) {
        const std::uint8_t flags = in.U8();
        if (flags == 0) {
            break;  // end of the records
        }
        ButtonRecord r;
        const bool hasBlendMode = version >= 2 && (flags & 0x20) != 0;
        const bool hasFilters = version >= 2 && (flags & 0x10) != 0;
        r.hitTest = (flags & 0x08) != 0;
        r.down = (flags & 0x04) != 0;
        r.over = (flags & 0x02) != 0;
        r.up = (flags & 0x01) != 0;
        r.characterId = in.U16();
        r.depth = in.U16();
        r.matrix = in.ReadMatrix();
        if (version >= 2) {
            r.colorTransform = in.ReadColorTransform(true);
            if (hasFilters) {
                std::size_t length = 0;
                if (!MeasureFilterList(in, length)) {
                    break;  // an unknown filter hides where the record ends
                }
                r.filters =
                    ReadFilterList(std::vector<std::uint8_t>(in.Here(), in.Here() + length));
                in.Skip(length);
            }
            if (hasBlendMode) {
                r.blendMode = in.U8();
            }
        }
        if (in.Overrun() || !budget.Spend(sizeof(ButtonRecord))) {
            break;
        }
        b.records.push_back(r);
    }
    return b;
}

void ApplyButtonCxform(ByteReader& in, ButtonDefinition& button) {
    const ColorTransform cx = in.ReadColorTransform(false);
    if (in.Overrun()) {
        return;
    }
    for (ButtonRecord& r : button.records) {
        r.colorTransform = cx;
    }
}

}  // namespace marlin::swf
