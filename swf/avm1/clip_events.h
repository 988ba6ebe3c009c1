#pragma once
// Clip actions of PlaceObject2/3: which events a handler answers and the
// action bytes it runs.
#include <cstdint>
#include <vector>

namespace marlin::swf::avm1 {

enum ClipEvent : std::uint32_t {
    kEventLoad = 0x1,
    kEventEnterFrame = 0x2,
    kEventUnload = 0x4,
    kEventMouseMove = 0x8,
    kEventMouseDown = 0x10,
    kEventMouseUp = 0x20,
    kEventKeyDown = 0x40,
    kEventKeyUp = 0x80,
    kEventData = 0x100,
    kEventInitialize = 0x200,
    kEventPress = 0x400,
    kEventRelease = 0x800,
    kEventReleaseOutside = 0x1000,
    kEventRollOver = 0x2000,
    kEventRollOut = 0x4000,
    kEventDragOver = 0x8000,
    kEventDragOut = 0x10000,
    kEventKeyPress = 0x20000,
    kEventConstruct = 0x40000,
};

struct ClipEventHandler {
    std::uint32_t events = 0;
    std::uint8_t keyCode = 0;
    const std::uint8_t* code = nullptr;  // inside the bytes given
    std::size_t size = 0;
};

// Decodes the clip actions after PlaceObject's flags; a damaged record ends
// the list. Version 5 movies use 16-bit event flags.
std::vector<ClipEventHandler> DecodeClipActions(const std::vector<std::uint8_t>& bytes,
                                                int swfVersion);

}  // namespace marlin::swf::avm1
