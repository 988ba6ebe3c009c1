/*
 * Encodes sound payloads and the bodies of sound tags. EncodeAdpcm keeps one predictor and step
 * state per channel. It restarts each packet with a raw sample and a step index, then writes codes
 * chosen by ChooseCode. SplitMp3Frames scans for valid MPEG audio headers and cuts whole frames.
 * The remaining functions pack format bytes, optional fields and flags in tag order; the sound
 * info flags tell which optional fields follow.
 */
#include "swf/writer/sound_encoder.h"

#include <cstdlib>

#include "swf/sound/adpcm_step.h"
#include "swf/writer/bit_writer.h"

namespace marlin::swf::writer {

namespace {

std::uint8_t FormatBits(const SoundFormat& f) {
    // Coding in the top four bits, the rate code in two bits, then the size and channel bits:
    // coding 1, rate 3, 16-bit and mono gives 0x1E.
    return static_cast<std::uint8_t>((f.coding << 4) | ((f.rateCode & 3) << 2) |
                                     (f.sixteenBit ? 2 : 0) | (f.stereo ? 1 : 0));
}

// The code whose step lands nearest `target`, the way an IMA encoder picks it.
std::uint32_t ChooseCode(const sound::AdpcmChannel& ch, int codeBits, int target) {
    // The top code bit is the sign; the bits below it build the magnitude, halving the step at
    // each bit. With 4-bit codes, step 16 and a difference of 27, bit 4 takes 16, bit 2 takes 8,
    // bit 1 fails against 4, giving code 6.
    const std::uint32_t signBit = 1u << (codeBits - 1);
    int diff = target - ch.predictor;
    std::uint32_t code = 0;
    if (diff < 0) {
        code = signBit;
        diff = -diff;
    }
    int step = sound::kAdpcmStepSizes[ch.stepIndex];
    for (std::uint32_t k = signBit >> 1; k != 0; k >>= 1) {
        if (diff >= step) {
            code |= k;
            diff -= step;
        }
        step >>= 1;
    }
    return code;
}

}  // namespace

SoundFormat MakeSoundFormat(SoundCoding coding, int rateCode, bool stereo, bool sixteenBit) {
    SoundFormat f;
    f.coding = static_cast<std::uint8_t>(coding);
    f.rateCode = static_cast<std::uint8_t>(rateCode & 3);
    f.sixteenBit = sixteenBit;
    f.stereo = stereo;
    return f;
}

std::vector<std::uint8_t> EncodeAdpcm(const std::vector<std::int16_t>& samples, int channels,
                                      int codeBits) {
    BitWriter w;
    w.UB(2, static_cast<std::uint32_t>(codeBits - 2));
    sound::AdpcmChannel state[2];
    // A trailing sample that does not fill a whole frame is dropped; `state` holds two channels,
    // so `channels` must be 1 or 2.
    const std::size_t frames = samples.size() / channels;
    for (std::size_t i = 0; i < frames; ++i) {
        const bool packetStart = i % sound::kAdpcmFramesPerPacket == 0;
        for (int c = 0; c < channels; ++c) {
            const int target = samples[i * channels + c];
            // Each packet begins with the exact sample as a signed 16-bit value and the channel's
            // current 6-bit step index, which the step state carries over from the previous
            // packet.
            if (packetStart) {
                state[c].predictor = target;
                w.SB(16, target);
                w.UB(6, static_cast<std::uint32_t>(state[c].stepIndex));
                continue;
            }
            const std::uint32_t code = ChooseCode(state[c], codeBits, target);
            // The state advances by the chosen code, so the next choice starts from the updated
            // predictor and step index.
            state[c].Apply(codeBits, code);
            w.UB(codeBits, code);
        }
    }
    w.Align();
    return w.Take();
}

std::vector<std::uint8_t> EncodePcm16(const std::vector<std::int16_t>& samples) {
    BitWriter w;
    for (std::int16_t s : samples) {
        w.U16(static_cast<std::uint16_t>(s));
    }
    return w.Take();
}

std::vector<Mp3Frame> SplitMp3Frames(const std::vector<std::uint8_t>& file) {
    static constexpr int kBitrates[2][16] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},  // MPEG 1
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};     // MPEG 2, 2.5
    static constexpr int kRates[3] = {44100, 48000, 32000};
    std::vector<Mp3Frame> frames;
    std::size_t pos = 0;
    while (pos + 4 <= file.size()) {
        const std::uint8_t* h = file.data() + pos;
        // Byte 1 holds the sync tail, version and layer; byte 2 holds the bitrate, rate and
        // padding indices.
        const int version = (h[1] >> 3) & 3;  // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
        const int layer = (h[1] >> 1) & 3;    // 1: layer III
        const int bitrateIndex = h[2] >> 4;
        const int rateIndex = (h[2] >> 2) & 3;
        // A failed sync, the reserved version, any layer but III, free or bad bitrate, or the
        // reserved rate skips one byte. This is how tags and junk between frames are stepped over.
        if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0 || version == 1 || layer != 1 ||
            bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
            ++pos;
            continue;
        }
        const bool mpeg1 = version == 3;
        // MPEG 2 halves the MPEG 1 table rate and MPEG 2.5 quarters it.
        const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
        const int bitrate = kBitrates[mpeg1 ? 0 : 1][bitrateIndex] * 1000;
        const int samples = mpeg1 ? 1152 : 576;
        // Frame bytes are samples / 8 times bitrate / rate, plus the padding bit: MPEG 1 at 128
        // kbps and 44100 Hz gives 144 * 128000 / 44100 = 417, or 418 padded.
        const std::size_t length =
            static_cast<std::size_t>(samples / 8 * bitrate / rate) + ((h[2] >> 1) & 1);
        // A frame cut off by the end of the file stops the scan.
        if (pos + length > file.size()) {
            break;
        }
        frames.push_back(Mp3Frame{std::vector<std::uint8_t>(h, h + length), samples, rate});
        pos += length;
    }
    return frames;
}

