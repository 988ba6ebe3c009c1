// Fuzzes the whole parser, the timeline and one frame of drawing: any bytes
// must load or fail cleanly, step and draw without a fault. Every bitmap of
// the movie is decoded as well, drawn or not, so the image decoders see
// whatever the mutations make of the pictures.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "swf/image/bitmap_decoder.h"
#include "swf/parser.h"
#include "swf/player.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const marlin::swf::ParseOutcome parsed = marlin::swf::ParseMovie(data, size);
    if (parsed.movie) {
        for (const auto& [id, character] : parsed.movie->dictionary) {
            if (const auto* bitmap = std::get_if<marlin::swf::BitmapDefinition>(character.get())) {
                marlin::swf::DecodeBitmap(*bitmap);
            }
        }
    }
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
