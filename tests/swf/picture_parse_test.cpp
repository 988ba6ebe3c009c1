// The parser on bitmap, morph shape and button tags: what it keeps of each
// in the model, and that damaged ones stay within their tags.
#include <gtest/gtest.h>

#include "swf/filters.h"
#include "swf/parser.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf {
namespace {

using writer::MovieWriter;

// Returns the character with this id only when it holds the requested kind. An unknown id and a
// character of another kind both give nullptr, so callers ASSERT_NE on the result before reading
// any field.
template <typename T>
const T* Get(const Movie& movie, std::uint16_t id) {
    const Character* c = movie.Find(id);
    return c ? std::get_if<T>(c) : nullptr;
}

// Serialises the writer and parses the bytes. A parse failure is recorded with EXPECT rather than
// ASSERT, so the caller still gets whatever movie the outcome carries.
std::shared_ptr<const Movie> Parse(const MovieWriter& w) {
    const std::vector<std::uint8_t> bytes = w.Finish();
    ParseOutcome parsed = ParseMovie(bytes.data(), bytes.size());
    EXPECT_TRUE(parsed.result.ok());
    return parsed.movie;
}

// A 3 x 2 picture whose pixels all differ: red is 0, 100 or 200 by column, green 0 or 100 by row,
// blue 7 and alpha 255. That gives exactly six colours, and every value fits in a byte.
writer::RgbaPicture Tiny() {
    return writer::MakePicture(3, 2, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(x * 100), static_cast<std::uint8_t>(y * 100), 7, 255};
    });
}

TEST(PictureParse, BitmapTagsKeepTheirBytesAndFields) {
    MovieWriter w(10, 10);
    // One JPEG stream feeds both JPEG tags, so each can be compared against the same bytes.
    const std::vector<std::uint8_t> jpeg = writer::EncodeJpeg(Tiny());
    const std::uint16_t withTables = w.DefineBitsWithTables(jpeg);
    const std::uint16_t jpeg4 = w.DefineBitsJpeg3(jpeg, std::vector<std::uint8_t>(6, 9), true);
    const std::uint16_t lossless = w.DefineBitsLossless(Tiny(), false, 3);
    const auto movie = Parse(w);
    const auto* a = Get<BitmapDefinition>(*movie, withTables);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->jpegTables, nullptr);  // the movie's JPEGTables go with it
    // Only the total is checked: the tables and the image data together must hold the whole
    // stream, wherever the split between them falls.
    EXPECT_EQ(a->jpegTables->size() + a->data.size(), jpeg.size() + 4);  // SOI and EOI added
    const auto* b = Get<BitmapDefinition>(*movie, jpeg4);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->data, jpeg);  // the image ends where its declared size says
    EXPECT_DOUBLE_EQ(b->deblocking, 1.0);
    EXPECT_FALSE(b->alpha.empty());
    EXPECT_EQ(b->jpegTables, nullptr);  // only DefineBits takes the tables
    const auto* c = Get<BitmapDefinition>(*movie, lossless);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, BitmapDefinition::Kind::Lossless);
    EXPECT_EQ(c->format, 3);
    EXPECT_EQ(c->width, 3);
    EXPECT_EQ(c->height, 2);
    // The field holds the colour count minus one: 6 - 1 = 5.
    EXPECT_EQ(c->colorTableSize, 5);  // six colours
    EXPECT_FALSE(c->hasAlpha);
}

