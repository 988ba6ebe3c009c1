// The parser reads what the writer writes, for every tag it knows, in all
// three file forms; and damaged files give issues or errors, never garbage.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "swf/parser.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf {
namespace {

using writer::ActionList;
using writer::Compression;
using writer::MovieWriter;
using writer::ShapeBuilder;

// Parses with the default budget and records a non-fatal failure when the result is not ok, so the
// caller still gets out.movie and must check it before use, as each test does with
// ASSERT_TRUE(movie).
std::shared_ptr<const Movie> MustParse(const std::vector<std::uint8_t>& bytes) {
    ParseOutcome out = ParseMovie(bytes.data(), bytes.size());
    EXPECT_TRUE(out.result.ok()) << out.result.message;
    return out.movie;
}

// Looks the character up by id and takes its ShapeDefinition alternative with std::get, which
// throws std::bad_variant_access if the character holds another kind.
const ShapeDefinition& ShapeOf(const Movie& movie, std::uint16_t id) {
    const Character* c = movie.Find(id);
    EXPECT_NE(c, nullptr);
    return std::get<ShapeDefinition>(*c);
}

// Type and color must match exactly, and the gradient part is compared whatever the fill type, so
// solid fills also need equal gradient fields on both sides.
bool SameFill(const FillStyle& a, const FillStyle& b) {
    if (a.type != b.type || !(a.color == b.color)) {
        return false;
    }
    const Gradient& x = a.gradient;
    const Gradient& y = b.gradient;
    // The focal point is the only gradient value allowed to drift, by up to 1/256 (about 0.0039);
    // spread, interpolation and the stop count must be identical before the stops are walked.
    if (x.spread != y.spread || x.interpolation != y.interpolation ||
        x.stops.size() != y.stops.size() || std::abs(x.focalPoint - y.focalPoint) > 1.0 / 256) {
        return false;
    }
    // Stops are compared pairwise in order with exact ratio and color, so a reordered but
    // otherwise equal list fails.
    for (std::size_t i = 0; i < x.stops.size(); ++i) {
        if (x.stops[i].ratio != y.stops[i].ratio || !(x.stops[i].color == y.stops[i].color)) {
            return false;
        }
    }
    // Matrix entries are doubles, so they are compared within 1e-4 instead of with ==; the bitmap
    // id at the end must match exactly.
    auto near = [](double p, double q) { return std::abs(p - q) < 1e-4; };
    return near(x.matrix.a, y.matrix.a) && near(x.matrix.b, y.matrix.b) &&
           near(x.matrix.c, y.matrix.c) && near(x.matrix.d, y.matrix.d) &&
           near(x.matrix.tx, y.matrix.tx) && near(x.matrix.ty, y.matrix.ty) &&
           a.bitmapId == b.bitmapId;
}

// Reports each differing field of a round-tripped shape as its own failure; the ASSERTs on the
// fill, line and record counts return early so the indexed loops never read past the shorter list.
void ExpectSameShape(const ShapeDefinition& want, const ShapeDefinition& got) {
    EXPECT_EQ(got.version, want.version);
    // Of the bounds, only xMin and yMax are checked.
    EXPECT_EQ(got.bounds.xMin, want.bounds.xMin);
    EXPECT_EQ(got.bounds.yMax, want.bounds.yMax);
    EXPECT_EQ(got.usesFillWindingRule, want.usesFillWindingRule);
    ASSERT_EQ(got.fills.size(), want.fills.size());
    for (std::size_t i = 0; i < want.fills.size(); ++i) {
        EXPECT_TRUE(SameFill(want.fills[i], got.fills[i])) << "fill " << i;
    }
    ASSERT_EQ(got.lines.size(), want.lines.size());
    for (std::size_t i = 0; i < want.lines.size(); ++i) {
        const LineStyle& w = want.lines[i];
        const LineStyle& g = got.lines[i];
        EXPECT_EQ(g.width, w.width);
        EXPECT_EQ(g.color, w.color);
        EXPECT_EQ(g.startCap, w.startCap);
        EXPECT_EQ(g.endCap, w.endCap);
        EXPECT_EQ(g.join, w.join);
        // miterLimit is a double, so EXPECT_DOUBLE_EQ allows the few units of last-place
        // difference that EXPECT_EQ would reject.
        EXPECT_DOUBLE_EQ(g.miterLimit, w.miterLimit);
        EXPECT_EQ(g.noHScale, w.noHScale);
        EXPECT_EQ(g.noClose, w.noClose);
        EXPECT_EQ(g.hasFill, w.hasFill);
        // The line's own fill is compared only when the expected style says it has one; otherwise
        // whatever the parser left in g.fill is ignored.
        if (w.hasFill) {
            EXPECT_TRUE(SameFill(w.fill, g.fill));
        }
    }
    ASSERT_EQ(got.records.size(), want.records.size());
    for (std::size_t i = 0; i < want.records.size(); ++i) {
        const ShapeRecord& w = want.records[i];
        const ShapeRecord& g = got.records[i];
        EXPECT_EQ(g.kind, w.kind) << "record " << i;
        EXPECT_EQ(g.hasMove, w.hasMove);
        EXPECT_EQ(g.moveX, w.moveX);
        EXPECT_EQ(g.moveY, w.moveY);
        EXPECT_EQ(g.fill0, w.fill0);
        EXPECT_EQ(g.fill1, w.fill1);
        EXPECT_EQ(g.line, w.line);
        EXPECT_EQ(g.dx, w.dx) << "record " << i;
        EXPECT_EQ(g.dy, w.dy) << "record " << i;
        EXPECT_EQ(g.anchorDx, w.anchorDx);
        EXPECT_EQ(g.anchorDy, w.anchorDy);
        EXPECT_EQ(g.hasNewStyles, w.hasNewStyles);
        // For records that start new style arrays, only the array sizes are compared, not the
        // styles inside them.
        EXPECT_EQ(g.newFills.size(), w.newFills.size());
        EXPECT_EQ(g.newLines.size(), w.newLines.size());
    }
}

// Ratios spread evenly from 0 to 255: for count 3 they are 0, 255 / 2 = 127 and 510 / 2 = 255, and
// max(count - 1, 1) lets count 1 give one stop at 0 instead of dividing by zero. Red grows by 17
// and alpha drops by 1 per stop, so stops differ and i * 17 stays within a byte up to i = 15.
std::vector<GradientStop> Stops(int count) {
    std::vector<GradientStop> stops;
    for (int i = 0; i < count; ++i) {
        stops.push_back(
            {static_cast<std::uint8_t>(i * 255 / std::max(count - 1, 1)),
             Rgba{static_cast<std::uint8_t>(i * 17), 40, 200, static_cast<std::uint8_t>(255 - i)}});
    }
    return stops;
}

// A shape to round-trip with a name that SCOPED_TRACE shows when it fails.
struct ShapeCase {
    const char* name;
    ShapeDefinition shape;
};

// Each braced block uses a fresh ShapeBuilder whose argument matches the version the case name
// states, and pushes the built definition without an id; the id comes later from
// MovieWriter::DefineShape.
std::vector<ShapeCase> ShapeCases() {
    std::vector<ShapeCase> cases;
    {
        ShapeBuilder b(1);
        b.SetStyles(0, b.AddFill(writer::SolidFill({10, 20, 30})), 0).Rect(-200, -100, 400, 300);
        cases.push_back({"solid RGB, version 1", b.Build()});
    }
    {
        ShapeBuilder b(3);
        const auto fill = b.AddFill(writer::SolidFill({10, 20, 30, 128}));
        const auto line = b.AddLine(writer::SolidLine(40, {1, 2, 3, 4}));
        b.SetStyles(fill, 0, line)
            .MoveTo(0, 0)
            .LineTo(100, 0)
            .CurveTo(150, 50, 100, 100)
            .LineTo(0, 100)
            .LineTo(0, 0);
        cases.push_back({"RGBA fill, line style 1, curves", b.Build()});
    }
    {
        ShapeBuilder b(3);
        FillStyle linear = writer::LinearGradientFill(Stops(2), 0, 0, 2000, 1000, 0.5);
        // Spread and interpolation set here must come back unchanged, since SameFill compares
        // both.
        linear.gradient.spread = SpreadMode::Reflect;
        linear.gradient.interpolation = InterpolationMode::Linear;
        FillStyle radial = writer::RadialGradientFill(Stops(8), 0, 0, 2000, 2000);
        radial.gradient.spread = SpreadMode::Repeat;
        const auto l = b.AddFill(linear);
        const auto r = b.AddFill(radial);
        b.SetStyles(l, r, 0).Rect(0, 0, 2000, 1000);
        cases.push_back({"linear and radial gradients", b.Build()});
    }
    {
        ShapeBuilder b(4);
        const auto focal = b.AddFill(writer::FocalGradientFill(Stops(15), 0, 0, 1000, 1000, -0.75));
        LineStyle thick = writer::SolidLine(200, {9, 8, 7, 6});
        thick.startCap = CapStyle::None;
        thick.endCap = CapStyle::Square;
        thick.join = JoinStyle::Miter;
        thick.miterLimit = 2.5;
        thick.noHScale = true;
        thick.noClose = true;
        LineStyle filled = writer::SolidLine(60, {});
        filled.join = JoinStyle::Bevel;
        filled.hasFill = true;
        filled.fill = writer::LinearGradientFill(Stops(3), 0, 0, 1000, 1000);
        const auto l1 = b.AddLine(thick);
        const auto l2 = b.AddLine(filled);
        // ExpectSameShape compares usesFillWindingRule, and this case is where it is set to true.
        b.SetWindingRule(true);
        b.SetStyles(focal, 0, l1).Rect(0, 0, 1000, 1000);
        b.SetStyles(0, 0, l2).MoveTo(0, 0).LineTo(1000, 1000);
        cases.push_back({"focal gradient with 15 stops, line style 2", b.Build()});
    }
    {
        ShapeBuilder b(2);
        b.SetStyles(b.AddFill(writer::SolidFill({255, 0, 0})), 0, 0).Rect(0, 0, 100, 100);
        // Fills and lines added after NewStyles belong to the new style arrays, so a record later
        // in the shape must carry hasNewStyles with arrays of matching size.
        b.NewStyles();
        const auto blue = b.AddFill(writer::SolidFill({0, 0, 255}));
        const auto line = b.AddLine(writer::SolidLine(20, {0, 255, 0}));
        b.SetStyles(blue, 0, line).Rect(200, 200, 100, 100);
        cases.push_back({"new style arrays mid-shape", b.Build()});
    }
    {
        ShapeBuilder b(3);
        // More styles than fit in a byte count, and edges long enough to be split.
        std::uint32_t last = 0;
        // Red is i cast to a byte, so fills 256 to 299 repeat the values 0 to 43; only the fill
        // returned last is used for drawing.
        for (int i = 0; i < 300; ++i) {
            last = b.AddFill(writer::SolidFill({static_cast<std::uint8_t>(i), 0, 0}));
        }
        b.SetStyles(last, 0, 0).Rect(-70000, -70000, 140000, 140000);
        cases.push_back({"extended style count, split long edges", b.Build()});
    }
    {
        ShapeBuilder b(3);
        FillStyle bitmap;
        // SameFill compares the type and bitmapId of this clipped bitmap fill.
        bitmap.type = FillType::ClippedBitmap;
        bitmap.bitmapId = 77;
        bitmap.bitmapMatrix.a = 20;
        bitmap.bitmapMatrix.d = 20;
        b.SetStyles(b.AddFill(bitmap), 0, 0).Rect(0, 0, 100, 100);
        cases.push_back({"bitmap fill is read and kept", b.Build()});
    }
    return cases;
}

// Each shape case goes into a movie with one placed character and is parsed back in all three file
// forms, 7 × 3 = 21 runs, each labeled with the case name and the numeric compression value.
TEST(SwfParser, ShapesRoundTripInEveryFileForm) {
    for (const ShapeCase& c : ShapeCases()) {
        for (Compression compression : {Compression::None, Compression::Zlib, Compression::Lzma}) {
            SCOPED_TRACE(std::string(c.name) + " / form " +
                         std::to_string(static_cast<int>(compression)));
            MovieWriter w(100, 100);
            const auto id = w.DefineShape(c.shape);
            w.Place(id, 1);
            w.ShowFrame();
            auto movie = MustParse(w.Finish(compression));
            ASSERT_TRUE(movie);
            // The streamed message is evaluated only when the expectation fails, that is when
            // issues is non-empty, so front() is never called on an empty list.
            EXPECT_TRUE(movie->issues.empty()) << movie->issues.front().message;
            // The expected shape takes the id DefineShape assigned, since the case definitions
            // never set one.
            ShapeDefinition want = c.shape;
            want.id = id;
            ExpectSameShape(want, ShapeOf(*movie, id));
        }
    }
}

TEST(SwfParser, HeaderAndControlTags) {
    // The movie's version argument here is 8, and the frame size in pixels comes back in twips, 20
    // per pixel: 550 × 20 = 11000 and 400 × 20 = 8000.
    MovieWriter w(550, 400, 12.5, 8);
    ShapeBuilder b;
    b.SetStyles(b.AddFill(writer::SolidFill({1, 2, 3})), 0, 0).Rect(0, 0, 10, 10);
    const auto shape = w.DefineShape(b.Build());
    w.Background({0x12, 0x34, 0x56});
    w.Label("Start");

    PlaceObject p3;
    p3.version = 3;
    p3.depth = 7;
    p3.hasCharacter = true;
    p3.characterId = shape;
    p3.hasMatrix = true;
    p3.matrix = Matrix{0.5, 0.25, -0.25, 2, 300, -40};
    p3.hasColorTransform = true;
    p3.colorTransform.rMult = 128;
    p3.colorTransform.aAdd = -20;
    p3.hasRatio = true;
    p3.ratio = 300;
    p3.hasName = true;
    p3.name = "hero";
    p3.hasClipDepth = true;
    p3.clipDepth = 9;
    p3.hasBlendMode = true;
    p3.blendMode = 3;
    p3.hasFilters = true;
    // Two filters: a blur (9 bytes) and a glow (15 bytes).
    p3.filterBytes = {2, 1,   0, 0, 4, 0, 0, 0, 4, 0, 0x20, 2, 255, 0,
                      0, 255, 0, 0, 2, 0, 0, 0, 2, 0, 0,    1, 0x80};
    // The list above already holds 1 + 1 + 9 + 1 + 15 = 27 entries; resize pins that length,
    // padding with zeros or cutting if the list is edited.
    p3.filterBytes.resize(1 + 1 + 9 + 1 + 15);
    w.Add(p3);

    PlaceObject p1;
    p1.version = 1;
    p1.depth = 2;
    p1.characterId = shape;
    p1.hasColorTransform = true;
    p1.colorTransform.gAdd = 50;
    w.Add(p1);
    w.Actions(ActionList().Stop().GotoLabel("Start"));
    w.ShowFrame();
    w.Remove(7);
    w.RemoveV1(shape, 2);
    w.ShowFrame();

    auto movie = MustParse(w.Finish());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->signature, 'F');
    EXPECT_EQ(movie->version, 8);
    EXPECT_EQ(movie->frameSize.xMax, 11000);
    EXPECT_EQ(movie->frameSize.yMax, 8000);
    EXPECT_DOUBLE_EQ(movie->frameRate, 12.5);
    EXPECT_EQ(movie->declaredFrameCount, 2);
    EXPECT_EQ(movie->background, (Rgba{0x12, 0x34, 0x56, 255}));
    ASSERT_EQ(movie->timeline.frames.size(), 2u);
    // The label was written as "Start" and is found as "start", so FindLabel ignores case; it
    // belongs to frame 0.
    EXPECT_EQ(movie->timeline.FindLabel("start"), 0);

