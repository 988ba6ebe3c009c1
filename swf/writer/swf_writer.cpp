/*
 * Assembles movie files from tags: the tag header, PlaceObject forms, action lists, timelines and
 * the file header with optional zlib or LZMA compression. TimelineWriter appends tags and counts
 * frames, and MovieWriter does the same for definitions, assigning character ids through TakeId.
 * DefineSprite nests one TimelineWriter's tags inside a sprite tag. Finish wraps the collected
 * tags in the movie header, appends the end tag, and compresses everything after the first eight
 * bytes.
 */
#include "swf/writer/swf_writer.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "swf/writer/bit_writer.h"
#include "swf/writer/sound_encoder.h"

namespace marlin::swf::writer {

namespace {

void AppendTag(std::vector<std::uint8_t>& out, int code, const std::vector<std::uint8_t>& body,
               bool longHeader) {
    BitWriter w;
    // The short header fits lengths up to 62 in six bits; 63 (0x3F) marks a following 32-bit
    // length. A 10-byte body with code 1 gives 0x004A.
    if (longHeader || body.size() >= 0x3F) {
        w.U16(static_cast<std::uint16_t>((code << 6) | 0x3F));
        w.U32(static_cast<std::uint32_t>(body.size()));
    } else {
        w.U16(static_cast<std::uint16_t>((code << 6) | body.size()));
    }
    w.Bytes(body);
    const auto& bytes = w.Data();
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> EncodePlace(const PlaceObject& p) {
    BitWriter w;
    // PlaceObject version 1 always has a matrix and an optional colour transform without alpha.
    if (p.version == 1) {
        w.U16(p.characterId);
        w.U16(p.depth);
        w.WriteMatrix(p.matrix);
        if (p.hasColorTransform) {
            w.WriteColorTransform(p.colorTransform, false);
        }
        return w.Take();
    }
    // PlaceObject2 flag bits, lowest first: move, character, matrix, colour transform, ratio,
    // name, clip depth.
    std::uint8_t flags = 0;
    flags |= p.move ? 0x01 : 0;
    flags |= p.hasCharacter ? 0x02 : 0;
    flags |= p.hasMatrix ? 0x04 : 0;
    flags |= p.hasColorTransform ? 0x08 : 0;
    flags |= p.hasRatio ? 0x10 : 0;
    flags |= p.hasName ? 0x20 : 0;
    flags |= p.hasClipDepth ? 0x40 : 0;
    w.U8(flags);
    if (p.version >= 3) {
        std::uint8_t flags2 = 0;
        flags2 |= p.hasFilters ? 0x01 : 0;
        flags2 |= p.hasBlendMode ? 0x02 : 0;
        flags2 |= p.cacheAsBitmap ? 0x04 : 0;
        w.U8(flags2);
    }
    w.U16(p.depth);
    if (p.hasCharacter) {
        w.U16(p.characterId);
    }
    if (p.hasMatrix) {
        w.WriteMatrix(p.matrix);
    }
    if (p.hasColorTransform) {
        w.WriteColorTransform(p.colorTransform, true);
    }
    if (p.hasRatio) {
        w.U16(p.ratio);
    }
    if (p.hasName) {
        w.String(p.name);
    }
    if (p.hasClipDepth) {
        w.U16(p.clipDepth);
    }
    if (p.version >= 3) {
        if (p.hasFilters) {
            // An empty filter list is written as one zero byte, a filter count of zero.
            w.Bytes(p.filterBytes.empty() ? std::vector<std::uint8_t>{0} : p.filterBytes);
        }
        if (p.hasBlendMode) {
            w.U8(p.blendMode);
        }
        if (p.cacheAsBitmap) {
            w.U8(1);
        }
    }
    return w.Take();
}

std::vector<std::uint8_t> DeflateZlib(const std::vector<std::uint8_t>& in) {
    // The buffer is sized to zlib's worst case; compress2 writes the real length back into `size`.
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    std::vector<std::uint8_t> out(size);
    compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

// The LZMA form of the format: 4-byte compressed length, 5 bytes of
// properties, then a raw LZMA stream.
std::vector<std::uint8_t> DeflateLzma(const std::vector<std::uint8_t>& in) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::uint8_t props[5] = {};
    lzma_properties_encode(&filters[0], props);

    lzma_stream zs = LZMA_STREAM_INIT;
    std::vector<std::uint8_t> packed;
    if (lzma_raw_encoder(&zs, filters) != LZMA_OK) {
        // If the encoder cannot start, an empty vector is returned, with no length or properties.
        return packed;
    }
    // The first guess is 1.5 times the input plus 1024, doubled each time the encoder stops with
    // LZMA_OK and output space used up; any other result ends the loop.
    packed.resize(in.size() + in.size() / 2 + 1024);
    zs.next_in = in.data();
    zs.avail_in = in.size();
    zs.next_out = packed.data();
    zs.avail_out = packed.size();
    while (lzma_code(&zs, LZMA_FINISH) == LZMA_OK) {
        const std::size_t used = packed.size() - zs.avail_out;
        packed.resize(packed.size() * 2);
        zs.next_out = packed.data() + used;
        zs.avail_out = packed.size() - used;
    }
    packed.resize(packed.size() - zs.avail_out);
    lzma_end(&zs);

    BitWriter w;
    w.U32(static_cast<std::uint32_t>(packed.size()));
    w.Bytes(std::vector<std::uint8_t>(props, props + 5));
    w.Bytes(packed);
    return w.Take();
}

}  // namespace

ActionList& ActionList::Stop() {
    return Raw(0x07);
}
ActionList& ActionList::Play() {
    return Raw(0x06);
}
ActionList& ActionList::NextFrame() {
    return Raw(0x04);
}
ActionList& ActionList::PreviousFrame() {
    return Raw(0x05);
}

ActionList& ActionList::GotoFrame(std::uint16_t frame) {
    // The frame number is written low byte first.
    return Raw(0x81,
               {static_cast<std::uint8_t>(frame & 0xFF), static_cast<std::uint8_t>(frame >> 8)});
}

ActionList& ActionList::GotoLabel(const std::string& label) {
    std::vector<std::uint8_t> payload(label.begin(), label.end());
    payload.push_back(0);
    return Raw(0x8C, payload);
}

ActionList& ActionList::Raw(std::uint8_t code, const std::vector<std::uint8_t>& payload) {
    bytes_.push_back(code);
    // Codes of 0x80 and above carry a 16-bit length, low byte first, and their payload; for lower
    // codes the payload is ignored.
    if (code >= 0x80) {
        bytes_.push_back(static_cast<std::uint8_t>(payload.size() & 0xFF));
        bytes_.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
        bytes_.insert(bytes_.end(), payload.begin(), payload.end());
    }
    return *this;
}

std::vector<std::uint8_t> ActionList::Bytes() const {
    std::vector<std::uint8_t> out = bytes_;
    // The zero byte is the end action that closes the list.
    out.push_back(0);
    return out;
}

namespace {

// A PlaceObject2 at `depth` that places `characterId` (0: none) and/or
// moves the object there.
PlaceObject Place2(std::uint16_t depth, std::uint16_t characterId, bool move) {
    PlaceObject p;
    p.version = 2;
    p.depth = depth;
    p.move = move;
    p.hasCharacter = characterId != 0;
    p.characterId = characterId;
    return p;
}

}  // namespace

void TimelineWriter::Place(std::uint16_t characterId, std::uint16_t depth, const Matrix& matrix,
                           const ColorTransform& colorTransform) {
    PlaceObject p = Place2(depth, characterId, false);
    p.hasMatrix = true;
    p.matrix = matrix;
    // A colour transform is written only when it is not the identity.
    p.hasColorTransform = !colorTransform.IsIdentity();
    p.colorTransform = colorTransform;
    Add(p);
}

void TimelineWriter::PlaceMask(std::uint16_t characterId, std::uint16_t depth,
                               std::uint16_t clipDepth, const Matrix& matrix) {
    PlaceObject p = Place2(depth, characterId, false);
    p.hasMatrix = true;
    p.matrix = matrix;
    p.hasClipDepth = true;
    p.clipDepth = clipDepth;
    Add(p);
}

void TimelineWriter::Move(std::uint16_t depth, const Matrix& matrix) {
    PlaceObject p = Place2(depth, 0, true);
    p.hasMatrix = true;
    p.matrix = matrix;
    Add(p);
}

void TimelineWriter::Replace(std::uint16_t depth, std::uint16_t characterId) {
    Add(Place2(depth, characterId, true));
}

void TimelineWriter::Add(const PlaceObject& p) {
    // Version 1 uses PlaceObject (4), version 2 PlaceObject2 (26), and any other version
    // PlaceObject3 (70).
    const int code = p.version == 1 ? 4 : p.version == 2 ? 26 : 70;
    AppendTag(tags_, code, EncodePlace(p), false);
}

void TimelineWriter::Remove(std::uint16_t depth) {
    BitWriter w;
    w.U16(depth);
    // RemoveObject2 needs only the depth; RemoveV1 writes RemoveObject, which also takes the
    // character id.
    AppendTag(tags_, 28, w.Take(), false);
}

void TimelineWriter::RemoveV1(std::uint16_t characterId, std::uint16_t depth) {
    BitWriter w;
    w.U16(characterId);
    w.U16(depth);
    AppendTag(tags_, 5, w.Take(), false);
}

void TimelineWriter::Actions(const ActionList& actions) {
    AppendTag(tags_, 12, actions.Bytes(), false);
}

void TimelineWriter::Label(const std::string& label) {
    BitWriter w;
    w.String(label);
    AppendTag(tags_, 43, w.Take(), false);
}

void TimelineWriter::Background(Rgba color) {
    BitWriter w;
    w.Rgb(color);
    AppendTag(tags_, 9, w.Take(), false);
}

void TimelineWriter::ShowFrame() {
    AppendTag(tags_, 1, {}, false);
    // Each ShowFrame counts toward the frame count a sprite or movie writes.
    ++frames_;
}

void TimelineWriter::ExportTag(std::uint16_t id, const std::string& name) {
    // ExportAssets with a count of 1, then the id low byte first and the null-terminated name.
    std::vector<std::uint8_t> body{1, 0, static_cast<std::uint8_t>(id & 0xFF),
                                   static_cast<std::uint8_t>(id >> 8)};
    body.insert(body.end(), name.begin(), name.end());
    body.push_back(0);
    AppendTag(tags_, 56, body, false);
}

void TimelineWriter::RawTag(int code, const std::vector<std::uint8_t>& body, bool longHeader) {
    AppendTag(tags_, code, body, longHeader);
}

void TimelineWriter::StartSoundTag(const StartSound& start) {
    // StartSound (15) by id, or StartSound2 (89) by class name.
    AppendTag(tags_, start.className.empty() ? 15 : 89, EncodeStartSound(start), false);
}

void TimelineWriter::StreamHeadTag(const SoundStream& stream) {
    AppendTag(tags_, 45, EncodeStreamHead(stream), false);
}

void TimelineWriter::StreamBlockTag(const SoundStreamBlock& block, const SoundStream& stream) {
    // Only MP3 streams prefix blocks with sample and seek counts, so the block needs the stream's
    // coding.
    const bool mp3 = stream.stream.coding == static_cast<std::uint8_t>(SoundCoding::Mp3);
    AppendTag(tags_, 19, EncodeStreamBlock(block, mp3), false);
}

void TimelineWriter::VideoFrameTag(std::uint16_t streamId, std::uint16_t number,
                                   const std::vector<std::uint8_t>& data) {
    BitWriter w;
    w.U16(streamId);
    w.U16(number);
    w.Bytes(data);
    AppendTag(tags_, 61, w.Take(), false);
}

MovieWriter::MovieWriter(int widthPx, int heightPx, double fps, int version)
    : version_(version), stage_{0, widthPx * 20, 0, heightPx * 20}, fps_(fps) {}

std::uint16_t MovieWriter::TakeId(std::uint16_t wanted) {
    // A nonzero wanted id is used as is, and the counter moves past it. With a counter of 1,
    // wanting 10 yields 10 and moves the counter to 11; a later wanted 5 yields 5 and leaves it at
    // 11.
    const std::uint16_t id = wanted != 0 ? wanted : nextId_;
    nextId_ = std::max<std::uint16_t>(nextId_, static_cast<std::uint16_t>(id + 1));
    return id;
}

std::uint16_t MovieWriter::DefineShape(ShapeDefinition shape) {
    shape.id = TakeId(shape.id);
    AppendTag(tags_, ShapeTagCode(shape.version), EncodeShape(shape), false);
    return shape.id;
}

std::uint16_t MovieWriter::DefineSprite(const TimelineWriter& sprite) {
    const std::uint16_t id = TakeId(0);
    BitWriter w;
    w.U16(id);
    w.U16(static_cast<std::uint16_t>(sprite.FrameCount()));
    w.Bytes(sprite.Tags());
    // The zero tag ends the sprite's own tag list.
    w.U16(0);  // End
    AppendTag(tags_, 39, w.Take(), false);
    return id;
}

std::uint16_t MovieWriter::DefineSound(SoundDefinition sound) {
    sound.id = TakeId(sound.id);
    AppendTag(tags_, 14, EncodeDefineSound(sound), false);
    return sound.id;
}

void MovieWriter::DefineButtonSound(const ButtonSounds& sounds) {
    AppendTag(tags_, 17, EncodeButtonSounds(sounds), false);
}

std::uint16_t MovieWriter::DefineFont(FontDefinition font) {
    font.id = TakeId(font.id);
    // Version 1 is DefineFont (10), version 2 DefineFont2 (48), and any other version DefineFont3
    // (75).
    const int code = font.version == 1 ? 10 : font.version == 2 ? 48 : 75;
    AppendTag(tags_, code, EncodeFont(font), false);
    // Version 1 fonts keep names and codes in a separate DefineFontInfo2 tag (62).
    if (font.version == 1 && (!font.name.empty() || !font.codes.empty())) {
        AppendTag(tags_, 62, EncodeFontInfo(font, 2), false);
    }
    if (!font.displayName.empty()) {
        AppendTag(tags_, 88, EncodeFontName(font), false);
    }
    return font.id;
}

std::uint16_t MovieWriter::DefineText(StaticTextDefinition text) {
    text.id = TakeId(text.id);
    AppendTag(tags_, text.version >= 2 ? 33 : 11, EncodeText(text), false);
    return text.id;
}

std::uint16_t MovieWriter::DefineEditText(EditTextDefinition text) {
    text.id = TakeId(text.id);
    AppendTag(tags_, 37, EncodeEditText(text), false);
    return text.id;
}

std::uint16_t MovieWriter::DefineVideoStream(VideoStreamDefinition video) {
    video.id = TakeId(video.id);
    BitWriter w;
    w.U16(video.id);
    w.U16(video.frameCount);
    w.U16(video.width);
    w.U16(video.height);
    // Deblocking takes bits 1 to 3 and smoothing bit 0.
    w.U8(static_cast<std::uint8_t>(((video.deblocking & 7) << 1) | (video.smoothing ? 1 : 0)));
    w.U8(video.codec);
    AppendTag(tags_, 60, w.Take(), false);
    return video.id;
}

std::vector<std::uint8_t> MovieWriter::Finish(Compression compression) const {
    BitWriter body;
    body.WriteRect(stage_);
    // Frame rate is 8.8 fixed point, clamped below 256: 24 fps is written as 6144.
    body.U16(static_cast<std::uint16_t>(std::lround(std::clamp(fps_, 0.0, 255.99) * 256.0)));
    // A declared frame count replaces the counted one when it is set to 0 or more.
    body.U16(static_cast<std::uint16_t>(declaredFrames_ >= 0 ? declaredFrames_ : frames_));
    body.Bytes(tags_);
    body.U16(0);  // End
    std::vector<std::uint8_t> payload = body.Take();

    BitWriter file;
    file.U8(compression == Compression::None ? 'F' : compression == Compression::Zlib ? 'C' : 'Z');
    file.U8('W');
    file.U8('S');
    // LZMA files are given version 13 or higher.
    file.U8(static_cast<std::uint8_t>(compression == Compression::Lzma ? std::max(version_, 13)
                                                                       : version_));
    // The length field counts the uncompressed payload plus the 8 header bytes, unless a length
    // was declared.
    file.U32(declaredLength_ >= 0 ? static_cast<std::uint32_t>(declaredLength_)
                                  : static_cast<std::uint32_t>(payload.size() + 8));
    switch (compression) {
        case Compression::None:
            file.Bytes(payload);
            break;
        case Compression::Zlib:
            file.Bytes(DeflateZlib(payload));
            break;
        case Compression::Lzma:
            file.Bytes(DeflateLzma(payload));
            break;
    }
    return file.Take();
}

bool MovieWriter::WriteFile(const std::string& path, Compression compression) const {
    const std::vector<std::uint8_t> bytes = Finish(compression);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Reports the stream state after the write, so a failed open or write returns false.
    return static_cast<bool>(out);
}

}  // namespace marlin::swf::writer
