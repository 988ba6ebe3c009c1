// Math: functions and constants.
#include <cmath>
#include <random>

#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

namespace {

double N(Interpreter& vm, Args& args, std::size_t i) {
    return i < args.size() ? vm.ToNumber(args[i]) : std::nan("");
}

template <double (*F)(double)>
Value Unary(Interpreter& vm, Object*, Args& args) {
    return Value(F(N(vm, args, 0)));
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
    return Value(std::atan2(N(vm, args, 0), N(vm, args, 1)));
}

Value Pow(Interpreter& vm, Object*, Args& args) {
    return Value(std::pow(N(vm, args, 0), N(vm, args, 1)));
}

Value Max(Interpreter& vm, Object*, Args& args) {
    if (args.empty()) {
        return Value(-INFINITY);
    }
    if (args.size() < 2) {
        return Value(std::nan(""));
    }
    const double a = vm.ToNumber(args[0]);
    const double b = vm.ToNumber(args[1]);
    if (std::isnan(a) || std::isnan(b)) {
        return Value(std::nan(""));
    }
    return Value(a > b ? a : b);
}

Value Min(Interpreter& vm, Object*, Args& args) {
    if (args.empty()) {
        return Value(INFINITY);
    }
    if (args.size() < 2) {
        return Value(std::nan(""));
    }
    const double a = vm.ToNumber(args[0]);
    const double b = vm.ToNumber(args[1]);
    if (std::isnan(a) || std::isnan(b)) {
        return Value(std::nan(""));
    }
    return Value(a < b ? a : b);
}

Value RandomMethod(Interpreter& vm, Object*, Args&) {
    return Value(RandomUnit(vm.random));
}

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
    vm.global->SetOwn("Math", Value(math), kDontEnum);
}

}  // namespace marlin::swf::avm1
