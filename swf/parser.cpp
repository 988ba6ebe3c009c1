/*
 * Turns SWF bytes into a Movie. ParseMovie checks the signature, reads the 8-byte header, inflates
 * a 'C' or 'Z' body, and reads the frame rectangle, rate and count. It then hands the rest to a
 * TagStreamParser, which walks the tag stream, sends each tag to the reader for its kind, and
 * files the results into the dictionary, the side maps and the frames of the timeline being built.
 * Every kept item is charged to the one ModelBudget that the parser owns, so the main timeline and
 * sprite timelines draw on the same allowance. Past the header, damage becomes a ParseIssue and
 * the load still returns what was read.
 */
#include "swf/parser.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "swf/bitmap_reader.h"
#include "swf/button_reader.h"
#include "swf/byte_reader.h"
#include "swf/control_tag_reader.h"
#include "swf/decompress.h"
#include "swf/model_budget.h"
#include "swf/morph_reader.h"
#include "swf/shape_reader.h"
#include "swf/sound_tag_reader.h"
#include "swf/text_reader.h"

namespace marlin::swf {

namespace {

// Sprites may nest; a file that nests deeper than any tool would is hostile.
constexpr int kMaxSpriteNesting = 64;
// What a dictionary entry costs besides the character: node and pointers.
constexpr std::size_t kMapNodeBytes = 64;

// Builds the LoadResult for a load that stopped; the outcome's movie stays unset.
LoadResult Failure(LoadStatus status, std::string message, std::uint64_t offset = 0) {
    LoadResult r;
    r.status = status;
    r.offset = offset;
    r.message = std::move(message);
    return r;
}

// One instance per load. It fills `movie_` and carries state across tags: the first JPEG tables,
// the budget and the once-only flags.
class TagStreamParser {
  public:
    // The byte count becomes this parser's own ModelBudget, so each load spends from its own
    // allowance.
    TagStreamParser(Movie& movie, std::size_t budget) : movie_(movie), budget_(budget) {}

    // Reads tags until End or the end of `in`, filling `timeline`.
    void ParseTimeline(ByteReader& in, Timeline& timeline, int nesting) {
        // Tags between two ShowFrames collect here. pendingUsed records whether any of them put
        // something into the frame.
        Frame pending;
        bool pendingUsed = false;
        while (!in.AtEnd()) {
            const std::uint64_t tagOffset = in.FileOffset();
            // The low 6 bits are the length and the rest is the code: 0x0043 is code 1 with length
            // 3. A length of 0x3F means a U32 length follows.
            const std::uint16_t header = in.U16();
            const int code = header >> 6;
            std::uint32_t length = header & 0x3F;
            if (length == 0x3F) {
                length = in.U32();
            }
            if (in.Overrun()) {
                Issue(code, tagOffset, "tag header cut short");
                break;
            }
            // Each recorded tag code is charged, so a stream of endless empty tags also wears the
            // budget down. End is recorded too, because it is counted before the check below.
            if (!budget_.Spend(sizeof(int))) {
                break;
            }
            movie_.tagCodes.push_back(code);
            // This is only reported; the tag is still read from the body that Sub gives back.
            if (length > in.Remaining()) {
                Issue(code, tagOffset, "tag claims more bytes than the file holds");
            }
            // Tag readers see only `body`, so one that reads too little or too much does not shift
            // where the next tag header is read.
            ByteReader body = in.Sub(length);
            if (code == kTagEnd) {
                break;
            }
            if (code == kTagShowFrame) {
                // Only the frame itself and its label are charged here; its tags were charged as
                // each one was added.
                if (!budget_.Spend(sizeof(Frame) + pending.label.size())) {
                    break;
                }
                timeline.frames.push_back(std::move(pending));
                // `pending` was moved from, so it is reset to make the next frame start empty.
                pending = Frame{};
                pendingUsed = false;
                continue;
            }
            if (IsSoundTag(code)) {
                // The |= keeps a sound tag that adds nothing from clearing a flag set by an
                // earlier tag of the same frame.
                pendingUsed |= ReadSoundTag(code, body, timeline, pending, nesting);
            } else if (ReadTag(code, body, pending, nesting)) {
                pendingUsed = true;
            }
            // This is reported after dispatch; each reader has already decided whether to keep a
            // result from an overrun body.
            if (body.Overrun()) {
                Issue(code, tagOffset, "tag body cut short");
            }
            // Checked after every tag, not only after the Spend calls in this loop, because nested
            // readers and sprite timelines spend from the same budget.
            if (budget_.Exhausted()) {
                break;
            }
        }
        // budgetReported_ lives on the parser, so a sprite timeline that runs out and the timeline
        // that encloses it record only one issue between them.
        if (budget_.Exhausted() && !budgetReported_) {
            budgetReported_ = true;
            Issue(-1, in.FileOffset(), "movie too large to keep in memory; the rest was dropped");
        }
        // Control tags with no ShowFrame after them still make up a frame
        // when the timeline would otherwise be empty.
        if (pendingUsed && timeline.frames.empty()) {
            timeline.frames.push_back(std::move(pending));
        }
    }

