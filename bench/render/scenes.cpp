/*
 * Builds the benchmark's scenes in memory from a fixed-seed generator, so every run produces the
 * same shapes, placements and motion. Shapes go into the movie's dictionary under their ids. Place
 * puts characters at depths in the stage or in a sprite's own display list. Each Mover keeps a
 * pointer to a placed object together with its motion, and ApplyMovers, stored as the scene's
 * animate function, recomputes those matrices from the frame number alone. A sprite must be in the
 * dictionary before it is placed, or the placed object gets no state of its own.
 */
#include "bench/render/scenes.h"

#include "swf/writer/swf_writer.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace marlin::bench {

using namespace swf;
using writer::SolidFill;
using writer::SolidLine;

namespace {

// Deterministic numbers, so every run draws the same scene.
class Random {
  public:
    explicit Random(std::uint32_t seed) : state_(seed) {}
    double Next() {  // 0..1
        // A 32-bit linear congruential step; the unsigned multiply and add wrap modulo 2^32.
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 give a value in [0, 1).
        return (state_ >> 8) / 16777216.0;
    }
    double Range(double lo, double hi) { return lo + (hi - lo) * Next(); }
    Rgba Colour(std::uint8_t alpha = 255) {
        // Next stays below 1, so truncation keeps each channel in 30..249.
        return Rgba{static_cast<std::uint8_t>(Range(30, 250)),
                    static_cast<std::uint8_t>(Range(30, 250)),
                    static_cast<std::uint8_t>(Range(30, 250)), alpha};
    }

  private:
    std::uint32_t state_;
};

ShapeRecord StyleChange(int x, int y, std::uint32_t fill1, std::uint32_t line) {
    ShapeRecord r;
    // Sets the move, both fill flags and the line flag; fill0 keeps its default value, and only
    // fill1 and line are chosen.
    r.hasMove = r.hasFill0 = r.hasFill1 = r.hasLine = true;
    r.moveX = x;
    r.moveY = y;
    r.fill1 = fill1;
    r.line = line;
    return r;
}

// A closed blob of `points` quadratic curves around (0, 0), radius about r.
void AddBlob(ShapeDefinition& s, Random& rnd, double r, int points, std::uint32_t fill,
             std::uint32_t line) {
    // Anchors sit at evenly spaced angles, each at 75 to 100 percent of r; with 8 points they are
    // 45 degrees apart.
    std::vector<std::pair<int, int>> anchors;
    const double step = 2 * std::numbers::pi / points;
    for (int i = 0; i < points; ++i) {
        const double rr = r * rnd.Range(0.75, 1.0);
        anchors.emplace_back(static_cast<int>(rr * std::cos(i * step)),
                             static_cast<int>(rr * std::sin(i * step)));
    }
    s.records.push_back(StyleChange(anchors[0].first, anchors[0].second, fill, line));
    int px = anchors[0].first, py = anchors[0].second;
    // Each curve's control lies on the halfway angle at 1.1 r, bulging outward. Its deltas run
    // from the previous anchor to the control, then from the control to the next anchor. The last
    // curve ends at the first anchor, closing the outline.
    for (int i = 0; i < points; ++i) {
        const auto [ex, ey] = anchors[static_cast<std::size_t>((i + 1) % points)];
        const double mid = (i + 0.5) * step;
        const int cx = static_cast<int>(r * 1.1 * std::cos(mid));
        const int cy = static_cast<int>(r * 1.1 * std::sin(mid));
        ShapeRecord c;
        c.kind = ShapeRecord::Kind::CurvedEdge;
        c.dx = cx - px;
        c.dy = cy - py;
        c.anchorDx = ex - cx;
        c.anchorDy = ey - cy;
        s.records.push_back(c);
        px = ex;
        py = ey;
    }
}

// A closed polygon of straight edges.
void AddPolygon(ShapeDefinition& s, const std::vector<std::pair<int, int>>& pts, std::uint32_t fill,
                std::uint32_t line) {
    // Needs at least one point; edges run from each point to the next and the last wraps to
    // pts[0], so n points give n edges.
    s.records.push_back(StyleChange(pts[0].first, pts[0].second, fill, line));
    for (std::size_t i = 1; i <= pts.size(); ++i) {
        const auto& a = pts[i - 1];
        const auto& b = pts[i % pts.size()];
        ShapeRecord e;
        e.kind = ShapeRecord::Kind::StraightEdge;
        e.dx = b.first - a.first;
        e.dy = b.second - a.second;
        s.records.push_back(e);
    }
}

FillStyle GradientFill(Random& rnd, bool radial, double size) {
    FillStyle f;
    f.type = radial ? FillType::RadialGradient : FillType::LinearGradient;
    // The 32768-unit gradient square is scaled to 1.5 to 2.2 times size: size 1200 with factor 2
    // gives a scale of about 0.073, a square 2400 across.
    const double scale = size / 32768.0 * rnd.Range(1.5, 2.2);
    const double angle = rnd.Range(0, std::numbers::pi);
    const double tx = rnd.Range(-size / 4, size / 4);
    const double ty = rnd.Range(-size / 4, size / 4);
    f.gradient.matrix = ScaleRotateTranslate(scale, scale, angle, tx, ty);
    // Truncating Range(0, 2.99) yields 0, 1 or 2, hence 2 to 4 stops with evenly spread ratios:
    // three stops get 0, 127 and 255.
    const int stops = 2 + static_cast<int>(rnd.Range(0, 2.99));
    for (int i = 0; i < stops; ++i) {
        f.gradient.stops.push_back(
            GradientStop{static_cast<std::uint8_t>(255 * i / (stops - 1)), rnd.Colour()});
    }
    return f;
}

std::uint16_t AddShape(Movie& movie, ShapeDefinition s) {
    // The id is read before s is moved; an existing entry under the same id is replaced.
    const std::uint16_t id = s.id;
    movie.dictionary[id] = std::make_shared<const Character>(std::move(s));
    return id;
}

DisplayObject& Place(const Movie& movie, DisplayList& list, std::uint16_t depth, std::uint16_t id) {
    // Reuses whatever object is already at that depth, overwriting only its depth and character.
    DisplayObject& obj = list[depth];
    obj.depth = depth;
    obj.characterId = id;
    const Character* ch = movie.Find(id);
    // Only a sprite already in the dictionary gets a fresh SpriteState, whose display list the
    // builders then fill directly.
    if (ch != nullptr && std::holds_alternative<SpriteDefinition>(*ch)) {
        obj.sprite = std::make_shared<SpriteState>();
    }
    return obj;
}

void AddSprite(Movie& movie, std::uint16_t id) {
    SpriteDefinition sprite;
    // An empty definition; sprite contents come only from the display lists filled after
    // placement.
    sprite.id = id;
    movie.dictionary[id] = std::make_shared<const Character>(std::move(sprite));
}

Matrix Pose(double x, double y, double degrees, double scale) {
    return ScaleRotateTranslate(scale, scale, degrees * std::numbers::pi / 180, x, y);
}

}  // namespace

