// Fuzzes the whole parser, the timeline and one frame of drawing: any bytes
// must load or fail cleanly, step and draw without a fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "swf/player.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    marlin::swf::Player player;
    if (!player.LoadFromMemory(data, size).ok()) {
        return 0;
    }
    player.StepFrame();
    player.GotoFrame(0);
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(marlin::swf::DibStride(kWidth, 24)) *
                                   kHeight);
    player.DrawInto(bits.data(), kWidth, kHeight, 24);
    return 0;
}