TEST(PictureParse, MorphShapeKeepsBothEndsAndButtonsTheirRecords) {
    MovieWriter w(10, 10);
    MorphShapeDefinition m;
    m.version = 2;
    m.startBounds = Rect{0, 100, 0, 100};
    m.endBounds = Rect{0, 300, 0, 200};
    // The two ends use different stop ratios and colours, so an end fill read back from the start
    // fill fails the checks below.
    m.startFills = {writer::LinearGradientFill({{0, Rgba{1, 2, 3, 4}}, {255, Rgba{5, 6, 7, 8}}}, 0,
                                               0, 100, 100)};
    m.endFills = {writer::LinearGradientFill({{10, Rgba{9, 9, 9, 9}}, {200, Rgba{8, 8, 8, 8}}}, 0,
                                             0, 300, 200)};
    LineStyle line = writer::SolidLine(20, Rgba{1, 1, 1, 255});
    line.join = JoinStyle::Miter;
    m.startLines = {line};
    // Only the width differs between the ends, 20 against 60, so a swapped pair shows in the
    // widths. The miter join must also come back on the end line.
    line.width = 60;
    m.endLines = {line};
    ShapeRecord move;
    move.hasMove = move.hasFill1 = true;
    move.moveX = 10;
    move.fill1 = 1;
    ShapeRecord edge;
    edge.kind = ShapeRecord::Kind::StraightEdge;
    edge.dx = 50;
    // The start is a move then a straight edge, the end a move then a curve. Both lists hold two
    // records, so their counts match.
    m.startRecords = {move, edge};
    ShapeRecord curve;
    curve.kind = ShapeRecord::Kind::CurvedEdge;
    curve.dx = curve.dy = curve.anchorDx = 30;
    ShapeRecord endMove;
    endMove.hasMove = true;
    endMove.moveX = 20;
    m.endRecords = {endMove, curve};
    const std::uint16_t morphId = w.DefineMorphShape(m);

    ButtonDefinition button;
    button.version = 1;
    ButtonRecord r;
    r.up = r.down = true;
    r.characterId = 7;
    r.depth = 3;
    r.matrix.tx = 40;
    // A negative green add checks that the colour transform keeps its sign when read back.
    r.colorTransform.gAdd = -20;
    button.records = {r};
    const std::uint16_t buttonId = w.DefineButton(button);
    const auto movie = Parse(w);

    const auto* got = Get<MorphShapeDefinition>(*movie, morphId);
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->startFills.size(), 1u);
    EXPECT_EQ(got->endFills[0].gradient.stops[0].ratio, 10);
    EXPECT_EQ(got->endFills[0].gradient.stops[1].color, (Rgba{8, 8, 8, 8}));
    ASSERT_EQ(got->endLines.size(), 1u);
    EXPECT_EQ(got->startLines[0].width, 20);
    EXPECT_EQ(got->endLines[0].width, 60);
    EXPECT_EQ(got->endLines[0].join, JoinStyle::Miter);
    ASSERT_EQ(got->startRecords.size(), 2u);
    ASSERT_EQ(got->endRecords.size(), 2u);
    EXPECT_EQ(got->endRecords[0].moveX, 20);
    EXPECT_EQ(got->endRecords[1].kind, ShapeRecord::Kind::CurvedEdge);
    EXPECT_EQ(got->endRecords[1].anchorDx, 30);

    const auto* b = Get<ButtonDefinition>(*movie, buttonId);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->records.size(), 1u);
    EXPECT_TRUE(b->records[0].up && b->records[0].down);
    EXPECT_FALSE(b->records[0].over || b->records[0].hitTest);
    EXPECT_EQ(b->records[0].characterId, 7);
    EXPECT_EQ(b->records[0].depth, 3);
    EXPECT_DOUBLE_EQ(b->records[0].matrix.tx, 40);
    EXPECT_EQ(b->records[0].colorTransform.gAdd, -20);  // from DefineButtonCxform
}

TEST(PictureParse, FilterListsReadBackAsWritten) {
    // Eight filters whose kind is cast from their index 0 to 7. Each one has every field set, so
    // the reader must pick out the fields that belong to its kind. knockout alternates, so a flag
    // read from the wrong place shows up.
    FilterList written(8);
    for (std::size_t i = 0; i < written.size(); ++i) {
        Filter& f = written[i];
        f.kind = static_cast<Filter::Kind>(i);
        f.color = Rgba{1, 2, 3, 4};
        f.highlight = Rgba{5, 6, 7, 8};
        f.blurX = 2.5 + static_cast<double>(i);
        f.blurY = 1.25;
        f.angle = 0.75;
        f.distance = 4;
        f.strength = 1.5;
        f.inner = true;
        f.knockout = i % 2 == 0;
        f.passes = 3;
        f.gradient = {{0, Rgba{9, 9, 9, 9}}, {200, Rgba{10, 10, 10, 10}}};
        f.matrixX = 2;
        f.matrixY = 1;
        f.matrix = {0.5f, -1.0f};
        f.divisor = 3;
        f.preserveAlpha = true;
        f.colorMatrix[7] = 0.25f;
    }
    // A round trip through the writer's encoder and the parser's reader, with no movie around
    // them.
    const std::shared_ptr<const FilterList> read =
        ReadFilterList(writer::EncodeFilterList(written));
    ASSERT_EQ(read->size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        const Filter& f = (*read)[i];
        // Each failure message carries the filter's index.
        SCOPED_TRACE(i);
        EXPECT_EQ(f.kind, written[i].kind);
        switch (f.kind) {
            case Filter::Kind::Blur:
                EXPECT_DOUBLE_EQ(f.blurX, written[i].blurX);
                EXPECT_EQ(f.passes, 3);
                break;
            case Filter::Kind::Convolution:
                EXPECT_EQ(f.matrix, written[i].matrix);
                EXPECT_FLOAT_EQ(f.divisor, 3);
                EXPECT_TRUE(f.preserveAlpha);
                break;
            case Filter::Kind::ColorMatrix:
                EXPECT_FLOAT_EQ(f.colorMatrix[7], 0.25f);
                break;
            // The remaining kinds share blur, strength, inner, knockout and passes. The checks
            // further down add the fields that only some of them keep.
            default:
                // Gradient kinds take their colours from their stops, so the single colour is
                // checked only where no gradient came back.
                if (f.gradient.empty()) {
                    EXPECT_EQ(f.color, written[i].color);
                }
                EXPECT_DOUBLE_EQ(f.blurY, 1.25);
                EXPECT_DOUBLE_EQ(f.strength, 1.5);
                EXPECT_TRUE(f.inner);
                EXPECT_EQ(f.knockout, written[i].knockout);
                EXPECT_EQ(f.passes, 3);
                if (f.kind == Filter::Kind::Bevel) {
                    EXPECT_EQ(f.highlight, written[i].highlight);
                }
                if (f.kind == Filter::Kind::GradientGlow || f.kind == Filter::Kind::GradientBevel) {
                    ASSERT_EQ(f.gradient.size(), 2u);
                    EXPECT_EQ(f.gradient[1].ratio, 200);
                }
                // Glow is the one kind here checked without angle and distance. Angle is compared
                // only to within 1e-4, while the other values are compared exactly.
                if (f.kind != Filter::Kind::Glow) {
                    EXPECT_NEAR(f.angle, 0.75, 1e-4);
                    EXPECT_DOUBLE_EQ(f.distance, 4);
                }
                break;
        }
    }
    // An unknown filter ends the list; a cut-short one is left out.
    std::vector<std::uint8_t> bytes = writer::EncodeFilterList({written[1], written[0]});
    // With byte 0 set to 3, the two encoded filters still come back as two entries.
    bytes[0] = 3;
    EXPECT_EQ(ReadFilterList(bytes)->size(), 2u);
    // Dropping the last three bytes cuts into the second filter, written[0], so only written[1]
    // survives.
    bytes.resize(bytes.size() - 3);
    EXPECT_EQ(ReadFilterList(bytes)->size(), 1u);
}