void ApplyMovers(AnimatedScene& scene, int frame) {
    const double W = scene.movie.frameSize.xMax, H = scene.movie.frameSize.yMax;
    for (auto& m : scene.movers) {
        // Wrap around a little beyond the stage, so objects leave and return.
        double x = std::fmod(m.x + m.vx * frame, W + 4000);
        double y = std::fmod(m.y + m.vy * frame, H + 4000);
        // fmod keeps the sign, so with W = 12800 the period is 16800: x = -3000 becomes 13800, x =
        // -1000 stays, and x = 17000 becomes 200. Positions stay in [-2000, 16800).
        if (x < -2000) {
            x += W + 4000;
        }
        if (y < -2000) {
            y += H + 4000;
        }
        // Using the start x as the phase keeps movers from pulsing in step.
        const double s = m.scale * (1 + m.pulse * std::sin(frame * 0.05 + m.x));
        // Computed from the base values each time, not accumulated, so any frame can be posed
        // directly.
        m.object->matrix = Pose(x, y, m.angle + m.spin * frame, s);
    }
}

AnimatedScene MakeCartoonScene() {
    AnimatedScene scene;
    Random rnd(7);
    Movie& movie = scene.movie;
    movie.version = 10;
    movie.frameSize = Rect{0, 640 * 20, 0, 480 * 20};
    movie.frameRate = 24;
    std::uint16_t nextId = 1;
    std::uint16_t depth = 1;

    // Sky and ground: two gradients across the stage.
    ShapeDefinition sky;
    sky.id = nextId++;
    FillStyle skyFill;
    skyFill.type = FillType::LinearGradient;
    // Rotated a quarter turn and scaled so that the gradient square spans the 9600-twip height,
    // centred on the stage; the first stop lands at the top and the last at the bottom.
    skyFill.gradient.matrix = Matrix{0, 9600.0 / 32768, -9600.0 / 32768, 0, 6400, 4800};
    skyFill.gradient.stops = {{0, Rgba{60, 120, 220, 255}}, {255, Rgba{200, 230, 255, 255}}};
    sky.fills.push_back(skyFill);
    AddPolygon(sky, {{0, 0}, {12800, 0}, {12800, 9600}, {0, 9600}}, 1, 0);
    Place(movie, scene.stage, depth++, AddShape(movie, std::move(sky)));
    ShapeDefinition ground;
    ground.id = nextId++;
    FillStyle groundFill = GradientFill(rnd, false, 6000);
    ground.fills.push_back(groundFill);
    ground.lines.push_back(SolidLine(60, Rgba{40, 80, 20, 255}));
    AddPolygon(ground,
               {{0, 7000}, {4000, 6400}, {9000, 6900}, {12800, 6500}, {12800, 9600}, {0, 9600}}, 1,
               1);
    Place(movie, scene.stage, depth++, AddShape(movie, std::move(ground)));
    scene.shapeCount = 2;

    // Props: solid blobs and polygons with outlines, moving and turning.
    std::vector<std::uint16_t> props;
    for (int i = 0; i < 12; ++i) {
        ShapeDefinition s;
        s.id = nextId++;
        // Indices 5 and 11 get radial gradients; even indices become eight-point blobs and odd
        // ones quadrilaterals.
        s.fills.push_back(i % 6 == 5 ? GradientFill(rnd, true, 1200) : SolidFill(rnd.Colour()));
        s.lines.push_back(
            SolidLine(static_cast<std::uint16_t>(rnd.Range(20, 60)), Rgba{20, 20, 20, 255}));
        if (i % 2 == 0) {
            AddBlob(s, rnd, rnd.Range(500, 1200), 8, 1, 1);
        } else {
            const double r = rnd.Range(400, 1000);
            AddPolygon(s,
                       {{static_cast<int>(-r), static_cast<int>(-r / 2)},
                        {static_cast<int>(r), static_cast<int>(-r)},
                        {static_cast<int>(r / 2), static_cast<int>(r)},
                        {static_cast<int>(-r / 2), static_cast<int>(r / 2)}},
                       1, 1);
        }
        props.push_back(AddShape(movie, std::move(s)));
    }
    for (int i = 0; i < 32; ++i) {
        // 32 placements cycle through the 12 props, so each prop appears two or three times.
        DisplayObject& obj =
            Place(movie, scene.stage, depth++, props[static_cast<std::size_t>(i) % props.size()]);
        // Fields in order: object, x, y, vx, vy, angle, spin, scale, pulse.
        scene.movers.push_back({&obj, rnd.Range(0, 12800), rnd.Range(0, 9600), rnd.Range(-60, 60),
                                rnd.Range(-30, 30), rnd.Range(0, 360), rnd.Range(-4, 4),
                                rnd.Range(0.6, 1.3), rnd.Range(0, 0.3)});
    }
    scene.shapeCount += 32;

    // Characters: a sprite of body and limbs holding a nested head sprite.
    ShapeDefinition body;
    body.id = nextId++;
    body.fills.push_back(SolidFill(Rgba{230, 120, 60, 255}));
    body.lines.push_back(SolidLine(40, Rgba{60, 30, 10, 255}));
    AddBlob(body, rnd, 900, 10, 1, 1);
    const std::uint16_t bodyId = AddShape(movie, std::move(body));
    ShapeDefinition limb;
    limb.id = nextId++;
    limb.fills.push_back(SolidFill(Rgba{210, 100, 50, 255}));
    limb.lines.push_back(SolidLine(30, Rgba{60, 30, 10, 255}));
    AddPolygon(limb, {{-150, 0}, {150, 0}, {120, 900}, {-120, 900}}, 1, 1);
    const std::uint16_t limbId = AddShape(movie, std::move(limb));
    ShapeDefinition face;
    face.id = nextId++;
    face.fills.push_back(GradientFill(rnd, true, 1000));
    face.lines.push_back(SolidLine(40, Rgba{60, 30, 10, 255}));
    AddBlob(face, rnd, 600, 8, 1, 1);
    const std::uint16_t faceId = AddShape(movie, std::move(face));
    ShapeDefinition eye;
    eye.id = nextId++;
    eye.fills.push_back(SolidFill(Rgba{255, 255, 255, 255}));
    eye.lines.push_back(SolidLine(20, Rgba{0, 0, 0, 255}));
    AddBlob(eye, rnd, 120, 6, 1, 1);
    const std::uint16_t eyeId = AddShape(movie, std::move(eye));

    const std::uint16_t headSprite = nextId++;
    AddSprite(movie, headSprite);
    const std::uint16_t characterSprite = nextId++;
    AddSprite(movie, characterSprite);
    // Each character draws 8 shapes (body, four limbs, face and two eyes), matching the count
    // added below.
    for (int c = 0; c < 4; ++c) {
        DisplayObject& character = Place(movie, scene.stage, depth++, characterSprite);
        DisplayList& parts = character.sprite->displayList;
        Place(movie, parts, 1, bodyId);
        for (int l = 0; l < 4; ++l) {
            // Limbs sit at depths 2 to 5, 400 twips apart, with no velocity; their spin alternates
            // between -2.5 and 2.5 degrees per frame.
            DisplayObject& leg = Place(movie, parts, static_cast<std::uint16_t>(2 + l), limbId);
            scene.movers.push_back(
                {&leg, -600.0 + 400 * l, 500, 0, 0, -20, 2.5 * (l % 2 ? 1 : -1), 1, 0});
        }
        // Depth 10 puts the head above the body and limbs; the head sprite is already in the
        // dictionary, so it gets its own state.
        DisplayObject& head = Place(movie, parts, 10, headSprite);
        Place(movie, head.sprite->displayList, 1, faceId);
        DisplayObject& eyeL = Place(movie, head.sprite->displayList, 2, eyeId);
        DisplayObject& eyeR = Place(movie, head.sprite->displayList, 3, eyeId);
        // The eyes have no mover, so these poses are set once.
        eyeL.matrix = Pose(-200, -100, 0, 1);
        eyeR.matrix = Pose(200, -100, 0, 1);
        // y = -1200 is above -2000, so the wrap in ApplyMovers leaves it in place.
        scene.movers.push_back({&head, 0, -1200, 0, 0, -10, 1.5, 1, 0.05});
        scene.movers.push_back({&character, rnd.Range(0, 12800), rnd.Range(3000, 8000),
                                rnd.Range(-50, 50), 0, 0, 0.5, rnd.Range(0.6, 1.0), 0.1});
        // Range(180, 256) truncates to 180..255.
        character.colorTransform.rMult = static_cast<std::int32_t>(rnd.Range(180, 256));
        scene.shapeCount += 8;
    }
    scene.animate = ApplyMovers;
    return scene;
}

