// Paths to clips and the display properties scripts read and write
// (_x, _y, _xscale, ... by the GetProperty index order).
#include <cmath>

#include "swf/avm1/builtins/text_field_hooks.h"
#include "swf/avm1/interpreter.h"
#include "swf/avm1/pointer_drag.h"
#include "swf/drawing.h"
#include "swf/movie.h"

namespace marlin::swf::avm1 {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The position in this table is the property index that GetClipProperty and SetClipProperty take,
// e.g. _rotation is 10 and _xmouse is 20.
const char* const kPropertyNames[] = {
    "_x",           "_y",           "_xscale",       "_yscale",       "_currentframe",
    "_totalframes", "_alpha",       "_visible",      "_width",        "_height",
    "_rotation",    "_target",      "_framesloaded", "_name",         "_droptarget",
    "_url",         "_highquality", "_focusrect",    "_soundbuftime", "_quality",
    "_xmouse",      "_ymouse",
};
constexpr int kPropertyCount = sizeof(kPropertyNames) / sizeof(kPropertyNames[0]);

// Returns the first named sprite child, in display-list order, whose name matches; entries without
// a sprite and unnamed ones are skipped.
SpriteState* ChildNamed(SpriteState& clip, const std::string& name, bool caseSensitive) {
    for (auto& [depth, object] : clip.displayList) {
        if (object.sprite && !object.name.empty() && SameName(object.name, name, caseSensitive)) {
            return object.sprite.get();
        }
    }
    return nullptr;
}

// Bounds of what a clip shows, in its own coordinates (twips); false when
// it shows nothing.
bool ClipBounds(const Movie* movie, const SpriteState& clip, double& x0, double& y0, double& x1,
                double& y1) {
    if (clip.textField) {
        // An edit text covers its box, whatever it shows.
        const Rect& b = clip.textField->field.bounds;
        x0 = b.xMin;
        y0 = b.yMin;
        x1 = b.xMax;
        y1 = b.yMax;
        return true;
    }
    // The clip's own drawing starts the box; each child then adds the four corners of its own box,
    // taken through the child's matrix.
    bool any = clip.drawing && clip.drawing->Bounds(x0, y0, x1, y1);
    for (const auto& [depth, object] : clip.displayList) {
        double a0 = 0, b0 = 0, a1 = 0, b1 = 0;
        bool has = false;
        if (object.sprite) {
            has = ClipBounds(movie, *object.sprite, a0, b0, a1, b1);
        } else if (object.bitmap) {
            // A bitmap spans its pixel size from the origin, so 10 by 5 pixels is 200 by 100
            // twips.
            a1 = object.bitmap->width * 20.0;
            b1 = object.bitmap->height * 20.0;
            has = true;
        } else if (movie) {
            const Character* c = movie->Find(object.characterId);
            // Other characters count only when the movie defines them as shapes; anything else
            // adds nothing.
            if (const auto* shape = c ? std::get_if<ShapeDefinition>(c) : nullptr) {
                a0 = shape->bounds.xMin;
                a1 = shape->bounds.xMax;
                b0 = shape->bounds.yMin;
                b1 = shape->bounds.yMax;
                has = true;
            }
        }
        if (!has) {
            continue;
        }
        const Matrix& m = object.matrix;
        // Transforming all four corners keeps the box right under rotation: a box of 0..100 by
        // 0..50 turned 90 degrees spans 50 wide and 100 high.
        const double xs[4] = {a0, a1, a0, a1};
        const double ys[4] = {b0, b0, b1, b1};
        for (int i = 0; i < 4; ++i) {
            const double x = m.a * xs[i] + m.c * ys[i] + m.tx;
            const double y = m.b * xs[i] + m.d * ys[i] + m.ty;
            if (!any) {
                x0 = x1 = x;
                y0 = y1 = y;
                any = true;
            } else {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    return any;
}

// Scale is the length of the matrix's first column and rotation is that column's angle in radians:
// a=0.6 and b=0.8 give scale 1 and about 53.13 degrees.
double XScale(const Matrix& m) {
    return std::sqrt(m.a * m.a + m.b * m.b);
}
double YScale(const Matrix& m) {
    return std::sqrt(m.c * m.c + m.d * m.d);
}
double Rotation(const Matrix& m) {
    return std::atan2(m.b, m.a);
}
// Rebuilds only the linear part from two scales and a rotation in radians; the translation is kept
// and any skew is lost.
void Compose(Matrix& m, double sx, double sy, double rotation) {
    m.a = sx * std::cos(rotation);
    m.b = sx * std::sin(rotation);
    m.c = -sy * std::sin(rotation);
    m.d = sy * std::cos(rotation);
}

// Rounds to a twentieth, as positions are kept in twips.
double Twips(double pixels) {
    // E.g. 10.03 pixels becomes 200.6, stored as 201 twips.
    return std::round(pixels * 20.0);
}

}  // namespace

bool Interpreter::LocalBounds(const SpriteState& clip, double& x0, double& y0, double& x1,
                              double& y1) {
    return ClipBounds(&host_.MovieData(), clip, x0, y0, x1, y1);
}

// A name must start with _ and matches without regard to case, so _X gives 0; anything else gives
// -1.
int Interpreter::ClipPropertyIndex(const std::string& name) {
    if (name.empty() || name[0] != '_') {
        return -1;
    }
    for (int i = 0; i < kPropertyCount; ++i) {
        if (SameName(name, kPropertyNames[i], false)) {
            return i;
        }
    }
    return -1;
}

// Case matters in names from version 7. An empty path gives the start clip, or the root when no
// start is given; a leading / restarts at the root.
SpriteState* Interpreter::FindClip(SpriteState* from, const std::string& path) {
    const bool cs = version_ >= 7;
    SpriteState* clip = from ? from : host_.Root();
    if (path.empty()) {
        return clip;
    }
    std::size_t i = 0;
    if (path[0] == '/') {
        clip = host_.Root();
        i = 1;
    }
    // Segments are split at /, . or :, and an empty segment or this leaves the clip as it is. A
    // missing child makes the clip null, which ends the walk and is returned; ../a goes to the
    // parent, then to its child named a.
    while (i <= path.size() && clip) {
        std::size_t next = path.find_first_of("/.:", i);
        // ".." is one segment, not two dots.
        if (path.compare(i, 2, "..") == 0) {
            next = i + 2;
        }
        const std::string part =
            path.substr(i, next == std::string::npos ? std::string::npos : next - i);
        if (part.empty()) {
        } else if (part == ".." || SameName(part, "_parent", cs)) {
            clip = clip->Parent();
        } else if (SameName(part, "_root", cs)) {
            clip = &RootOf(*clip);
        } else if (SameName(part, "_level0", cs)) {
            clip = host_.Root();
        } else if (SameName(part, "this", cs)) {
        } else {
            clip = ChildNamed(*clip, part, cs);
        }
        if (next == std::string::npos) {
            break;
        }
        i = next + 1;
        if (next < path.size() && path.compare(next, 1, ".") == 0 && part == "..") {
            i = next;  // ".." consumed exactly two characters
        }
    }
    return clip;
}

// Walks up to the root, the only clip with no parent; each clip adds its list entry's name, or its
// own name when it is off the list, so b inside a gives _level0.a.b.
std::string Interpreter::TargetPath(SpriteState& clip) {
    std::string path;
    for (SpriteState* c = &clip; c; c = c->Parent()) {
        if (!c->Parent()) {
            path = "_level0" + path;
            break;
        }
        DisplayObject* place = host_.PlaceOf(*c);
        path = "." + (place ? place->name : c->name) + path;
    }
    return path;
}

// The same walk in slash form, without the root: b inside a gives /a/b, and the root itself gives
// /.
std::string Interpreter::SlashTargetPath(SpriteState& clip) {
    std::string path;
    for (SpriteState* c = &clip; c && c->Parent(); c = c->Parent()) {
        DisplayObject* place = host_.PlaceOf(*c);
        path = "/" + (place ? place->name : c->name) + path;
    }
    return path.empty() ? "/" : path;
}

Value Interpreter::GetClipProperty(SpriteState& clip, int index) {
    // Text fields settle their layout before their position or size is read.
    if (clip.textField && (index <= 1 || index == 8 || index == 9)) {
        SettleTextFieldLayout(*this, clip);
    }
    DisplayObject* place = host_.PlaceOf(clip);
    // A clip with no place, such as one off its list, is read through an identity matrix, so _x is
    // 0 and the scales are 100.
    const Matrix m = place ? place->matrix : Matrix{};
    switch (index) {
        case 0:
            return Value(m.tx / 20.0);
        case 1:
            return Value(m.ty / 20.0);
        case 2:
            // Once a script has set scale or rotation, the stored numbers are returned; the matrix
            // keeps no sign here, so an _xscale of -50 would read back from it as 50.
            return Value(place && place->scriptScale ? place->xScale : XScale(m) * 100.0);
        case 3:
            return Value(place && place->scriptScale ? place->yScale : YScale(m) * 100.0);
        case 4:
            // Frames are 0-based inside and 1-based for scripts.
            return Value(static_cast<double>(clip.currentFrame + 1));
        case 5:
        case 12:
            return Value(static_cast<double>(host_.FrameCount(clip)));
        case 6:
            // Alpha is kept in 256ths, so 128 reads as 50.
            return Value(place ? place->colorTransform.aMult * 100.0 / 256.0 : 100.0);
        case 7:
            return Value(place ? place->visible : true);
        case 8:
        case 9: {
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            if (!ClipBounds(&host_.MovieData(), clip, x0, y0, x1, y1)) {
                return Value(0.0);
            }
            // Bounds in the parent's space: through this clip's matrix.
            const double w = (x1 - x0) / 20.0;
            const double h = (y1 - y0) / 20.0;
            // The box size is taken through the matrix: 100 by 50 pixels turned 90 degrees gives a
            // width of 50; the result is rounded to twentieths.
            const double sw = std::fabs(m.a) * w + std::fabs(m.c) * h;
            const double sh = std::fabs(m.b) * w + std::fabs(m.d) * h;
            return Value(std::round((index == 8 ? sw : sh) * 20.0) / 20.0);
        }
        case 10: {
            return Value(place && place->scriptScale ? place->rotation : Rotation(m) * 180.0 / kPi);
        }
        case 11:
            return Value(SlashTargetPath(clip));
        case 13:
            return Value(place ? place->name : clip.name);
        // _droptarget, _url, _highquality, _soundbuftime and _quality read fixed values.
        case 14:
            return Value("");
        case 15:
            return Value("file:///movie.swf");
        case 16:
            return Value(1.0);
        case 17:
            // The root holds the movie's setting; other clips have none
            // until a script gives them one.
            if (!clip.Parent()) {
                // Version 5 movies read it as a number.
                return version_ < 6 ? Value(clip.focusRect != 0 ? 1 : 0)
                                    : Value(clip.focusRect != 0);
            }
            // A clip's setting is -1 for none, which reads as null; otherwise 1 or 0 reads as true
            // or false.
            return clip.focusRect < 0 ? Value(Null{}) : Value(clip.focusRect == 1);
        case 18:
            return Value(5.0);
        case 19:
            return Value("HIGH");
        case 20:
        case 21: {
            double x = 0, y = 0;
            PointerIn(*this, clip, x, y);
            return Value(index == 20 ? x : y);
        }
        default:
            return Value();
    }
}

void Interpreter::SetClipProperty(SpriteState& clip, int index, const Value& v) {
    DisplayObject* place = host_.PlaceOf(clip);
    if (!place) {
        return;  // the root keeps its place
    }
    Matrix& m = place->matrix;
    if (index == 13) {
        // References find a clip that is gone by the name it was placed
        // with, not by a name given later.
        ClipObject(clip);
        place->name = ToString(v);
        clip.name = place->name;
        return;
    }
    if (index == 7) {
        place->visible = ToBoolean(v);
        return;
    }
    if (index == 17) {
        if (!clip.Parent()) {
            // The movie's setting takes numbers; what is none is ignored.
            const double n = v.IsNullish() ? NAN : ToNumber(v);
            if (!std::isnan(n)) {
                clip.focusRect = n != 0 ? 1 : 0;
            }
        } else {
            // Other clips store null or undefined as -1, meaning none, and anything else as 1 or 0
            // by its truth value.
            clip.focusRect = v.IsNullish() ? -1 : (ToBoolean(v) ? 1 : 0);
        }
        return;
    }
    // An edit text ignores positions and sizes that are no value at all.
    if (clip.textField && v.IsNullish() && (index <= 1 || index == 8 || index == 9)) {
        return;
    }
    // A value that is not a number, such as "abc", changes nothing.
    const double n = ToNumber(v);
    if (std::isnan(n)) {
        return;
    }
    if (index == 2 || index == 3 || index == 10) {
        // The first script write of scale or rotation takes all three from the matrix, so the ones
        // not written carry over; the matrix is then rebuilt from the three stored numbers.
        if (!place->scriptScale) {
            place->xScale = XScale(m) * 100.0;
            place->yScale = YScale(m) * 100.0;
            place->rotation = Rotation(m) * 180.0 / kPi;
            place->scriptScale = true;
        }
        if (index == 2) {
            place->xScale = n;
        } else if (index == 3) {
            place->yScale = n;
        } else {
            // Degrees are brought into -180..180: 270 becomes -90, -190 becomes 170 and 540
            // becomes 180.
            double degrees = std::fmod(n, 360.0);
            if (degrees > 180) {
                degrees -= 360;
            } else if (degrees < -180) {
                degrees += 360;
            }
            place->rotation = degrees;
        }
        // Stored values that are not finite build the matrix as 0 but stay stored, so an infinite
        // _rotation reads back as NaN while the clip stays unturned.
        const double turn = std::isfinite(place->rotation) ? place->rotation * kPi / 180.0 : 0.0;
        const double sx = std::isfinite(place->xScale) ? place->xScale / 100.0 : 0.0;
        const double sy = std::isfinite(place->yScale) ? place->yScale / 100.0 : 0.0;
        Compose(m, sx, sy, turn);
        return;
    }
    switch (index) {
        case 0:
            // E.g. 10.5 pixels becomes 210 twips.
            m.tx = std::isfinite(n) ? Twips(n) : 0;  // an infinite position ends at 0
            if (clip.textField) {
                m.tx = ToInt32(m.tx);  // an edit text keeps whole twips, wrapping
            }
            break;
        case 1:
            m.ty = std::isfinite(n) ? Twips(n) : 0;
            break;
        case 2:
            Compose(m, n / 100.0, YScale(m), Rotation(m));
            break;
        case 3:
            Compose(m, XScale(m), n / 100.0, Rotation(m));
            break;
        case 6:
            // Percent is turned into 256ths, so 50 stores 128.
            place->colorTransform.aMult = ClampToInt(n * 256.0 / 100.0);
            break;
        case 8:
        case 9: {
            if (clip.textField) {
                // An edit text's box grows or shrinks; its text keeps its size.
                // Negative sizes are ignored; an infinite one ends as none.
                if (n < 0) {
                    break;
                }
                Rect& b = clip.textField->field.bounds;
                // The box is sized so that it shows n pixels after the clip's scale: 100 at scale
                // 2 sets 1000 twips; the max keeps a zero scale from dividing by zero.
                const double scale = index == 8 ? XScale(m) : YScale(m);
                // Whole twips, wrapping as 32-bit numbers do.
                const std::int32_t twips =
                    std::isfinite(n) ? ToInt32(std::round(n * 20.0 / std::max(scale, 1e-9))) : 0;
                (index == 8 ? b.xMax : b.yMax) = (index == 8 ? b.xMin : b.yMin) + twips;
                break;
            }
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            if (!ClipBounds(&host_.MovieData(), clip, x0, y0, x1, y1)) {
                break;
            }
            // Other clips are rescaled: a local width of 50 pixels set to 100 gives an x scale of
            // 2. Script scale is cleared so later reads come from the matrix; a clip with no
            // bounds or zero size is left unchanged.
            const double size = (index == 8 ? x1 - x0 : y1 - y0) / 20.0;
            if (size > 0) {
                place->scriptScale = false;
                if (index == 8) {
                    Compose(m, n / size, YScale(m), Rotation(m));
                } else {
                    Compose(m, XScale(m), n / size, Rotation(m));
                }
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace marlin::swf::avm1
