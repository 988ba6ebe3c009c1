// flash.geom.Matrix: a b c d tx ty as plain members (any value a script
// gives), and the affine operations on them.
#include <cmath>

#include "swf/avm1/builtins/geom_shared.h"

namespace marlin::swf::avm1 {

namespace {

// Implements Matrix with a, b, c, d, tx and ty kept as ordinary script members rather than native
// slots. Every operation reads them through Load, which converts them to numbers, and writes
// numbers back through Store. Operations compose 2x3 affine matrices with Multiply, where tx and
// ty form the translation row. Construct calls the identity method by name when given no
// arguments; otherwise it sets all six members from the arguments unconverted. NewMatrix and
// ReadMatrix let native code build a matrix through the script constructor and read any object
// that has all six members.
constexpr const char* kNames[6] = {"a", "b", "c", "d", "tx", "ty"};

void Store(Interpreter& vm, Object* self, const double m[6]) {
    for (int i = 0; i < 6; ++i) {
        vm.Set(self, kNames[i], Value(m[i]));
    }
}

void Load(Interpreter& vm, Object* o, double m[6]) {
    for (int i = 0; i < 6; ++i) {
        m[i] = vm.ToNumber(vm.Get(o, kNames[i]));
    }
}

// out = first then second (points are transformed by `first` first).
void Multiply(const double f[6], const double s[6], double out[6]) {
    // A point (x, y) maps to (a x + c y + tx, b x + d y + ty). For f = scale 2 (2,0,0,2,0,0) and s
    // = translate (1,0,0,1,5,0) the result is (2,0,0,2,5,0), so x = 1 becomes 2 and then 7. The
    // result is built in r first because callers pass the same array as input and output.
    const double r[6] = {f[0] * s[0] + f[1] * s[2],        f[0] * s[1] + f[1] * s[3],
                         f[2] * s[0] + f[3] * s[2],        f[2] * s[1] + f[3] * s[3],
                         f[4] * s[0] + f[5] * s[2] + s[4], f[4] * s[1] + f[5] * s[3] + s[5]};
    for (int i = 0; i < 6; ++i) {
        out[i] = r[i];
    }
}

Value Construct(Interpreter& vm, Object* self, Args& args) {
    if (args.empty()) {
        Args none;
        // identity is looked up on the object at construction, so a script that replaces
        // Matrix.prototype.identity changes what new Matrix() starts with.
        vm.CallMethod(Value(self), "identity", none);
    } else {
        for (int i = 0; i < 6; ++i) {
            vm.Set(self, kNames[i], Arg(args, i));
        }
    }
    return Value(self);
}

Value Call(Interpreter&, Object*, Args&) {
    return Value();
}

Value Identity(Interpreter& vm, Object* self, Args&) {
    const double m[6] = {1, 0, 0, 1, 0, 0};
    Store(vm, self, m);
    return Value();
}

Value Clone(Interpreter& vm, Object* self, Args&) {
    Object* ctor = GeomClass(vm, "Matrix");
    if (!ctor) {
        return Value();
    }
    Args args;
    // Members are passed as they are, so values that are not numbers are copied unconverted.
    for (const char* n : kNames) {
        args.push_back(vm.Get(self, n));
    }
    return vm.Construct(Value(ctor), args);
}

Value Concat(Interpreter& vm, Object* self, Args& args) {
    Object* other = vm.ToObject(Arg(args, 0));
    double m[6], o[6];
    Load(vm, self, m);
    Load(vm, other, o);
    // self comes first, so m.concat(o) transforms points by m and then by o.
    Multiply(m, o, m);
    Store(vm, self, m);
    return Value();
}

void CreateBox(Interpreter& vm, Object* self, double sx, double sy, double angle, double tx,
               double ty) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Scaling is applied first, then rotation by the angle in radians, then the translation; with
    // angle 0, sx 2 and sy 3 the result is (2, 0, 0, 3, tx, ty).
    const double m[6] = {c * sx, s * sy, -s * sx, c * sy, tx, ty};
    Store(vm, self, m);
}

double NumberOr(Interpreter& vm, const Args& args, std::size_t i, double fallback) {
    // Only a missing or undefined argument falls back; null and other values go through ToNumber.
    return i < args.size() && !args[i].IsUndefined() ? vm.ToNumber(args[i]) : fallback;
}

Value CreateBoxMethod(Interpreter& vm, Object* self, Args& args) {
    // The two scale factors are always converted, even when missing, while angle, tx and ty
    // default to 0.
    CreateBox(vm, self, vm.ToNumber(Arg(args, 0)), vm.ToNumber(Arg(args, 1)),
              NumberOr(vm, args, 2, 0), NumberOr(vm, args, 3, 0), NumberOr(vm, args, 4, 0));
    return Value();
}

// Gradients are defined on a square of 1638.4 pixels around the origin.
Value CreateGradientBox(Interpreter& vm, Object* self, Args& args) {
    const double w = vm.ToNumber(Arg(args, 0));
    const double h = vm.ToNumber(Arg(args, 1));
    // A width of 100 gives a = 100 / 1638.4, about 0.061, which maps the 1638.4-pixel gradient
    // square onto 100 pixels; tx becomes 50 plus the given offset, which centers the gradient in
    // the box.
    CreateBox(vm, self, w / 1638.4, h / 1638.4, NumberOr(vm, args, 2, 0),
              NumberOr(vm, args, 3, 0) + w / 2, NumberOr(vm, args, 4, 0) + h / 2);
    return Value();
}

Value TransformWith(Interpreter& vm, Object* self, Args& args, bool translate) {
    Object* p = vm.ToObject(Arg(args, 0));
    double m[6];
    Load(vm, self, m);
    const double x = vm.ToNumber(vm.Get(p, "x"));
    const double y = vm.ToNumber(vm.Get(p, "y"));
    // deltaTransformPoint passes false, so only a, b, c and d apply and tx and ty are skipped. The
    // result is undefined if flash.geom.Point is no longer a function.
    return NewPoint(vm, Value(m[0] * x + m[2] * y + (translate ? m[4] : 0)),
                    Value(m[1] * x + m[3] * y + (translate ? m[5] : 0)));
}

Value TransformPoint(Interpreter& vm, Object* self, Args& args) {
    return TransformWith(vm, self, args, true);
}

Value DeltaTransformPoint(Interpreter& vm, Object* self, Args& args) {
    return TransformWith(vm, self, args, false);
}

Value Invert(Interpreter& vm, Object* self, Args&) {
    double m[6];
    Load(vm, self, m);
    const double det = m[0] * m[3] - m[1] * m[2];
    // A singular matrix such as (1, 2, 2, 4), whose determinant is 4 - 4 = 0, is reset to the
    // identity; the determinant check is exact, so near-zero values are still divided.
    if (det == 0) {
        const double identity[6] = {1, 0, 0, 1, 0, 0};
        Store(vm, self, identity);
        return Value();
    }
    const double a = m[3] / det;
    const double b = -m[1] / det;
    const double c = -m[2] / det;
    const double d = m[0] / det;
    // The new translation undoes the old one through the inverted linear part: for (1,0,0,1,5,0),
    // det is 1, and tx becomes -5.
    const double r[6] = {a, b, c, d, -(a * m[4] + c * m[5]), -(b * m[4] + d * m[5])};
    Store(vm, self, r);
    return Value();
}

Value Rotate(Interpreter& vm, Object* self, Args& args) {
    const double angle = vm.ToNumber(Arg(args, 0));
    double m[6];
    Load(vm, self, m);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double r[6] = {c, s, -s, c, 0, 0};
    // The rotation is applied after the existing transform, and the angle is in radians.
    Multiply(m, r, m);
    Store(vm, self, m);
    return Value();
}

Value Scale(Interpreter& vm, Object* self, Args& args) {
    const double sx = vm.ToNumber(Arg(args, 0));
    const double sy = vm.ToNumber(Arg(args, 1));
    double m[6];
    Load(vm, self, m);
    // tx and ty are scaled too, so the scaling applies after the existing transform: tx 10 scaled
    // by 2 becomes 20.
    const double r[6] = {m[0] * sx, m[1] * sy, m[2] * sx, m[3] * sy, m[4] * sx, m[5] * sy};
    Store(vm, self, r);
    return Value();
}

Value Translate(Interpreter& vm, Object* self, Args& args) {
    double m[6];
    Load(vm, self, m);
    // The translation is added after the existing transform, without scaling by a, b, c or d.
    m[4] += vm.ToNumber(Arg(args, 0));
    m[5] += vm.ToNumber(Arg(args, 1));
    Store(vm, self, m);
    return Value();
}

Value ToStringMethod(Interpreter& vm, Object* self, Args&) {
    std::string s = "(";
    for (int i = 0; i < 6; ++i) {
        s += i ? ", " : "";
        s += kNames[i];
        s += "=";
        // Like the other toString methods, this reads members through vm.Get and converts them as
        // string concatenation would.
        s += ConcatString(vm, vm.Get(self, kNames[i]));
    }
    return Value(s + ")");
}

constexpr MethodEntry kMethods[] = {
    {"identity", Identity},
    {"clone", Clone},
    {"concat", Concat},
    {"createBox", CreateBoxMethod},
    {"createGradientBox", CreateGradientBox},
    {"transformPoint", TransformPoint},
    {"deltaTransformPoint", DeltaTransformPoint},
    {"invert", Invert},
    {"rotate", Rotate},
    {"scale", Scale},
    {"translate", Translate},
    {"toString", ToStringMethod},
};

}  // namespace