AnimatedScene MakeBusyScene() {
    AnimatedScene scene;
    Random rnd(11);
    Movie& movie = scene.movie;
    movie.version = 10;
    movie.frameSize = Rect{0, 640 * 20, 0, 480 * 20};
    movie.frameRate = 24;
    std::uint16_t nextId = 1;

    // 40 characters, each with a gradient fill and an outline.
    std::vector<std::uint16_t> shapes;
    for (int i = 0; i < 40; ++i) {
        ShapeDefinition s;
        s.id = nextId++;
        const double r = rnd.Range(500, 1400);
        s.fills.push_back(GradientFill(rnd, i % 2 == 0, r));
        // The width is drawn from the generator before the colour.
        const auto width = static_cast<std::uint16_t>(rnd.Range(20, 80));
        s.lines.push_back(SolidLine(width, rnd.Colour()));
        AddBlob(s, rnd, r, 6 + i % 5, 1, 1);
        shapes.push_back(AddShape(movie, std::move(s)));
    }
    // The mask: a large blob over the middle of the stage.
    ShapeDefinition mask;
    mask.id = nextId++;
    mask.fills.push_back(SolidFill(Rgba{0, 0, 0, 255}));
    AddBlob(mask, rnd, 3500, 12, 1, 0);
    const std::uint16_t maskId = AddShape(movie, std::move(mask));

    // Depths 2..101 are masked, 102..201 drawn above.
    DisplayObject& maskObj = Place(movie, scene.stage, 1, maskId);
    maskObj.clipDepth = 101;
    // Fixed at the stage centre, turning 1 degree a frame and pulsing by 20 percent.
    scene.movers.push_back({&maskObj, 6400, 4800, 0, 0, 0, 1, 1, 0.2});
    // 200 objects over 40 shapes, so each shape is placed five times.
    for (int i = 0; i < 200; ++i) {
        DisplayObject& obj = Place(movie, scene.stage, static_cast<std::uint16_t>(2 + i),
                                   shapes[static_cast<std::size_t>(i) % shapes.size()]);
        scene.movers.push_back({&obj, rnd.Range(0, 12800), rnd.Range(0, 9600), rnd.Range(-50, 50),
                                rnd.Range(-40, 40), rnd.Range(0, 360), rnd.Range(-3, 3),
                                rnd.Range(0.4, 0.9), rnd.Range(0, 0.25)});
    }
    // The mask is not counted, as it only clips.
    scene.shapeCount = 200;
    scene.animate = ApplyMovers;
    return scene;
}

}  // namespace marlin::bench
