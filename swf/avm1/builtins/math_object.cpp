// Math: functions and constants.
#include <cmath>
#include <random>

#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

namespace {

// Every Math function converts its first two arguments, in order, whether
// it uses them or not (scripts see their valueOf calls); missing ones are
// NaN.
struct Operands {
    // Both operands start as NaN, so a missing argument reads as NaN unless a function checks
    // count.
    double a = std::nan("");
    double b = std::nan("");
    std::size_t count = 0;
};

// Converts args[0] before args[1], always in that order, and ignores any later arguments.
Operands Convert(Interpreter& vm, const Args& args) {
    Operands o;
    o.count = args.size();
    if (!args.empty()) {
        o.a = vm.ToNumber(args[0]);
    }
    if (args.size() > 1) {
        o.b = vm.ToNumber(args[1]);
    }
    return o;
}

// Every one-argument Math function goes through this, so Math.abs(1, o) still calls o's valueOf.
template <double (*F)(double)>
Value Unary(Interpreter& vm, Object*, Args& args) {
    return Value(F(Convert(vm, args).a));
}

double Abs(double x) {
    return std::fabs(x);
}
double Acos(double x) {
    return std::acos(x);
}
double Asin(double x) {
    return std::asin(x);
}
double Atan(double x) {
    return std::atan(x);
}
double Ceil(double x) {
    return std::ceil(x);
}
double Cos(double x) {
    return std::cos(x);
}
double Exp(double x) {
    return std::exp(x);
}
double Floor(double x) {
    return std::floor(x);
}
double Log(double x) {
    return std::log(x);
}
// This rounds halves upward: 2.5 gives 3 and -2.5 gives -2. NaN and the infinities come back
// unchanged.
double Round(double x) {
    return std::floor(x + 0.5);
}
double Sin(double x) {
    return std::sin(x);
}
double Sqrt(double x) {
    return std::sqrt(x);
}
double Tan(double x) {
    return std::tan(x);
}

Value Atan2(Interpreter& vm, Object*, Args& args) {
    const Operands o = Convert(vm, args);
    return Value(std::atan2(o.a, o.b));
}

// For example, pow(Infinity, 0.5) answers NaN, where std::pow would give Infinity. A whole
// exponent such as 2 still goes to std::pow.
Value Pow(Interpreter& vm, Object*, Args& args) {
    const Operands o = Convert(vm, args);
    // An infinite base to a fractional power has no value in the player.
    if (std::isinf(o.a) && o.b != std::trunc(o.b)) {
        return Value(std::nan(""));
    }
    return Value(std::pow(o.a, o.b));
}

// max() is -Infinity and min() Infinity; one argument alone gives NaN.
Value Max(Interpreter& vm, Object*, Args& args) {
    // Only the first two arguments are compared. For example, max(1, 2, 9) gives 2, and max(5)
    // gives NaN because b stays NaN.
    const Operands o = Convert(vm, args);
    if (o.count == 0) {
        return Value(-INFINITY);
    }
    if (std::isnan(o.a) || std::isnan(o.b)) {
        return Value(std::nan(""));
    }
    return Value(o.a > o.b ? o.a : o.b);
}

Value Min(Interpreter& vm, Object*, Args& args) {
    const Operands o = Convert(vm, args);
    if (o.count == 0) {
        return Value(INFINITY);
    }
    if (std::isnan(o.a) || std::isnan(o.b)) {
        return Value(std::nan(""));
    }
    return Value(o.a < o.b ? o.a : o.b);
}

// The arguments are converted only so that their valueOf calls happen; the result ignores them.
Value RandomMethod(Interpreter& vm, Object*, Args& args) {
    Convert(vm, args);
    return Value(RandomUnit(vm.random));
}

// Each name is installed on Math by InstallMethods, and the loop below then fixes its flags.
constexpr MethodEntry kMethods[] = {
    {"abs", Unary<Abs>},
    {"acos", Unary<Acos>},
    {"asin", Unary<Asin>},
    {"atan", Unary<Atan>},
    {"atan2", Atan2},
    {"ceil", Unary<Ceil>},
    {"cos", Unary<Cos>},
    {"exp", Unary<Exp>},
    {"floor", Unary<Floor>},
    {"log", Unary<Log>},
    {"max", Max},
    {"min", Min},
    {"pow", Pow},
    {"random", RandomMethod},
    {"round", Unary<Round>},
    {"sin", Unary<Sin>},
    {"sqrt", Unary<Sqrt>},
    {"tan", Unary<Tan>},
};

}  // namespace

void InstallMathObject(Interpreter& vm) {
    Object* math = vm.NewObject();
    InstallMethods(vm, math, kMethods);
    vm.Constant(math, "E", Value(2.718281828459045));
    vm.Constant(math, "LN10", Value(2.302585092994046));
    vm.Constant(math, "LN2", Value(0.6931471805599453));
    vm.Constant(math, "LOG10E", Value(0.4342944819032518));
    vm.Constant(math, "LOG2E", Value(1.442695040888963387));
    vm.Constant(math, "PI", Value(3.141592653589793));
    vm.Constant(math, "SQRT1_2", Value(0.7071067811865476));
    vm.Constant(math, "SQRT2", Value(1.4142135623730951));
    // Everything on Math is hidden, permanent and read-only, its own
    // constructor (Object) too.
    math->SetOwn("constructor", vm.Get(vm.global, "Object"));
    // This replaces the flags of every own property, methods and constants alike, with hidden,
    // permanent and read-only.
    for (const Property* p : math->OwnInOrder()) {
        math->FindOwn(p->name)->flags = kDontEnum | kDontDelete | kReadOnly;
    }
    // The global Math binding is only DontEnum, so a script can still overwrite or delete it.
    vm.global->SetOwn("Math", Value(math), kDontEnum);
}

}  // namespace marlin::swf::avm1