  private:
    // Issues past the first 1000 are dropped without notice.
    void Issue(int code, std::uint64_t offset, std::string message) {
        // Thousands of damaged tags say nothing more than a hundred.
        if (movie_.issues.size() < 1000) {
            movie_.issues.push_back(ParseIssue{code, offset, std::move(message)});
        }
    }

    // Charges the control tag plus the bytes its reader consumed (body.Position()). Returns
    // whether the frame gained the tag, which the caller uses as the frame's pendingUsed flag.
    template <typename T>
    bool AddControl(Frame& frame, const ByteReader& body, T tag) {
        if (body.Overrun()) {
            return false;  // a half-read control tag would place garbage
        }
        if (!budget_.Spend(sizeof(ControlTag) + body.Position())) {
            return false;
        }
        frame.tags.emplace_back(std::move(tag));
        return true;
    }

    // Spends before inserting, whether or not the id is new. A refused spend drops the character
    // entirely.
    void Define(std::uint16_t id, Character character) {
        if (!budget_.Spend(sizeof(Character) + kMapNodeBytes)) {
            return;
        }
        // The first definition of an id wins, as later ones would change
        // objects already on stage.
        movie_.dictionary.emplace(id, std::make_shared<const Character>(std::move(character)));
    }

    // These are the codes that go to ReadSoundTag rather than ReadTag. They may touch the
    // timeline's sound stream or the movie's sound, button sound, video and class maps.
    static bool IsSoundTag(int code) {
        switch (code) {
            case kTagDefineSound:
            case kTagStartSound:
            case kTagStartSound2:
            case kTagDefineButtonSound:
            case kTagSoundStreamHead:
            case kTagSoundStreamHead2:
            case kTagSoundStreamBlock:
            case kTagDefineVideoStream:
            case kTagVideoFrame:
            case kTagSymbolClass:
                return true;
            default:
                return false;
        }
    }

