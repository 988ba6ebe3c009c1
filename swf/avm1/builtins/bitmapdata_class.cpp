// flash.display.BitmapData: a picture of up to 2880 x 2880 pixels that
// scripts make, read and paint. Pixels are kept as 32-bit ARGB values,
// not premultiplied.
#include <algorithm>
#include <cmath>
#include <memory>

#include "swf/avm1/builtins/bitmapdata_pixels.h"
#include "swf/avm1/builtins/flash_helpers.h"
#include "swf/avm1/builtins/geom_shared.h"
#include "swf/image/bitmap_decoder.h"
#include "swf/movie.h"

namespace marlin::swf::avm1 {

namespace {

// Largest width and height the constructor accepts: 2880 passes, 2881 does not.
constexpr int kMaxSide = 2880;

// The pixels of a live bitmap, or nullptr (disposed, or no bitmap).
BitmapPixels* PixelsOf(Object* self) {
    // Only plain objects can hold pixels; other kinds, and null, give nullptr.
    if (!self || self->kind != ObjectKind::Plain) {
        return nullptr;
    }
    return BitmapPixelsOf(*self);
}

bool IsBitmap(Object* self) {
    return HasTag(self, kBitmapDataTag);
}

// Both sides must be in 1..2880, so 0 x 10 or 2881 x 1 fails. transparent defaults to true when
// fewer than three arguments are given, and the fill defaults to 0xFFFFFFFF.
Value Construct(Interpreter& vm, Object* self, Args& args) {
    const int w = vm.ToInt32(Arg(args, 0));
    const int h = vm.ToInt32(Arg(args, 1));
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        return Value(Null{});  // `new` gives undefined
    }
    const bool transparent = args.size() < 3 || vm.ToBoolean(args[2]);
    std::uint32_t fill =
        args.size() < 4 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(vm.ToInt32(args[3]));
    // An opaque bitmap always stores alpha 255: a fill of 0x00123456 becomes 0xFF123456.
    if (!transparent) {
        fill |= 0xFF000000u;
    }
    // Tags the object and gives it a fresh pixel buffer of w x h filled with `fill`.
    AttachBitmapPixels(*self, std::make_shared<BitmapPixels>(w, h, transparent, fill));
    return Value(self);
}

Value Call(Interpreter&, Object*, Args&) {
    return Value();
}

// The getters give undefined for an object that is not a BitmapData and -1 for one without pixels,
// such as a disposed bitmap.
Value GetWidth(Interpreter&, Object* self, Args&) {
    if (!IsBitmap(self)) {
        return Value();
    }
    BitmapPixels* p = PixelsOf(self);
    return Value(p ? p->width : -1);
}

Value GetHeight(Interpreter&, Object* self, Args&) {
    if (!IsBitmap(self)) {
        return Value();
    }
    BitmapPixels* p = PixelsOf(self);
    return Value(p ? p->height : -1);
}

Value GetTransparent(Interpreter&, Object* self, Args&) {
    if (!IsBitmap(self)) {
        return Value();
    }
    BitmapPixels* p = PixelsOf(self);
    return p ? Value(p->transparent) : Value(-1);
}

// Builds Rectangle(0, 0, width, height) through the Rectangle class GeomClass finds; -1 when there
// are no pixels or no such class.
Value GetRectangle(Interpreter& vm, Object* self, Args&) {
    if (!IsBitmap(self)) {
        return Value();
    }
    BitmapPixels* p = PixelsOf(self);
    Object* ctor = p ? GeomClass(vm, "Rectangle") : nullptr;
    if (!ctor) {
        return Value(-1);
    }
    Args args{Value(0), Value(0), Value(p->width), Value(p->height)};
    return vm.Construct(Value(ctor), args);
}

// Only the pixels are dropped; the width, height and other getters then report -1.
Value Dispose(Interpreter&, Object* self, Args&) {
    if (IsBitmap(self)) {
        AttachBitmapPixels(*self, nullptr);
    }
    return Value();
}

// The alpha byte is dropped: 0x80FF0000 gives 0xFF0000, that is 16711680.
Value GetPixel(Interpreter& vm, Object* self, Args& args) {
    BitmapPixels* p = PixelsOf(self);
    if (!p) {
        return Value(-1);
    }
    const std::uint32_t c = p->Get(vm.ToInt32(Arg(args, 0)), vm.ToInt32(Arg(args, 1)));
    return Value(static_cast<double>(c & 0xFFFFFF));
}

Value GetPixel32(Interpreter& vm, Object* self, Args& args) {
    BitmapPixels* p = PixelsOf(self);
    if (!p) {
        return Value(-1);
    }
    const std::uint32_t c = p->Get(vm.ToInt32(Arg(args, 0)), vm.ToInt32(Arg(args, 1)));
    // Going through int32 makes any alpha of 0x80 or more negative: 0xFF000000 gives -16777216.
    return Value(static_cast<double>(static_cast<std::int32_t>(c)));
}

Value SetPixel(Interpreter& vm, Object* self, Args& args) {
    BitmapPixels* p = PixelsOf(self);
    if (p) {
        const int x = vm.ToInt32(Arg(args, 0));
        const int y = vm.ToInt32(Arg(args, 1));
        const auto rgb = static_cast<std::uint32_t>(vm.ToInt32(Arg(args, 2))) & 0xFFFFFF;
        // The pixel keeps its current alpha and only its colour is replaced.
        p->Set(x, y, (p->Get(x, y) & 0xFF000000u) | rgb);
    }
    return Value();
}

Value SetPixel32(Interpreter& vm, Object* self, Args& args) {
    BitmapPixels* p = PixelsOf(self);
    if (p) {
        std::uint32_t c = static_cast<std::uint32_t>(vm.ToInt32(Arg(args, 2)));
        // As in the constructor, an opaque bitmap keeps alpha 255 whatever the script passes.
        if (!p->transparent) {
            c |= 0xFF000000u;
        }
        p->Set(vm.ToInt32(Arg(args, 0)), vm.ToInt32(Arg(args, 1)), c);
    }
    return Value();
}

struct IntRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Reads x, y, width and height through vm.Get, so getters on the rectangle can run; fractions are
// cut by ToInt32. Fails only when the value is not an object.
bool ReadRect(Interpreter& vm, const Value& v, IntRect& r) {
    Object* o = v.AsObject();
    if (!o) {
        return false;
    }
    r.x = vm.ToInt32(vm.Get(o, "x"));
    r.y = vm.ToInt32(vm.Get(o, "y"));
    r.w = vm.ToInt32(vm.Get(o, "width"));
    r.h = vm.ToInt32(vm.Get(o, "height"));
    return true;
}

Value FillRect(Interpreter& vm, Object* self, Args& args) {
    BitmapPixels* p = PixelsOf(self);
    IntRect r;
    if (!p || !ReadRect(vm, Arg(args, 0), r)) {
        return Value();
    }
    std::uint32_t c = static_cast<std::uint32_t>(vm.ToInt32(Arg(args, 1)));
    if (!p->transparent) {
        c |= 0xFF000000u;
    }
    // A zero or negative width or height makes the loops run no times, so nothing is painted.
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            p->Set(x, y, c);
        }
    }
    return Value();
}