    const Frame& f0 = movie->timeline.frames[0];
    // Frame 0 holds four tags: the two places at indices 1 and 2, and the actions at 3.
    ASSERT_EQ(f0.tags.size(), 4u);
    const auto& got3 = std::get<PlaceObject>(f0.tags[1]);
    EXPECT_EQ(got3.version, 3);
    EXPECT_EQ(got3.depth, 7);
    EXPECT_EQ(got3.characterId, shape);
    EXPECT_DOUBLE_EQ(got3.matrix.b, 0.25);
    EXPECT_DOUBLE_EQ(got3.matrix.c, -0.25);
    EXPECT_DOUBLE_EQ(got3.matrix.tx, 300);
    EXPECT_EQ(got3.colorTransform.rMult, 128);
    EXPECT_EQ(got3.colorTransform.aAdd, -20);
    EXPECT_EQ(got3.ratio, 300);
    EXPECT_EQ(got3.name, "hero");
    EXPECT_EQ(got3.clipDepth, 9);
    EXPECT_TRUE(got3.hasBlendMode);
    EXPECT_EQ(got3.blendMode, 3);
    EXPECT_EQ(got3.filterBytes, p3.filterBytes);

    const auto& got1 = std::get<PlaceObject>(f0.tags[2]);
    EXPECT_EQ(got1.version, 1);
    EXPECT_TRUE(got1.hasColorTransform);
    EXPECT_EQ(got1.colorTransform.gAdd, 50);
    // aMult was never set on p1 yet reads back as 256, the value an unset multiplier takes after
    // the round trip.
    EXPECT_EQ(got1.colorTransform.aMult, 256);
    // Actions are kept as raw bytes, so they must equal the bytes of a freshly built ActionList
    // with the same steps.
    EXPECT_EQ(std::get<DoAction>(f0.tags[3]).actions,
              ActionList().Stop().GotoLabel("Start").Bytes());