    // The sound tags; `frame` is the frame being built on `timeline`.
    // Returns true when the tag added to that frame.
    bool ReadSoundTag(int code, ByteReader& body, Timeline& timeline, Frame& frame, int nesting) {
        // Nesting 0 is the main timeline; definition tags met inside a sprite body are not kept.
        const bool topLevel = nesting == 0;
        switch (code) {
            // A sound is charged with its data and a map node. emplace keeps the first sound for
            // an id. It returns false because the frame itself gains nothing.
            case kTagDefineSound: {
                if (!topLevel) {
                    return false;
                }
                SoundDefinition sound = ReadDefineSound(body);
                if (body.Overrun() ||
                    !budget_.Spend(sizeof(sound) + sound.data.size() + kMapNodeBytes)) {
                    return false;
                }
                const std::uint16_t id = sound.id;
                movie_.sounds.emplace(id,
                                      std::make_shared<const SoundDefinition>(std::move(sound)));
                return false;
            }
            case kTagStartSound:
            case kTagStartSound2: {
                // Both forms go into the frame's sound list. The charge covers the class name that
                // StartSound2 carries and the envelope points.
                StartSound start =
                    code == kTagStartSound ? ReadStartSound(body) : ReadStartSound2(body);
                if (body.Overrun() ||
                    !budget_.Spend(sizeof(start) + start.className.size() +
                                   start.info.envelope.size() * sizeof(EnvelopePoint))) {
                    return false;
                }
                frame.sounds.push_back(std::move(start));
                return true;
            }
            case kTagDefineButtonSound: {
                // The body is read before the top-level check. Only a top-level DefineButtonSound
                // is kept, and only the first for each button id.
                ButtonSounds sounds = ReadDefineButtonSound(body);
                if (!topLevel || body.Overrun() || !budget_.Spend(sizeof(sounds) + kMapNodeBytes)) {
                    return false;
                }
                const std::uint16_t id = sounds.buttonId;
                movie_.buttonSounds.emplace(id, std::move(sounds));
                return false;
            }
            case kTagSoundStreamHead:
            case kTagSoundStreamHead2:
                // A second head on one timeline changes nothing already read.
                if (!timeline.stream.present) {
                    ReadSoundStreamHead(body, timeline.stream);
                }
                return false;
            case kTagDefineVideoStream: {
                VideoStreamDefinition video = ReadDefineVideoStream(body);
                // A second definition of a stream id is refused before anything is charged, so
                // later VideoFrame tags keep going to the first stream.
                if (!topLevel || body.Overrun() || movie_.videos.contains(video.id) ||
                    !budget_.Spend(sizeof(video) + kMapNodeBytes)) {
                    return false;
                }
                const std::uint16_t id = video.id;
                movie_.videos.emplace(id,
                                      std::make_shared<VideoStreamDefinition>(std::move(video)));
                return false;
            }
            case kTagVideoFrame: {
                // Frames of a stream that was never defined are dropped. The rest of the body is
                // the frame's data and is copied whole.
                const std::uint16_t streamId = body.U16();
                const std::uint16_t number = body.U16();
                auto video = movie_.videos.find(streamId);
                if (body.Overrun() || video == movie_.videos.end() ||
                    !budget_.Spend(body.Remaining() + kMapNodeBytes)) {
                    return false;
                }
                // A frame number met twice keeps its first data.
                video->second->frames.emplace(
                    number, std::vector<std::uint8_t>(body.Here(), body.Here() + body.Remaining()));
                body.Skip(body.Remaining());
                return false;
            }
            case kTagSymbolClass: {
                // Up to 65535 pairs of id and name, and the loop also stops when the body runs
                // out. emplace keeps the first id given for a name.
                const int count = body.U16();
                for (int i = 0; i < count && !body.AtEnd(); ++i) {
                    const std::uint16_t id = body.U16();
                    std::string name = body.String();
                    if (body.Overrun() || !budget_.Spend(name.size() + kMapNodeBytes)) {
                        break;
                    }
                    movie_.symbolClasses.emplace(std::move(name), id);
                }
                return false;
            }
            case kTagSoundStreamBlock: {
                if (!timeline.stream.present) {
                    return false;  // blocks without a head cannot be decoded
                }
                // The block is tied to frames.size(), the index of the frame now being built.
                // After three ShowFrames, it belongs to frame 3.
                SoundStreamBlock block = ReadSoundStreamBlock(
                    body, timeline.stream, static_cast<int>(timeline.frames.size()));
                if (body.Overrun() || !budget_.Spend(sizeof(block) + block.data.size())) {
                    return false;
                }
                timeline.stream.blocks.push_back(std::move(block));
                return false;
            }
            default:
                return false;
        }
    }

