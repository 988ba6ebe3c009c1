/*
 * Turns the bodies of sound and video tags into the structures of the sound model, reading fields
 * in the exact order each tag lays them out. ReadSoundFormat decodes the one-byte format that
 * definitions and stream heads carry, and ReadSoundInfo is shared by both start readers and the
 * button reader. A stream block can only be read against the head read before it, since the head's
 * coding decides whether the block opens with MP3 counts.
 */
#include "swf/sound_tag_reader.h"

namespace marlin::swf {

namespace {

// Whatever is left of the tag, as bytes.
std::vector<std::uint8_t> Rest(ByteReader& in) {
    std::vector<std::uint8_t> bytes(in.Here(), in.Here() + in.Remaining());
    in.Skip(in.Remaining());
    return bytes;
}

}  // namespace

// Bit layout, high to low: four bits of coding, two of rate, one of sample size, one of channels.
// For example, 0x2F gives coding 2 (MP3), rate code 3, sixteen-bit and stereo.
SoundFormat ReadSoundFormat(std::uint8_t bits) {
    SoundFormat f;
    // Kept raw, so any value from 0 to 15 comes through, including codings the enum does not name.
    f.coding = static_cast<std::uint8_t>(bits >> 4);
    f.rateCode = static_cast<std::uint8_t>((bits >> 2) & 3);
    f.sixteenBit = (bits & 2) != 0;
    f.stereo = (bits & 1) != 0;
    return f;
}

SoundDefinition ReadDefineSound(ByteReader& in) {
    SoundDefinition sound;
    sound.id = in.U16();
    sound.format = ReadSoundFormat(in.U8());
    sound.sampleCount = in.U32();
    // Only MP3 definitions carry the seek field; for every other coding the sample data follows
    // the count directly.
    if (sound.format.coding == static_cast<std::uint8_t>(SoundCoding::Mp3)) {
        sound.seekSamples = in.S16();
    }
    sound.data = Rest(in);
    return sound;
}

SoundInfo ReadSoundInfo(ByteReader& in) {
    SoundInfo info;
    // Only the low six bits are looked at. The optional fields follow in a fixed order (in point,
    // out point, loops, envelope), so the reads below must keep that order.
    const std::uint8_t flags = in.U8();
    info.stop = (flags & 0x20) != 0;
    info.noMultiple = (flags & 0x10) != 0;
    const bool hasEnvelope = (flags & 0x08) != 0;
    const bool hasLoops = (flags & 0x04) != 0;
    info.hasOutPoint = (flags & 0x02) != 0;
    info.hasInPoint = (flags & 0x01) != 0;
    if (info.hasInPoint) {
        info.inPoint = in.U32();
    }
    if (info.hasOutPoint) {
        info.outPoint = in.U32();
    }
    // Without the loops flag, loops keeps its default of 1.
    if (hasLoops) {
        info.loops = in.U16();
    }
    if (hasEnvelope) {
        // The count is one byte, so at most 255 points.
        const int points = in.U8();
        // Each point takes 8 bytes; a count the tag cannot hold stops early.
        for (int i = 0; i < points && in.Remaining() >= 8; ++i) {
            EnvelopePoint p;
            p.position = in.U32();
            p.left = in.U16();
            p.right = in.U16();
            info.envelope.push_back(p);
        }
        if (static_cast<int>(info.envelope.size()) < points) {
            in.Skip(8);  // marks the reader overrun: the tag was cut short
        }
    }
    return info;
}

StartSound ReadStartSound(ByteReader& in) {
    StartSound start;
    start.soundId = in.U16();
    start.info = ReadSoundInfo(in);
    return start;
}

StartSound ReadStartSound2(ByteReader& in) {
    StartSound start;
    start.className = in.String();
    start.info = ReadSoundInfo(in);
    return start;
}

void ReadSoundStreamHead(ByteReader& in, SoundStream& stream) {
    stream.playback = ReadSoundFormat(in.U8());
    stream.stream = ReadSoundFormat(in.U8());
    stream.samplesPerBlock = in.U16();
    // A head that ends before the seek field leaves latencySeek at 0 instead of reading past the
    // tag.
    if (stream.stream.coding == static_cast<std::uint8_t>(SoundCoding::Mp3) &&
        in.Remaining() >= 2) {
        stream.latencySeek = in.S16();
    }
    stream.present = true;
}

SoundStreamBlock ReadSoundStreamBlock(ByteReader& in, const SoundStream& stream, int frame) {
    SoundStreamBlock block;
    block.frame = frame;
    // MP3 blocks open with four bytes of counts; for other codings the whole body is sample data.
    if (stream.stream.coding == static_cast<std::uint8_t>(SoundCoding::Mp3)) {
        block.sampleCount = in.U16();
        block.seekSamples = in.S16();
    }
    block.data = Rest(in);
    return block;
}

ButtonSounds ReadDefineButtonSound(ByteReader& in) {
    ButtonSounds sounds;
    sounds.buttonId = in.U16();
    // The four slots are read in the tag's order; an id of 0 has no sound info after it, so that
    // slot keeps its default info.
    for (StartSound* s : {&sounds.overUpToIdle, &sounds.idleToOverUp, &sounds.overUpToOverDown,
                          &sounds.overDownToOverUp}) {
        s->soundId = in.U16();
        if (s->soundId != 0) {
            s->info = ReadSoundInfo(in);
        }
    }
    return sounds;
}

VideoStreamDefinition ReadDefineVideoStream(ByteReader& in) {
    VideoStreamDefinition video;
    video.id = in.U16();
    video.frameCount = in.U16();
    video.width = in.U16();
    video.height = in.U16();
    const std::uint8_t flags = in.U8();
    // Bits 3 to 1 of the flags hold the deblocking value and bit 0 smoothing; the codec byte is
    // kept raw.
    video.deblocking = static_cast<std::uint8_t>((flags >> 1) & 7);
    video.smoothing = (flags & 1) != 0;
    video.codec = in.U8();
    return video;
}

}  // namespace marlin::swf