    const Frame& f1 = movie->timeline.frames[1];
    ASSERT_EQ(f1.tags.size(), 2u);
    // Remove(7) comes back as a RemoveObject known by depth, and RemoveV1 as one that also carries
    // the character id.
    EXPECT_EQ(std::get<RemoveObject>(f1.tags[0]).depth, 7);
    EXPECT_EQ(std::get<RemoveObject>(f1.tags[1]).characterId, shape);
    EXPECT_TRUE(movie->issues.empty());
}

TEST(SwfParser, SpritesHaveTheirOwnTimelinesAndTagCodesAreKept) {
    MovieWriter w(100, 100);
    ShapeBuilder b;
    b.SetStyles(b.AddFill(writer::SolidFill({1, 2, 3})), 0, 0).Rect(0, 0, 10, 10);
    const auto shape = w.DefineShape(b.Build());
    writer::TimelineWriter inner;
    inner.Place(shape, 1);
    inner.ShowFrame();
    inner.Label("two");
    inner.Remove(1);
    inner.ShowFrame();
    inner.ShowFrame();
    const auto sprite = w.DefineSprite(inner);
    w.Place(sprite, 1);
    w.ShowFrame();
    auto movie = MustParse(w.Finish(Compression::Zlib));
    ASSERT_TRUE(movie);
    const auto& def = std::get<SpriteDefinition>(*movie->Find(sprite));
    // Three ShowFrame calls in the inner writer give a declared count of 3 and three frames; "two"
    // was set after the first ShowFrame, so the case-insensitive lookup finds it at frame 1.
    EXPECT_EQ(def.declaredFrameCount, 3);
    ASSERT_EQ(def.timeline.frames.size(), 3u);
    EXPECT_EQ(def.timeline.FindLabel("TWO"), 1);
    // tagCodes lists tags in file order with the sprite's inner tags, from 26 to its own End 0,
    // placed right after the sprite's code 39 and before the outer place, ShowFrame and End.
    EXPECT_EQ(movie->tagCodes, (std::vector<int>{32, 39, 26, 1, 43, 28, 1, 1, 0, 26, 1, 0}));
}