    // One dispatch on the tag code. Returns true when the tag added to the
    // frame being built.
    bool ReadTag(int code, ByteReader& body, Frame& frame, int nesting) {
        const bool topLevel = nesting == 0;
        switch (code) {
            case kTagDefineShape:
            case kTagDefineShape2:
            case kTagDefineShape3:
            case kTagDefineShape4: {
                if (!topLevel) {
                    return false;  // definitions belong to the main tag stream
                }
                // Maps DefineShape through DefineShape4 to versions 1 to 4; the last branch
                // catches DefineShape4.
                const int version = code == kTagDefineShape    ? 1
                                    : code == kTagDefineShape2 ? 2
                                    : code == kTagDefineShape3 ? 3
                                                               : 4;
                // The shape reader charges the budget itself as it keeps records.
                ShapeDefinition shape = ReadShape(body, version, budget_);
                const std::uint16_t id = shape.id;
                Define(id, std::move(shape));
                return false;
            }
            case kTagDefineSprite: {
                if (!topLevel || nesting >= kMaxSpriteNesting) {
                    return false;
                }
                SpriteDefinition sprite;
                sprite.id = body.U16();
                sprite.declaredFrameCount = body.U16();
                // The sprite's tags go through this same parser, so its frames share this budget,
                // the JPEG tables and the issue list.
                ParseTimeline(body, sprite.timeline, nesting + 1);
                const std::uint16_t id = sprite.id;
                Define(id, std::move(sprite));
                return false;
            }
            case kTagJpegTables:
            case kTagDefineBits:
            case kTagDefineBitsJpeg2:
            case kTagDefineBitsJpeg3:
            case kTagDefineBitsJpeg4:
            case kTagDefineBitsLossless:
            case kTagDefineBitsLossless2:
            case kTagDefineMorphShape:
            case kTagDefineMorphShape2:
            case kTagDefineButton:
            case kTagDefineButton2:
            case kTagDefineButtonCxform:
                // Only main-timeline definitions are read; otherwise the body is passed over
                // unread.
                if (topLevel) {
                    ReadPictureDefinition(code, body);
                }
                return false;
            case kTagPlaceObject:
                return AddControl(frame, body, ReadPlaceObject(body));
            case kTagPlaceObject2:
                return AddControl(frame, body, ReadPlaceObject2(body));
            case kTagPlaceObject3:
                return AddControl(frame, body, ReadPlaceObject3(body));
            case kTagRemoveObject:
                return AddControl(frame, body, ReadRemoveObject(body, false));
            case kTagRemoveObject2:
                return AddControl(frame, body, ReadRemoveObject(body, true));
            case kTagDoAction: {
                // The whole body is kept raw and charged by its size. An empty body still adds a
                // DoAction.
                if (!budget_.Spend(sizeof(ControlTag) + body.Remaining())) {
                    return false;
                }
                DoAction action;
                action.actions.assign(body.Here(), body.Here() + body.Remaining());
                frame.tags.emplace_back(std::move(action));
                return true;
            }
            case kTagSetBackgroundColor: {
                // A colour cut short adds no tag.
                SetBackgroundColor bg{body.Rgb()};
                if (body.Overrun()) {
                    return false;
                }
                if (!budget_.Spend(sizeof(ControlTag))) {
                    return false;
                }
                // Only the first main-timeline background sets the movie's colour. Every one, from
                // sprites too, is also kept as a frame tag.
                if (!backgroundSet_ && topLevel) {
                    movie_.background = bg.color;
                    backgroundSet_ = true;
                }
                frame.tags.emplace_back(bg);
                return true;
            }
            case kTagFrameLabel:
                // A frame may carry several labels; each one finds it.
                if (frame.label.empty()) {
                    // This returns true even when the label string is cut short, so the frame
                    // still counts as used.
                    frame.label = body.String();
                } else {
                    frame.moreLabels.push_back(body.String());
                }
                return true;
            case kTagDefineFont:
            case kTagDefineFont2:
            case kTagDefineFont3:
            case kTagDefineText:
            case kTagDefineText2:
            case kTagDefineEditText:
                if (topLevel) {
                    DefineText(code, body);
                }
                return false;
            case kTagDefineFontInfo:
            case kTagDefineFontInfo2:
            case kTagDefineFontName:
            case kTagDefineFontAlignZones:
                if (topLevel) {
                    AmendFont(code, body);
                }
                return false;
            // The sprite id is followed by raw actions up to the end of the body. They are kept on
            // the frame's initActions, not among its tags.
            case kTagDoInitAction: {
                InitAction init;
                init.spriteId = body.U16();
                if (body.Overrun() || !budget_.Spend(sizeof(InitAction) + body.Remaining())) {
                    return false;
                }
                init.actions.assign(body.Here(), body.Here() + body.Remaining());
                frame.initActions.push_back(std::move(init));
                return true;
            }
            case kTagExportAssets: {
                // Each name goes both to the frame, in file order, and to the movie's exports,
                // where the first id given for a name stays.
                const std::uint16_t count = body.U16();
                for (int i = 0; i < count && !body.Overrun(); ++i) {
                    const std::uint16_t id = body.U16();
                    std::string name = body.String();
                    if (body.Overrun() || !budget_.Spend(name.size() + kMapNodeBytes)) {
                        break;
                    }
                    // The name is copied here because it is moved into the exports map on the next
                    // line.
                    frame.exportNames.push_back(name);
                    movie_.exports.emplace(std::move(name), id);
                }
                return false;
            }
            default:
                // Tags this player does not use, known or not, are skipped
                // whole: the bounded reader already stands past them.
                return false;
        }
    }