Value Clone(Interpreter& vm, Object* self, Args&) {
    BitmapPixels* p = PixelsOf(self);
    if (!p) {
        return Value();
    }
    // The class is found through _global.flash.display when clone runs, so the copy is built by
    // whatever BitmapData names then, with the same size and transparency.
    Object* flash = vm.Get(vm.global, "flash").AsObject();
    Object* display = flash ? vm.Get(flash, "display").AsObject() : nullptr;
    const Value ctor = display ? vm.Get(display, "BitmapData") : Value();
    Args args{Value(p->width), Value(p->height), Value(p->transparent), Value(0)};
    Object* copy = vm.Construct(ctor, args).AsObject();
    // The pixels are copied only when construction gave an object with pixels; otherwise the
    // result is that object or undefined.
    if (BitmapPixels* q = PixelsOf(copy)) {
        q->argb = p->argb;
    }
    return copy ? Value(copy) : Value();
}

// copyPixels(source, sourceRect, destPoint): a plain copy, or a blend over
// what is there when this bitmap keeps alpha and mergeAlpha is asked for.
Value CopyPixels(Interpreter& vm, Object* self, Args& args) {
    BitmapPixels* dst = PixelsOf(self);
    BitmapPixels* src = PixelsOf(Arg(args, 0).AsObject());
    IntRect r;
    Object* at = Arg(args, 2).AsObject();
    if (!dst || !src || !ReadRect(vm, Arg(args, 1), r) || !at) {
        return Value();
    }
    const int dx = vm.ToInt32(vm.Get(at, "x"));
    const int dy = vm.ToInt32(vm.Get(at, "y"));
    // mergeAlpha is read from the sixth argument; the fourth and fifth are not read here. Blending
    // only happens when the destination keeps alpha.
    const bool merge = args.size() > 5 && vm.ToBoolean(args[5]) && dst->transparent;
    // Copy through a scratch row set, so that a bitmap copied onto itself
    // reads what was there before.
    const BitmapPixels before = *src;
    for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) {
            const int sx = r.x + x;
            const int sy = r.y + y;
            // Points of the rectangle outside the source are skipped, leaving the destination
            // pixels there unchanged.
            if (!before.Contains(sx, sy)) {
                continue;
            }
            std::uint32_t c = before.Get(sx, sy);
            // An opaque source counts as fully opaque before blending or copying.
            if (!before.transparent) {
                c |= 0xFF000000u;
            }
            if (merge) {
                c = BlendOver(c, dst->Get(dx + x, dy + y));
            } else if (!dst->transparent) {
                c |= 0xFF000000u;
            }
            dst->Set(dx + x, dy + y, c);
        }
    }
    return Value();
}

constexpr MethodEntry kMethods[] = {
    {"dispose", Dispose},   {"getPixel", GetPixel},     {"getPixel32", GetPixel32},
    {"setPixel", SetPixel}, {"setPixel32", SetPixel32}, {"fillRect", FillRect},
    {"clone", Clone},       {"copyPixels", CopyPixels},
};

}  // namespace

// Must run before InstallBitmapDataLoading, which looks for this class. The four accessors are
// given no setter.
void InstallBitmapDataClass(Interpreter& vm) {
    Object* display = FlashPackage(vm, "display");
    Object* proto = vm.NewObject();
    DefinePackageClass(vm, display, "BitmapData", proto, Call, Construct);
    InstallMethods(vm, proto, kMethods);
    NativeAccessor(vm, proto, "width", GetWidth, nullptr);
    NativeAccessor(vm, proto, "height", GetHeight, nullptr);
    NativeAccessor(vm, proto, "transparent", GetTransparent, nullptr);
    NativeAccessor(vm, proto, "rectangle", GetRectangle, nullptr);
}

}  // namespace marlin::swf::avm1