// Builds a one-frame movie around raw tag bytes.
std::vector<std::uint8_t> MovieWithTags(const std::vector<std::uint8_t>& tags) {
    MovieWriter w(100, 100);
    std::vector<std::uint8_t> file = w.Finish();
    // The writer's movie ends in a 2-byte End tag; cutting it lets the raw tags continue the tag
    // stream in its place.
    file.resize(file.size() - 2);  // drop the End tag
    file.insert(file.end(), tags.begin(), tags.end());
    // The length field at bytes 4 to 7 is rewritten little-endian with the new total, so the
    // declared length matches the bytes handed to the parser.
    const auto length = static_cast<std::uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) {
        file[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    return file;
}

// Encodes a tag header as a 16-bit little-endian word, code in the upper 10 bits and length in the
// lower 6: TagHeader(28, 2) gives 28 × 64 + 2 = 1794 = 0x0702, written {0x02, 0x07}. Lengths of
// 0x3F (63) or more take the long form, six bytes in all: low bits 0x3F, then a 32-bit
// little-endian length.
std::vector<std::uint8_t> TagHeader(int code, std::uint32_t length) {
    if (length < 0x3F) {
        const auto h = static_cast<std::uint16_t>((code << 6) | length);
        return {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8)};
    }
    const auto h = static_cast<std::uint16_t>((code << 6) | 0x3F);
    return {static_cast<std::uint8_t>(h),
            static_cast<std::uint8_t>(h >> 8),
            static_cast<std::uint8_t>(length),
            static_cast<std::uint8_t>(length >> 8),
            static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 24)};
}