    // The font and static text readers charge their own data. Edit text strings are charged here,
    // before Define charges the entry.
    void DefineText(int code, ByteReader& body) {
        switch (code) {
            case kTagDefineFont:
            case kTagDefineFont2:
            case kTagDefineFont3: {
                const int version = code == kTagDefineFont ? 1 : code == kTagDefineFont2 ? 2 : 3;
                FontDefinition font = ReadDefineFont(body, version, budget_);
                const std::uint16_t id = font.id;
                Define(id, std::move(font));
                break;
            }
            case kTagDefineText:
            case kTagDefineText2: {
                StaticTextDefinition text =
                    ReadDefineText(body, code == kTagDefineText ? 1 : 2, budget_);
                const std::uint16_t id = text.id;
                Define(id, std::move(text));
                break;
            }
            default: {
                // The movie's SWF version is passed to the edit text reader.
                EditTextDefinition text = ReadDefineEditText(body, movie_.version);
                if (!budget_.Spend(text.initialText.size() + text.variableName.size())) {
                    return;
                }
                const std::uint16_t id = text.id;
                Define(id, std::move(text));
                break;
            }
        }
    }

    // Bitmaps, morph shapes and buttons.
    void ReadPictureDefinition(int code, ByteReader& body) {
        switch (code) {
            case kTagJpegTables:
                // The first tables serve every DefineBits of the movie.
                if (!jpegTables_ && budget_.Spend(body.Remaining())) {
                    jpegTables_ = std::make_shared<const std::vector<std::uint8_t>>(
                        body.Here(), body.Here() + body.Remaining());
                }
                return;
            case kTagDefineBitsLossless:
            case kTagDefineBitsLossless2:
            case kTagDefineBits:
            case kTagDefineBitsJpeg2:
            case kTagDefineBitsJpeg3:
            case kTagDefineBitsJpeg4: {
                // The whole body is charged before decoding, whatever the reader then keeps.
                if (!budget_.Spend(body.Remaining())) {
                    return;
                }
                // Every JPEG form gets jpegTables_, which is null when no JpegTables tag has come
                // before it.
                BitmapDefinition bitmap =
                    code == kTagDefineBitsLossless || code == kTagDefineBitsLossless2
                        ? ReadLosslessBitmap(body, code)
                        : ReadJpegBitmap(body, code, jpegTables_);
                const std::uint16_t id = bitmap.id;
                Define(id, std::move(bitmap));
                return;
            }
            case kTagDefineMorphShape:
            case kTagDefineMorphShape2: {
                MorphShapeDefinition morph =
                    ReadMorphShape(body, code == kTagDefineMorphShape ? 1 : 2, budget_);
                const std::uint16_t id = morph.id;
                Define(id, std::move(morph));
                return;
            }
            case kTagDefineButton:
            case kTagDefineButton2: {
                ButtonDefinition button =
                    ReadButton(body, code == kTagDefineButton ? 1 : 2, budget_);
                const std::uint16_t id = button.id;
                Define(id, std::move(button));
                return;
            }
            default: {  // DefineButtonCxform: changes a button already defined
                // Dictionary entries are shared and const, so the button is copied, changed, and
                // the entry replaced; anything already holding the old pointer keeps the unchanged
                // button. Only buttons from DefineButton (version 1) take the change.
                const std::uint16_t id = body.U16();
                auto found = movie_.dictionary.find(id);
                const auto* button = found == movie_.dictionary.end()
                                         ? nullptr
                                         : std::get_if<ButtonDefinition>(found->second.get());
                if (button != nullptr && button->version == 1) {
                    ButtonDefinition changed = *button;
                    ApplyButtonCxform(body, changed);
                    found->second = std::make_shared<const Character>(std::move(changed));
                }
                return;
            }
        }
    }

    // The font information tags complete a font already defined: the
    // entry is replaced by a completed copy.
    void AmendFont(int code, ByteReader& body) {
        // This uses the same copy-and-replace approach. A tag whose id is absent, or is not a
        // font, is ignored.
        const std::uint16_t id = body.U16();
        auto it = movie_.dictionary.find(id);
        const auto* old =
            it == movie_.dictionary.end() ? nullptr : std::get_if<FontDefinition>(it->second.get());
        if (old == nullptr) {
            return;
        }
        FontDefinition font = *old;
        if (code == kTagDefineFontInfo || code == kTagDefineFontInfo2) {
            ReadFontInfo(body, code == kTagDefineFontInfo ? 1 : 2, movie_.version, font);
        } else if (code == kTagDefineFontName) {
            ReadFontName(body, font);
        } else {
            ReadFontAlignZones(body, font);
        }
        // After reading, all of the font's align zones are charged. If the charge is refused, the
        // dictionary keeps the old font.
        if (!budget_.Spend(sizeof(AlignZone) * font.alignZones.size())) {
            return;
        }
        it->second = std::make_shared<const Character>(std::move(font));
    }

