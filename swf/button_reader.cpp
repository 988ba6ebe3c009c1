/*
 * Parses the button tags into ButtonDefinition: the state records first, then the actions, laid
 * out by version. DefineButton ends with one action list, stored as a release action;
 * DefineButton2 holds an offset to a chain of condition records. Each record and action list
 * spends from the ModelBudget, and when the budget fails reading stops and what was read is kept.
 * DefineButtonCxform works on records read earlier.
 */
#include "swf/button_reader.h"

#include "swf/control_tag_reader.h"

namespace marlin::swf {

namespace {

// DefineButton2's condition records: each with the size to the next (0 for
// the last), the condition bits (key code in the top seven) and actions.
void ReadButtonActions(ByteReader& in, std::size_t at, ButtonDefinition& b, ModelBudget& budget) {
    // An offset of 0 means no actions; one pointing back into bytes already read is ignored
    // instead of rewinding.
    if (at == 0 || at < in.Position()) {
        return;
    }
    in.Skip(at - in.Position());
    while (!in.Overrun() && in.Remaining() >= 4) {
        const std::uint16_t size = in.U16();
        const std::uint16_t bits = in.U16();
        // A size of 10 gives 6 action bytes; size 0 marks the last record, which takes the rest of
        // the tag. The size < 4 check keeps `size - 4` from wrapping.
        const std::size_t length = size == 0 ? in.Remaining() : std::size_t{size} - 4;
        if (size != 0 && (size < 4 || length > in.Remaining())) {
            return;  // a damaged record ends the list
        }
        ButtonAction a;
        // Low nine bits are conditions, the top seven the key code: 0x1201 gives conditions 0x001
        // (roll over) and key code 9.
        a.conditions = static_cast<std::uint16_t>(bits & 0x1FF);
        a.keyCode = static_cast<std::uint8_t>(bits >> 9);
        a.actions.assign(in.Here(), in.Here() + length);
        // The bytes are copied before the budget check; when it fails, this record is dropped with
        // the rest.
        if (!budget.Spend(sizeof(ButtonAction) + length)) {
            return;
        }
        in.Skip(length);
        b.actions.push_back(std::move(a));
        if (size == 0) {
            return;
        }
    }
}

}  // namespace

ButtonDefinition ReadButton(ByteReader& in, int version, ModelBudget& budget) {
    ButtonDefinition b;
    b.version = version;
    b.id = in.U16();
    std::size_t actionsAt = 0;  // DefineButton2: where the actions start, 0 when none
    if (version >= 2) {
        b.trackAsMenu = (in.U8() & 0x01) != 0;
        const std::size_t offsetAt = in.Position();
        const std::uint16_t offset = in.U16();
        // The offset counts from the offset field itself: with the field at position 3 and value
        // 20, the actions start at 23.
        actionsAt = offset == 0 ? 0 : offsetAt + offset;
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
        // A record cut short by the tag's end, or one the budget refuses, is not kept.
        if (in.Overrun() || !budget.Spend(sizeof(ButtonRecord))) {
            break;
        }
        b.records.push_back(r);
    }
    // After an overrun no actions are read.
    if (in.Overrun()) {
        return b;
    }
    if (version < 2) {
        // DefineButton: one action list after the records, run on release.
        ButtonAction a;
        a.conditions = kOverDownToOverUp;
        a.actions.assign(in.Here(), in.Here() + in.Remaining());
        // A list that is empty or begins with a zero byte is not kept.
        if (!a.actions.empty() && a.actions.front() != 0 && budget.Spend(a.actions.size())) {
            b.actions.push_back(std::move(a));
        }
        return b;
    }
    ReadButtonActions(in, actionsAt, b, budget);
    return b;
}

void ApplyButtonCxform(ByteReader& in, ButtonDefinition& button) {
    const ColorTransform cx = in.ReadColorTransform(false);
    if (in.Overrun()) {
        return;
    }
    // The transform has no alpha part and replaces the colour transform of every record already
    // read.
    for (ButtonRecord& r : button.records) {
        r.colorTransform = cx;
    }
}

}  // namespace marlin::swf