// Joins byte vectors in order, so tags can be laid out back to back.
std::vector<std::uint8_t> Cat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Empty-bodied tags with a 2-byte header each; kShowFrame is (1 << 6) = 0x40, written {0x40, 0}.
const std::vector<std::uint8_t> kShowFrame = TagHeader(1, 0);
const std::vector<std::uint8_t> kEnd = TagHeader(0, 0);
// RemoveObject2 of depth 5: a short control tag to find again after damage.
const std::vector<std::uint8_t> kRemove5 = Cat({TagHeader(28, 2), {5, 0}});

// One damaged tag stream and what the parser must still produce from it.
struct DamageCase {
    const char* name;
    std::vector<std::uint8_t> tags;
    int issueTag;          // tag code the first issue names; -2: no issue expected
    std::size_t frames;    // frames parsed
    bool remove5Survives;  // the RemoveObject2 after the damage was still read
};

TEST(SwfParser, DamagedTagsBecomeIssuesAndTheRestIsRead) {
    // In every case here the parser must produce one frame and still read the RemoveObject2 at
    // depth 5, whether it sits before the damage or after it.
    const std::vector<DamageCase> cases = {
        {"unknown tag is skipped whole",
         Cat({TagHeader(1000, 4), {1, 2, 3, 4}, kRemove5, kShowFrame, kEnd}), -2, 1, true},
        {"unknown tag with a long header",
         Cat({TagHeader(777, 70), std::vector<std::uint8_t>(70, 0xFF), kRemove5, kShowFrame, kEnd}),
         -2, 1, true},
        {"tags the player does not use are skipped",
         Cat({TagHeader(6, 3), {1, 0, 0}, TagHeader(77, 2), {'x', 0}, kRemove5, kShowFrame, kEnd}),
         -2, 1, true},
        {"a tag shorter than its fields",
         Cat({TagHeader(26, 2), {0x06, 1}, kRemove5, kShowFrame, kEnd}), 26, 1, true},
        {"a shape cut short inside its records",
         Cat({TagHeader(32, 8), {1, 0, 0x50, 0, 0, 0, 0, 1}, kRemove5, kShowFrame, kEnd}), 32, 1,
         true},
        {"a tag claiming more bytes than the file has",
         Cat({kRemove5, kShowFrame, TagHeader(26, 5000), {0x06, 1, 0, 1, 0}}), 26, 1, true},
        {"a tag header cut in half", Cat({kRemove5, kShowFrame, {0x3F}}), 0, 1, true},
        {"no End tag", Cat({kRemove5, kShowFrame}), -2, 1, true},
        {"control tags without a ShowFrame still make a frame", Cat({kRemove5, kEnd}), -2, 1, true},
        {"an unknown fill style type",
         Cat({TagHeader(2, 9), {1, 0, 0x08, 0, 1, 0x77, 0, 0, 0}, kRemove5, kShowFrame, kEnd}), 2,
         1, true},
        {"a sprite whose inner tag lies about its length",
         Cat({TagHeader(39, 8),
              {9, 0, 1, 0},
              TagHeader(26, 40),
              {1, 2},
              kRemove5,
              kShowFrame,
              kEnd}),
         26, 1, true},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = MovieWithTags(c.tags);
        ParseOutcome out = ParseMovie(file.data(), file.size());
        // Damage never makes the load fail as a whole; it only adds issues.
        ASSERT_TRUE(out.result.ok()) << out.result.message;
        const Movie& movie = *out.movie;
        if (c.issueTag == -2) {
            EXPECT_TRUE(movie.issues.empty()) << movie.issues.front().message;
        } else {
            ASSERT_FALSE(movie.issues.empty());
            // The first issue must name the damaged tag's code and an offset that lies between the
            // start of the tags and the end of the file.
            EXPECT_EQ(movie.issues.front().tagCode, c.issueTag);
            EXPECT_GE(movie.issues.front().offset, 19u);  // where the tags begin
            EXPECT_LT(movie.issues.front().offset, file.size());
        }
        ASSERT_EQ(movie.timeline.frames.size(), c.frames);
        // Scans frame 0 for a RemoveObject at depth 5; found stays false unless one matches.
        bool found = false;
        for (const auto& tag : movie.timeline.frames[0].tags) {
            const auto* r = std::get_if<RemoveObject>(&tag);
            found = found || (r && r->depth == 5);
        }
        EXPECT_EQ(found, c.remove5Survives);
    }
}

