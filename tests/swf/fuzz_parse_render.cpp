// Fuzzes the whole parser, the timeline, the sound and one frame of drawing:
// any bytes must load or fail cleanly, step, mix and draw without a fault.
// The same bytes also go straight into each sound decoder, so that damaged
// sample data is reached without a valid movie around it; every bitmap of
// the movie is decoded, drawn or not, so the image decoders see whatever the
// mutations make of the pictures, and so are the movie's video streams.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "swf/image/bitmap_decoder.h"
#include "swf/parser.h"
#include "swf/player.h"
#include "swf/sound/sample_decoder.h"
#include "swf/video/video_decoder.h"

namespace {

void DecodeAll(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return;
    }
    marlin::swf::SoundFormat format;
    format.rateCode = data[0] & 3;
    format.sixteenBit = (data[0] & 4) != 0;
    format.stereo = (data[0] & 8) != 0;
    // One coding per input, chosen by the first byte: starting a codec
    // costs more than decoding a small input.
    static constexpr std::uint8_t kCodings[] = {0, 1, 2, 3, 4, 5, 6, 11};
    format.coding = kCodings[(data[0] >> 4) % 8];
    marlin::swf::sound::DecoderOutcome made =
        marlin::swf::sound::MakeDecoder(format, data + 1, size - 1);
    if (!made.decoder) {
        return;
    }
    marlin::swf::sound::StereoFrame frames[1024];
    // Bounded: a few bytes of MP3 can decode to many frames.
    for (int i = 0; i < 64 && made.decoder->Read(frames, 1024) > 0; ++i) {
    }
}

// Each video stream's first frames, and a step back to the first.
void DecodeVideos(const std::uint8_t* data, std::size_t size) {
    marlin::swf::ParseOutcome parsed = marlin::swf::ParseMovie(data, size);
    if (!parsed.result.ok()) {
        return;
    }
    int streams = 0;
    for (const auto& [id, stream] : parsed.movie->videos) {
        std::string warning;
        auto decoder = marlin::swf::video::VideoDecoder::Make(stream, warning);
        if (!decoder || ++streams > 2) {
            continue;
        }
        decoder->Picture(2);
        decoder->Picture(0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DecodeAll(data, size);
    const marlin::swf::ParseOutcome parsed = marlin::swf::ParseMovie(data, size);
    if (parsed.movie) {
        for (const auto& [id, character] : parsed.movie->dictionary) {
            if (const auto* bitmap = std::get_if<marlin::swf::BitmapDefinition>(character.get())) {
                marlin::swf::DecodeBitmap(*bitmap);
            }
        }
    }
    DecodeVideos(data, size);
    marlin::swf::Player player;
    if (!player.LoadFromMemory(data, size).ok()) {
        return 0;
    }
    // A movie at a fraction of a frame per second asks for minutes of
    // sound per step: legitimate, but it would starve the fuzzer.
    player.SetOfflineSound(player.FrameRate() >= 1);
    std::vector<std::int16_t> sound;
    player.StepFrame();
    player.TakeSound(sound);
    player.GotoFrame(0);
    player.StepFrame();
    player.TakeSound(sound);
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(marlin::swf::DibStride(kWidth, 24)) *
                                   kHeight);
    player.DrawInto(bits.data(), kWidth, kHeight, 24);
    return 0;
}
