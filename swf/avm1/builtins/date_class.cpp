// Date: time in milliseconds since 1970 (UTC), with the common getters.
#include <chrono>
#include <cmath>

#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

namespace {

constexpr double kMsPerDay = 86400000.0;

double Now() {
    using namespace std::chrono;
    return static_cast<double>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
double DaysFromCivil(double y, double m, double d) {
    y -= m <= 2 ? 1 : 0;
    const double era = std::floor(y / 400);
    const double yoe = y - era * 400;
    const double mp = std::fmod(m + 9, 12);
    const double doy = std::floor((153 * mp + 2) / 5) + d - 1;
    const double doe = yoe * 365 + std::floor(yoe / 4) - std::floor(yoe / 100) + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    double year, month, day;  // month 1..12
};

Civil CivilFromDays(double z) {
    z += 719468;
    const double era = std::floor(z / 146097);
    const double doe = z - era * 146097;
    const double yoe = std::floor(
        (doe - std::floor(doe / 1460) + std::floor(doe / 36524) - std::floor(doe / 146096)) / 365);
    const double doy = doe - (365 * yoe + std::floor(yoe / 4) - std::floor(yoe / 100));
    const double mp = std::floor((5 * doy + 2) / 153);
    const double d = doy - std::floor((153 * mp + 2) / 5) + 1;
    const double m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

double TimeOf(Object* self) {
    return self && self->primitive.IsNumber() ? self->primitive.AsNumber() : std::nan("");
}

Value DateConstruct(Interpreter& vm, Object* self, Args& args) {
    self->kind = ObjectKind::Date;
    if (args.empty()) {
        self->primitive = Value(std::floor(Now()));
    } else if (args.size() == 1) {
        self->primitive = Value(vm.ToNumber(args[0]));
    } else {
        double f[7] = {0, 0, 1, 0, 0, 0, 0};
        for (std::size_t i = 0; i < 7 && i < args.size(); ++i) {
            f[i] = vm.ToNumber(args[i]);
        }
        if (f[0] >= 0 && f[0] < 100) {
            f[0] += 1900;
        }
        const double days = DaysFromCivil(f[0], f[1] + 1, 1) + f[2] - 1;
        self->primitive =
            Value(days * kMsPerDay + f[3] * 3600000 + f[4] * 60000 + f[5] * 1000 + f[6]);
    }
    return Value(self);
}

Value DateCall(Interpreter& vm, Object*, Args&) {
    Args none;
    Object* d = vm.NewObject(vm.dateProto);
    DateConstruct(vm, d, none);
    return Value(vm.ToString(Value(d)));
}

template <int Field>
Value Getter(Interpreter&, Object* self, Args&) {
    const double t = TimeOf(self);
    if (std::isnan(t)) {
        return Value(t);
    }
    const double days = std::floor(t / kMsPerDay);
    const double ms = t - days * kMsPerDay;
    const Civil c = CivilFromDays(days);
    switch (Field) {
        case 0:
            return Value(c.year);
        case 1:
            return Value(c.month - 1);
        case 2:
            return Value(c.day);
        case 3:
            return Value(std::fmod(std::fmod(days + 4, 7) + 7, 7));
        case 4:
            return Value(std::floor(ms / 3600000));
        case 5:
            return Value(std::fmod(std::floor(ms / 60000), 60));
        case 6:
            return Value(std::fmod(std::floor(ms / 1000), 60));
        case 7:
            return Value(std::fmod(ms, 1000));
        default:
            return Value(t);
    }
}

Value SetTime(Interpreter& vm, Object* self, Args& args) {
    if (self) {
        self->primitive = Value(vm.ToNumber(Arg(args, 0)));
    }
    return self ? self->primitive : Value();
}

Value GetTimezoneOffset(Interpreter&, Object*, Args&) {
    return Value(0.0);
}

constexpr MethodEntry kPrototypeMethods[] = {
    {"getTime", Getter<8>},         {"valueOf", Getter<8>},
    {"getFullYear", Getter<0>},     {"getUTCFullYear", Getter<0>},
    {"getMonth", Getter<1>},        {"getUTCMonth", Getter<1>},
    {"getDate", Getter<2>},         {"getUTCDate", Getter<2>},
    {"getDay", Getter<3>},          {"getUTCDay", Getter<3>},
    {"getHours", Getter<4>},        {"getUTCHours", Getter<4>},
    {"getMinutes", Getter<5>},      {"getUTCMinutes", Getter<5>},
    {"getSeconds", Getter<6>},      {"getUTCSeconds", Getter<6>},
    {"getMilliseconds", Getter<7>}, {"getUTCMilliseconds", Getter<7>},
    {"setTime", SetTime},           {"getTimezoneOffset", GetTimezoneOffset},
};

}  // namespace

void InstallDateClass(Interpreter& vm) {
    vm.dateProto = vm.NewObject(vm.objectProto);
    DefineClass(vm, "Date", vm.dateProto, DateCall, DateConstruct);
    InstallMethods(vm, vm.dateProto, kPrototypeMethods);
}

}  // namespace marlin::swf::avm1