TEST(SwfParser, UnknownFilterKeepsThePlaceWithoutFilters) {
    MovieWriter w(100, 100);
    PlaceObject p;
    p.version = 3;
    p.depth = 4;
    p.hasCharacter = true;
    p.characterId = 3;
    p.hasMatrix = true;
    p.matrix.tx = 60;
    p.hasFilters = true;
    p.filterBytes = {1, 99, 1, 2, 3};  // filter id 99 does not exist
    p.hasBlendMode = true;
    p.blendMode = 3;
    w.Add(p);
    w.ShowFrame();
    auto movie = MustParse(w.Finish());
    ASSERT_TRUE(movie);
    ASSERT_EQ(movie->timeline.frames.at(0).tags.size(), 1u);
    const auto& got = std::get<PlaceObject>(movie->timeline.frames[0].tags[0]);
    EXPECT_EQ(got.characterId, 3);
    EXPECT_DOUBLE_EQ(got.matrix.tx, 60);
    // The unknown filter drops both the filter list and the blend mode, while the character and
    // matrix read before them are kept.
    EXPECT_FALSE(got.hasFilters);
    EXPECT_FALSE(got.hasBlendMode);
}

TEST(SwfParser, IssueOffsetPointsAtTheDamagedTag) {
    const auto file = MovieWithTags(Cat({kRemove5, TagHeader(26, 2), {0x06, 1}, kShowFrame, kEnd}));
    ParseOutcome out = ParseMovie(file.data(), file.size());
    ASSERT_TRUE(out.result.ok());
    ASSERT_EQ(out.movie->issues.size(), 1u);
    // Header: 8 bytes + rect (5 + 4 * 12 bits = 7 bytes) + rate + count = 19;
    // then the 4-byte RemoveObject2.
    EXPECT_EQ(out.movie->issues[0].offset, 23u);
    // The issue names the short PlaceObject2, not the RemoveObject2 before it or the ShowFrame
    // after it.
    EXPECT_EQ(out.movie->issues[0].tagCode, 26);
}