    // The movie being filled; it must outlive the parser.
    Movie& movie_;
    // The body of the first JpegTables tag, null until one is met.
    std::shared_ptr<const std::vector<std::uint8_t>> jpegTables_;
    ModelBudget budget_;
    bool budgetReported_ = false;
    // Set by the first main-timeline SetBackgroundColor, so later ones leave the movie background
    // alone.
    bool backgroundSet_ = false;
};

}  // namespace

ParseOutcome ParseMovie(const std::uint8_t* data, std::size_t size, std::size_t modelBudget) {
    ParseOutcome out;
    // The size test comes first, so an empty or tiny buffer is rejected before any byte is read.
    // The first byte must be F, C or Z, followed by "WS".
    if (size < 3 || data[1] != 'W' || data[2] != 'S' ||
        (data[0] != 'F' && data[0] != 'C' && data[0] != 'Z')) {
        out.result = Failure(LoadStatus::NotSwf, "not a SWF file");
        return out;
    }
    // The header is 3 signature bytes, 1 version byte and a 4-byte file length.
    if (size < 8) {
        out.result = Failure(LoadStatus::Truncated, "file header incomplete", size);
        return out;
    }
    auto movie = std::make_shared<Movie>();
    movie->signature = static_cast<char>(data[0]);
    movie->version = data[3];
    // The length is little-endian: the bytes 2A 01 00 00 give 298.
    movie->declaredFileLength = static_cast<std::uint32_t>(data[4]) | (data[5] << 8) |
                                (data[6] << 16) | (static_cast<std::uint32_t>(data[7]) << 24);
    // The length includes the 8 header bytes. A length of 8 or less gives 0 rather than wrapping
    // around.
    const std::uint64_t expectedBody =
        movie->declaredFileLength > 8 ? movie->declaredFileLength - 8 : 0;

    Inflated inflated;
    // An uncompressed body is read in place. A compressed one is read from `inflated`, which stays
    // alive through the parse below because `body` points into it.
    const std::uint8_t* body = data + 8;
    std::size_t bodySize = size - 8;
    if (movie->signature != 'F') {
        inflated = movie->signature == 'C' ? InflateZlib(data + 8, size - 8, expectedBody)
                                           : InflateLzma(data + 8, size - 8, expectedBody);
        body = inflated.bytes.data();
        bodySize = inflated.bytes.size();
        if (inflated.damaged) {
            movie->issues.push_back(ParseIssue{-1, 8, inflated.message});
        }
        if (inflated.truncated) {
            movie->issues.push_back(
                ParseIssue{-1, 8 + bodySize, "body too large; the rest was dropped"});
        }
    }
    // For 'F' files this compares against the bytes present, and for compressed files against the
    // inflated size.
    if (movie->declaredFileLength != 8 + bodySize) {
        // Common in the wild and harmless: the tags say where they end.
        movie->issues.push_back(ParseIssue{-1, 4, "header file length differs from the body"});
    }

    // Passing 8 makes the offsets the reader reports count the header bytes too, matching the file
    // offsets in ParseIssue.
    ByteReader in(body, bodySize, 8);
    movie->frameSize = in.ReadRect();
    // The rate is 8.8 fixed point: 0x1800 gives 24.0.
    movie->frameRate = in.U16() / 256.0;
    movie->declaredFrameCount = in.U16();
    if (in.Overrun()) {
        // A header cut short because decompression failed is reported as a decompression error,
        // not as a truncated file.
        const bool brokenStream = inflated.damaged;
        out.result = Failure(brokenStream ? LoadStatus::DecompressError : LoadStatus::Truncated,
                             brokenStream ? "compressed body is damaged: " + inflated.message
                                          : "movie header incomplete",
                             8 + bodySize);
        return out;
    }
    // The parser is a temporary, so its budget and once-only flags end with this call.
    TagStreamParser(*movie, modelBudget).ParseTimeline(in, movie->timeline, 0);
    out.movie = std::move(movie);
    return out;
}

ParseOutcome ParseMovieFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ParseOutcome out;
        out.result = Failure(LoadStatus::FileNotFound, "cannot open " + path);
        return out;
    }
    // This reads the whole file into memory. The extra parentheses stop the line from being parsed
    // as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    // bad() reports a stream error; reaching the end of the file does not set it.
    if (file.bad()) {
        ParseOutcome out;
        out.result = Failure(LoadStatus::ReadError, "cannot read " + path);
        return out;
    }
    // An empty file reaches ParseMovie with size 0 and comes back as NotSwf.
    return ParseMovie(bytes.data(), bytes.size());
}

}  // namespace marlin::swf