std::vector<std::uint8_t> EncodeSoundInfo(const SoundInfo& info) {
    BitWriter w;
    // Any count but 1 sets the loop flag and writes the count, including 0.
    const bool loops = info.loops != 1;
    w.U8(static_cast<std::uint8_t>((info.stop ? 0x20 : 0) | (info.noMultiple ? 0x10 : 0) |
                                   (info.envelope.empty() ? 0 : 0x08) | (loops ? 0x04 : 0) |
                                   (info.hasOutPoint ? 0x02 : 0) | (info.hasInPoint ? 0x01 : 0)));
    if (info.hasInPoint) {
        w.U32(info.inPoint);
    }
    if (info.hasOutPoint) {
        w.U32(info.outPoint);
    }
    if (loops) {
        w.U16(info.loops);
    }
    if (!info.envelope.empty()) {
        w.U8(static_cast<std::uint8_t>(info.envelope.size()));
        for (const EnvelopePoint& p : info.envelope) {
            w.U32(p.position);
            w.U16(p.left);
            w.U16(p.right);
        }
    }
    return w.Take();
}

std::vector<std::uint8_t> EncodeDefineSound(const SoundDefinition& sound) {
    BitWriter w;
    w.U16(sound.id);
    w.U8(FormatBits(sound.format));
    w.U32(sound.sampleCount);
    if (sound.format.coding == static_cast<std::uint8_t>(SoundCoding::Mp3)) {
        // Only MP3 sounds carry the seek sample count before the data.
        w.U16(static_cast<std::uint16_t>(sound.seekSamples));
    }
    w.Bytes(sound.data);
    return w.Take();
}

std::vector<std::uint8_t> EncodeStartSound(const StartSound& start) {
    BitWriter w;
    // An empty class name writes the numeric id (StartSound); otherwise the name string is written
    // in its place.
    if (start.className.empty()) {
        w.U16(start.soundId);
    } else {
        w.String(start.className);
    }
    w.Bytes(EncodeSoundInfo(start.info));
    return w.Take();
}

std::vector<std::uint8_t> EncodeStreamHead(const SoundStream& stream) {
    BitWriter w;
    w.U8(FormatBits(stream.playback));
    w.U8(FormatBits(stream.stream));
    w.U16(stream.samplesPerBlock);
    if (stream.stream.coding == static_cast<std::uint8_t>(SoundCoding::Mp3)) {
        w.U16(static_cast<std::uint16_t>(stream.latencySeek));
    }
    return w.Take();
}

std::vector<std::uint8_t> EncodeStreamBlock(const SoundStreamBlock& block, bool mp3) {
    BitWriter w;
    if (mp3) {
        w.U16(block.sampleCount);
        w.U16(static_cast<std::uint16_t>(block.seekSamples));
    }
    w.Bytes(block.data);
    return w.Take();
}

std::vector<std::uint8_t> EncodeButtonSounds(const ButtonSounds& sounds) {
    BitWriter w;
    w.U16(sounds.buttonId);
    // The four transitions are written in this order; a zero id writes only that id and no sound
    // info.
    for (const StartSound* s : {&sounds.overUpToIdle, &sounds.idleToOverUp,
                                &sounds.overUpToOverDown, &sounds.overDownToOverUp}) {
        w.U16(s->soundId);
        if (s->soundId != 0) {
            w.Bytes(EncodeSoundInfo(s->info));
        }
    }
    return w.Take();
}

}  // namespace marlin::swf::writer