TEST(SwfParser, WrongFileLengthIsTolerated) {
    // Three wrong claims, zero, 30 and the largest 32-bit value, each in all three forms, 9 runs;
    // the claim is kept as given in declaredFileLength while the frame and its label are still
    // read.
    for (std::uint32_t claimed : {0u, 30u, 0xFFFFFFFFu}) {
        for (Compression compression : {Compression::None, Compression::Zlib, Compression::Lzma}) {
            MovieWriter w(100, 100);
            w.Label("here");
            w.ShowFrame();
            w.SetDeclaredFileLength(claimed);
            const auto file = w.Finish(compression);
            ParseOutcome out = ParseMovie(file.data(), file.size());
            ASSERT_TRUE(out.result.ok()) << claimed << " " << out.result.message;
            ASSERT_EQ(out.movie->timeline.frames.size(), 1u);
            EXPECT_EQ(out.movie->timeline.frames[0].label, "here");
            EXPECT_EQ(out.movie->declaredFileLength, claimed);
        }
    }
}

TEST(SwfParser, UnusableFilesAreErrors) {
    MovieWriter w(100, 100);
    w.ShowFrame();
    const auto plain = w.Finish();
    auto zlib = w.Finish(Compression::Zlib);
    auto damagedZlib = zlib;
    // Overwriting only from byte 8 onward, and for LZMA from byte 17, keeps the leading bytes as
    // written, so these files are still recognized and must fail with DecompressError rather than
    // NotSwf.
    std::fill(damagedZlib.begin() + 8, damagedZlib.end(), 0xEE);
    auto lzma = w.Finish(Compression::Lzma);
    auto damagedLzma = lzma;
    std::fill(damagedLzma.begin() + 17, damagedLzma.end(), 0xEE);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        LoadStatus status;
    };
    const std::vector<Case> cases = {
        {"empty", {}, LoadStatus::NotSwf},
        {"text file", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, LoadStatus::NotSwf},
        {"signature only", {'F', 'W', 'S'}, LoadStatus::Truncated},
        {"header without body", std::vector<std::uint8_t>(plain.begin(), plain.begin() + 8),
         LoadStatus::Truncated},
        {"rectangle cut short", std::vector<std::uint8_t>(plain.begin(), plain.begin() + 12),
         LoadStatus::Truncated},
        {"damaged zlib body", damagedZlib, LoadStatus::DecompressError},
        {"zlib body cut short", std::vector<std::uint8_t>(zlib.begin(), zlib.begin() + 10),
         LoadStatus::DecompressError},
        {"damaged LZMA body", damagedLzma, LoadStatus::DecompressError},
        {"LZMA properties missing", std::vector<std::uint8_t>(lzma.begin(), lzma.begin() + 14),
         LoadStatus::DecompressError},
    };
    // Every unusable input yields its expected status, a non-empty message and no movie.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParseOutcome out = ParseMovie(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(out.result.status, c.status) << out.result.message;
        EXPECT_FALSE(out.result.message.empty());
        EXPECT_EQ(out.movie, nullptr);
    }
}

TEST(SwfParser, CompressedBodyCutShortKeepsWhatArrived) {
    MovieWriter w(100, 100);
    for (int i = 0; i < 200; ++i) {
        w.Label("frame" + std::to_string(i));
        w.ShowFrame();
    }
    auto zlib = w.Finish(Compression::Zlib);
    // Keeping two thirds of the compressed bytes cuts the stream midway; the frames decoded before
    // the cut are kept, so their count lands strictly between 20 and 200.
    zlib.resize(zlib.size() * 2 / 3);
    ParseOutcome out = ParseMovie(zlib.data(), zlib.size());
    ASSERT_TRUE(out.result.ok()) << out.result.message;
    EXPECT_GT(out.movie->timeline.frames.size(), 20u);
    EXPECT_LT(out.movie->timeline.frames.size(), 200u);
    ASSERT_FALSE(out.movie->issues.empty());
    // The truncation issue has tag code -1 instead of the code of a tag.
    EXPECT_EQ(out.movie->issues.front().tagCode, -1);
}