// Returns nullptr when flash.geom.Matrix has been removed or replaced with a non-function.
Object* NewMatrix(Interpreter& vm, const double m[6]) {
    Object* ctor = GeomClass(vm, "Matrix");
    if (!ctor) {
        return nullptr;
    }
    Args args;
    for (int i = 0; i < 6; ++i) {
        args.emplace_back(m[i]);
    }
    return vm.Construct(Value(ctor), args).AsObject();
}

bool ReadMatrix(Interpreter& vm, Object* o, double m[6]) {
    if (!o) {
        return false;
    }
    for (int i = 0; i < 6; ++i) {
        // If vm.Has reports any of the six names missing, the function returns false without
        // writing to m.
        if (!vm.Has(o, kNames[i])) {
            return false;
        }
    }
    Load(vm, o, m);
    return true;
}

void InstallMatrixClass(Interpreter& vm) {
    Object* geom = FlashPackage(vm, "geom");
    Object* proto = vm.NewObject();
    DefinePackageClass(vm, geom, "Matrix", proto, Call, Construct);
    // Every method is enumerable and gets its own prototype object, as in script-written classes.
    for (const MethodEntry& m : kMethods) {
        ScriptMethod(vm, proto, m.name, m.fn);
    }
}

}  // namespace marlin::swf::avm1
