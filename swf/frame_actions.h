#pragma once
// The frame actions this player runs: the timeline controls of a DoAction
// tag. Everything else in the action bytes is skipped; there is no script
// engine behind this, so no other action has an effect.
#include <cstdint>
#include <string>
#include <vector>

namespace marlin::swf {

struct FrameAction {
    enum class Kind { Play, Stop, NextFrame, PreviousFrame, GotoFrame, GotoLabel };
    Kind kind = Kind::Play;
    int frame = 0;      // GotoFrame, 0-based
    std::string label;  // GotoLabel
    friend bool operator==(const FrameAction&, const FrameAction&) = default;
};

// Reads action records up to the end record or the end of the bytes; a
// damaged record ends the list.
std::vector<FrameAction> DecodeFrameActions(const std::vector<std::uint8_t>& bytes);

}  // namespace marlin::swf