TEST(SwfParser, ModelStaysWithinItsMemoryBudget) {
    // 1 << 20 = 1048576 bytes, passed to ParseMovie as its third argument in the cut runs.
    constexpr std::size_t kBudget = 1 << 20;
    MovieWriter frames(100, 100);
    for (int i = 0; i < 100000; ++i) {
        frames.ShowFrame();  // 2 bytes in the file, a Frame in the model
    }
    ShapeBuilder zigzag;
    zigzag.SetStyles(0, 0, zigzag.AddLine(writer::SolidLine(20, {})));
    zigzag.MoveTo(0, 0);
    for (int i = 0; i < 100000; ++i) {
        // x alternates between 20 and 0 while y climbs by one, so each of the 100000 LineTo calls
        // adds an edge: i = 0 goes to (20, 0), i = 1 to (0, 1).
        zigzag.LineTo(i % 2 ? 0 : 20, i);
    }
    MovieWriter edges(100, 100);
    const auto id = edges.DefineShape(zigzag.Build());
    edges.ShowFrame();

    const auto framesFile = frames.Finish(Compression::Zlib);
    const auto edgesFile = edges.Finish(Compression::Zlib);
    ParseOutcome cut = ParseMovie(framesFile.data(), framesFile.size(), kBudget);
    ASSERT_TRUE(cut.result.ok());
    ASSERT_FALSE(cut.movie->issues.empty());
    EXPECT_NE(cut.movie->issues.back().message.find("too large"), std::string::npos);
    EXPECT_GT(cut.movie->timeline.frames.size(), 1000u);
    // With more than 1000 frames kept and their total size within the budget, this passes only
    // while sizeof(Frame) is at most 1048576 / 1001, about 1047 bytes.
    EXPECT_LE(cut.movie->timeline.frames.size() * sizeof(Frame), kBudget);

    // The shape's edges exceed the budget as well, and the parser drops the whole definition
    // instead of keeping the edges that fit.
    cut = ParseMovie(edgesFile.data(), edgesFile.size(), kBudget);
    ASSERT_TRUE(cut.result.ok());
    ASSERT_FALSE(cut.movie->issues.empty());
    EXPECT_NE(cut.movie->issues.back().message.find("too large"), std::string::npos);
    EXPECT_EQ(cut.movie->Find(id), nullptr) << "a shape that does not fit is not kept half";

    // The same movies load whole within the normal budget.
    ParseOutcome whole = ParseMovie(framesFile.data(), framesFile.size());
    EXPECT_EQ(whole.movie->timeline.frames.size(), 100000u);
    whole = ParseMovie(edgesFile.data(), edgesFile.size());
    ASSERT_NE(whole.movie->Find(id), nullptr);
    // The styled MoveTo makes one record and each LineTo one more: 1 + 100000 = 100001.
    EXPECT_EQ(std::get<ShapeDefinition>(*whole.movie->Find(id)).records.size(), 100001u);
}

TEST(SwfParser, MissingFileIsAnError) {
    // A path under a folder that does not exist gives FileNotFound instead of a parse status.
    ParseOutcome out = ParseMovieFile("/nonexistent/folder/movie.swf");
    EXPECT_EQ(out.result.status, LoadStatus::FileNotFound);
    EXPECT_EQ(out.movie, nullptr);
}

}  // namespace
}  // namespace marlin::swf

namespace marlin::swf {
namespace {

// Peak resident memory since the last reset, in kB; -1 where the kernel
// offers no way to reset the peak.
long PeakRssKb() {
    // Reads /proc/self/status line by line for VmHWM, the peak resident set in kB; rfind(..., 0)
    // == 0 tests only the prefix, and stol skips the spaces after the 6-character prefix and stops
    // at " kB". A missing file or line gives -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// On Linux, writing "5" to /proc/self/clear_refs resets the peak resident set; the stream turns
// false when the file cannot be opened or written, which the caller treats as no reset being
// possible.
bool ResetPeakRss() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

TEST(SwfParser, ClaimOfFourGigabytesAllocatesOnlyWhatArrives) {
    MovieWriter w(100, 100);
    w.ShowFrame();
    w.SetDeclaredFileLength(0xFFFFFFFFu);
    // A declared length of 0xFFFFFFFF, just under 4 GiB, must not make either decompressor reserve
    // that much up front.
    for (Compression compression : {Compression::Zlib, Compression::Lzma}) {
        const auto file = w.Finish(compression);
        // The peak is reset right before each parse so the reading covers this parse only; where
        // resetting is impossible the whole test is skipped.
        if (!ResetPeakRss()) {
            GTEST_SKIP() << "peak memory cannot be reset here";
        }
        const long before = PeakRssKb();
        ParseOutcome out = ParseMovie(file.data(), file.size());
        const long after = PeakRssKb();
        ASSERT_TRUE(out.result.ok());
        EXPECT_EQ(out.movie->timeline.frames.size(), 1u);
        // Peak growth must stay under 4 × 1024 kB = 4 MiB, far below the 4 GiB claimed.
        EXPECT_LT(after - before, 4 * 1024) << "kB more at peak";
    }
}

}  // namespace
}  // namespace marlin::swf
