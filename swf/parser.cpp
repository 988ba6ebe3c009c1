#include "swf/parser.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "swf/byte_reader.h"
#include "swf/control_tag_reader.h"
#include "swf/decompress.h"
#include "swf/model_budget.h"
#include "swf/shape_reader.h"

namespace marlin::swf {

namespace {

// Sprites may nest; a file that nests deeper than any tool would is hostile.
constexpr int kMaxSpriteNesting = 64;
// What a dictionary entry costs besides the character: node and pointers.
constexpr std::size_t kMapNodeBytes = 64;

LoadResult Failure(LoadStatus status, std::string message, std::uint64_t offset = 0) {
    LoadResult r;
    r.status = status;
    r.offset = offset;
    r.message = std::move(message);
    return r;
}

class TagStreamParser {
  public:
    TagStreamParser(Movie& movie, std::size_t budget) : movie_(movie), budget_(budget) {}

    // Reads tags until End or the end of `in`, filling `timeline`.
    void ParseTimeline(ByteReader& in, Timeline& timeline, int nesting) {
        Frame pending;
        bool pendingUsed = false;
        while (!in.AtEnd()) {
            const std::uint64_t tagOffset = in.FileOffset();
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
            if (!budget_.Spend(sizeof(int))) {
                break;
            }
            movie_.tagCodes.push_back(code);
            if (length > in.Remaining()) {
                Issue(code, tagOffset, "tag claims more bytes than the file holds");
            }
            ByteReader body = in.Sub(length);
            if (code == kTagEnd) {
                break;
            }
            if (code == kTagShowFrame) {
                if (!budget_.Spend(sizeof(Frame) + pending.label.size())) {
                    break;
                }
                timeline.frames.push_back(std::move(pending));
                pending = Frame{};
                pendingUsed = false;
                continue;
            }
            if (ReadTag(code, body, pending, nesting)) {
                pendingUsed = true;
            }
            if (body.Overrun()) {
                Issue(code, tagOffset, "tag body cut short");
            }
            if (budget_.Exhausted()) {
                break;
            }
        }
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
    void Issue(int code, std::uint64_t offset, std::string message) {
        // Thousands of damaged tags say nothing more than a hundred.
        if (movie_.issues.size() < 1000) {
            movie_.issues.push_back(ParseIssue{code, offset, std::move(message)});
        }
    }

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

    void Define(std::uint16_t id, Character character) {
        if (!budget_.Spend(sizeof(Character) + kMapNodeBytes)) {
            return;
        }
        // The first definition of an id wins, as later ones would change
        // objects already on stage.
        movie_.dictionary.emplace(id, std::make_shared<const Character>(std::move(character)));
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
                const int version = code == kTagDefineShape    ? 1
                                    : code == kTagDefineShape2 ? 2
                                    : code == kTagDefineShape3 ? 3
                                                               : 4;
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
                ParseTimeline(body, sprite.timeline, nesting + 1);
                const std::uint16_t id = sprite.id;
                Define(id, std::move(sprite));
                return false;
            }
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
                if (!budget_.Spend(sizeof(ControlTag) + body.Remaining())) {
                    return false;
                }
                DoAction action;
                action.actions.assign(body.Here(), body.Here() + body.Remaining());
                frame.tags.emplace_back(std::move(action));
                return true;
            }
            case kTagSetBackgroundColor: {
                SetBackgroundColor bg{body.Rgb()};
                if (body.Overrun()) {
                    return false;
                }
                if (!budget_.Spend(sizeof(ControlTag))) {
                    return false;
                }
                if (!backgroundSet_ && topLevel) {
                    movie_.background = bg.color;
                    backgroundSet_ = true;
                }
                frame.tags.emplace_back(bg);
                return true;
            }
            case kTagFrameLabel:
                frame.label = body.String();
                return true;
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
                const std::uint16_t count = body.U16();
                for (int i = 0; i < count && !body.Overrun(); ++i) {
                    const std::uint16_t id = body.U16();
                    std::string name = body.String();
                    if (body.Overrun() || !budget_.Spend(name.size() + kMapNodeBytes)) {
                        break;
                    }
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

    Movie& movie_;
    ModelBudget budget_;
    bool budgetReported_ = false;
    bool backgroundSet_ = false;
};

}  // namespace

ParseOutcome ParseMovie(const std::uint8_t* data, std::size_t size, std::size_t modelBudget) {
    ParseOutcome out;
    if (size < 3 || data[1] != 'W' || data[2] != 'S' ||
        (data[0] != 'F' && data[0] != 'C' && data[0] != 'Z')) {
        out.result = Failure(LoadStatus::NotSwf, "not a SWF file");
        return out;
    }
    if (size < 8) {
        out.result = Failure(LoadStatus::Truncated, "file header incomplete", size);
        return out;
    }
    auto movie = std::make_shared<Movie>();
    movie->signature = static_cast<char>(data[0]);
    movie->version = data[3];
    movie->declaredFileLength = static_cast<std::uint32_t>(data[4]) | (data[5] << 8) |
                                (data[6] << 16) | (static_cast<std::uint32_t>(data[7]) << 24);
    const std::uint64_t expectedBody =
        movie->declaredFileLength > 8 ? movie->declaredFileLength - 8 : 0;

    Inflated inflated;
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
    if (movie->declaredFileLength != 8 + bodySize) {
        // Common in the wild and harmless: the tags say where they end.
        movie->issues.push_back(ParseIssue{-1, 4, "header file length differs from the body"});
    }

    ByteReader in(body, bodySize, 8);
    movie->frameSize = in.ReadRect();
    movie->frameRate = in.U16() / 256.0;
    movie->declaredFrameCount = in.U16();
    if (in.Overrun()) {
        const bool brokenStream = inflated.damaged;
        out.result = Failure(brokenStream ? LoadStatus::DecompressError : LoadStatus::Truncated,
                             brokenStream ? "compressed body is damaged: " + inflated.message
                                          : "movie header incomplete",
                             8 + bodySize);
        return out;
    }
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
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    if (file.bad()) {
        ParseOutcome out;
        out.result = Failure(LoadStatus::ReadError, "cannot read " + path);
        return out;
    }
    return ParseMovie(bytes.data(), bytes.size());
}

}  // namespace marlin::swf