// The body of the only tag of a movie whose stage is 10 x 10 pixels.
std::vector<std::uint8_t> OnlyTagBody(const MovieWriter& w, int code) {
    // Writes the movie and slices out its first tag's body, stripping the tag header in front and
    // the trailing two bytes behind.
    const std::vector<std::uint8_t> all = w.Finish();
    // File header 8 bytes, stage rect 6, rate and count 4.
    constexpr std::size_t kTagStart = 18;
    // The tag header is a little-endian 16-bit word. Its top ten bits are the tag code, checked
    // against the caller's, and its low six bits are the length.
    const int header = all[kTagStart] | all[kTagStart + 1] << 8;
    EXPECT_EQ(header >> 6, code);
    // A length field of 0x3F marks the long form, in which a 32-bit length follows and the header
    // takes 6 bytes instead of 2. For example, word 0x0BBF gives code 0x0BBF >> 6 = 46 with length
    // bits 0x3F, so the body starts at 18 + 6 = 24.
    const std::size_t headerSize = (header & 0x3F) == 0x3F ? 6 : 2;
    return std::vector<std::uint8_t>(all.begin() + kTagStart + headerSize,
                                     all.end() - 2);  // the End tag
}

TEST(PictureParse, CutShortTagsStayInsideTheirBodies) {
    MorphShapeDefinition m;
    // Minimal content is enough here: only how the body is cut matters.
    m.startBounds = m.endBounds = Rect{0, 100, 0, 100};
    m.startFills = m.endFills = {writer::SolidFill(Rgba{1, 2, 3, 255})};
    ButtonDefinition button;
    button.version = 2;
    button.records.resize(2);
    button.records[0].up = button.records[1].over = true;
    // Each writer holds a single tag, so OnlyTagBody can slice it at the fixed offset.
    MovieWriter morph(10, 10), bitmap(10, 10), buttons(10, 10);
    morph.DefineMorphShape(m);
    bitmap.DefineBitsJpeg3(writer::EncodeJpeg(Tiny()), std::vector<std::uint8_t>(6, 1));
    buttons.DefineButton(button);
    const struct {
        int code;
        std::vector<std::uint8_t> body;
    } tags[] = {{46, OnlyTagBody(morph, 46)},
                {35, OnlyTagBody(bitmap, 35)},
                {34, OnlyTagBody(buttons, 34)}};
    // Each tag cut at every length: the shape defined after it is still
    // read whole.
    for (const auto& tag : tags) {
        // cut stops one short of the full size, so every run writes a body missing at least its
        // last byte, down to an empty body.
        for (std::size_t cut = 0; cut < tag.body.size(); ++cut) {
            MovieWriter w(10, 10);
            // The declared length is the cut length. A reader that went on to what the tag should
            // contain would run into the shape tag that follows it.
            w.RawTag(tag.code, std::vector<std::uint8_t>(tag.body.begin(), tag.body.begin() + cut),
                     true);
            ShapeDefinition shape;
            // The lookup below finds the shape by the id 500 set here.
            shape.id = 500;
            shape.bounds = Rect{0, 20, 0, 20};
            w.DefineShape(shape);
            const auto movie = Parse(w);
            // The code and the cut length in the message identify which truncation broke the
            // following tag.
            EXPECT_NE(Get<ShapeDefinition>(*movie, 500), nullptr) << tag.code << " cut at " << cut;
        }
    }
}

}  // namespace
}  // namespace marlin::swf
