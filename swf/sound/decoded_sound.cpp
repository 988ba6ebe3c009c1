#include "swf/sound/decoded_sound.h"

#include <algorithm>

namespace marlin::swf::sound {

namespace {

// Appends everything `decoder` yields, up to `limit` frames in all.
void Drain(SampleDecoder& decoder, std::vector<StereoFrame>& out, std::size_t limit) {
    constexpr std::size_t kChunk = 4096;
    while (out.size() < limit) {
        const std::size_t before = out.size();
        const std::size_t want = std::min(kChunk, limit - before);
        out.resize(before + want);
        const std::size_t got = decoder.Read(out.data() + before, want);
        out.resize(before + got);
        if (got == 0) {
            break;
        }
    }
}

bool IsMp3(const SoundFormat& format) {
    return format.coding == static_cast<std::uint8_t>(SoundCoding::Mp3);
}

}  // namespace

DecodedSound DecodeSound(const SoundDefinition& sound) {
    DecodedSound out;
    out.doubleRate = sound.format.DoubleRate();
    DecoderOutcome made = MakeDecoder(sound.format, sound.data.data(), sound.data.size());
    if (!made.decoder) {
        out.warning = made.warning;
        return out;
    }
    out.doubleRate = made.decoder->DoubleRate();
    // The declared count bounds the sound: ADPCM pads its last byte with
    // bits that would otherwise decode as one more sample.
    const std::size_t seek = IsMp3(sound.format) ? std::max<int>(sound.seekSamples, 0) : 0;
    const std::size_t limit = std::min<std::size_t>(sound.sampleCount + seek, kMaxDecodedFrames);
    Drain(*made.decoder, out.frames, limit);
    out.frames.erase(out.frames.begin(), out.frames.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                  seek, out.frames.size())));
    if (out.frames.size() < sound.sampleCount) {
        out.warning = "sound data ends before its declared length";
    }
    return out;
}

DecodedSound DecodeStream(const SoundStream& stream, std::size_t timelineFrames) {
    DecodedSound out;
    out.doubleRate = stream.stream.DoubleRate();
    out.frameStarts.assign(timelineFrames, 0);
    // Frame f begins where the blocks of the frames before it end.
    std::vector<std::size_t> blockStarts;
    if (IsMp3(stream.stream)) {
        // MP3 frames may borrow bits from earlier blocks: one decoder over
        // all of them. The decoder's own delay comes first.
        std::vector<std::uint8_t> all;
        std::size_t samples = static_cast<std::size_t>(std::max<int>(stream.latencySeek, 0));
        for (const SoundStreamBlock& block : stream.blocks) {
            blockStarts.push_back(samples);
            samples += block.sampleCount;
            all.insert(all.end(), block.data.begin(), block.data.end());
        }
        DecoderOutcome made = MakeDecoder(stream.stream, all.data(), all.size());
        if (made.decoder) {
            out.doubleRate = made.decoder->DoubleRate();
            Drain(*made.decoder, out.frames, kMaxDecodedFrames);
        } else if (!stream.blocks.empty()) {
            out.warning = made.warning;
        }
    } else {
        // Every other coding starts afresh in each block.
        for (const SoundStreamBlock& block : stream.blocks) {
            blockStarts.push_back(out.frames.size());
            DecoderOutcome made = MakeDecoder(stream.stream, block.data.data(), block.data.size());
            if (!made.decoder) {
                out.warning = made.warning;
                break;
            }
            out.doubleRate = made.decoder->DoubleRate();
            Drain(*made.decoder, out.frames, kMaxDecodedFrames);
        }
    }
    // Frames without a block begin where the next block would.
    std::size_t b = 0;
    std::size_t start = blockStarts.empty() ? 0 : blockStarts.front();
    for (std::size_t f = 0; f < timelineFrames; ++f) {
        while (b < stream.blocks.size() && static_cast<std::size_t>(stream.blocks[b].frame) < f) {
            ++b;
        }
        if (b < stream.blocks.size()) {
            start = blockStarts[b];
        } else if (!stream.blocks.empty()) {
            start = out.frames.size();
        }
        out.frameStarts[f] = std::min(start, out.frames.size());
    }
    return out;
}

}  // namespace marlin::swf::sound
