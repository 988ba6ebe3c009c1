// Date: a time in milliseconds since 1970 (UTC), shown in GMT. Local time
// and UTC are the same: the player runs in GMT so that a movie shows the
// same dates wherever it is converted.
#include <cmath>
#include <cstdio>

#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

namespace {

constexpr double kMsPerDay = 86400000.0;
constexpr double kMsPerHour = 3600000.0;
constexpr double kMsPerMinute = 60000.0;
constexpr double kMsPerSecond = 1000.0;

// The clock starts where the player was told (a fixed instant unless the
// caller gave the real time) and runs with the movie.
double Now(const Interpreter& vm) {
    return vm.clockOriginMs + std::floor(vm.nowMs);
}

double PositiveMod(double a, double b) {
    const double r = std::fmod(a, b);
    return r < 0 ? r + b : r;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian), month 1..12.
double DaysFromCivil(double y, double m, double d) {
    y -= m <= 2 ? 1 : 0;
    const double era = std::floor(y / 400);
    const double yoe = y - era * 400;
    const double mp = std::fmod(m + 9, 12);
    const double doy = std::floor((153 * mp + 2) / 5) + d - 1;
    const double doe = yoe * 365 + std::floor(yoe / 4) - std::floor(yoe / 100) + doy;
    return era * 146097 + doe - 719468;
}

struct Fields {
    double year, month, day;  // month 0..11, day 1..31
    double hours, minutes, seconds, ms;
    double weekDay;  // 0 is Sunday
};

Fields Split(double t) {
    const double days = std::floor(t / kMsPerDay);
    const double inDay = t - days * kMsPerDay;
    const double z = days + 719468;
    const double era = std::floor(z / 146097);
    const double doe = z - era * 146097;
    const double yoe = std::floor(
        (doe - std::floor(doe / 1460) + std::floor(doe / 36524) - std::floor(doe / 146096)) / 365);
    const double doy = doe - (365 * yoe + std::floor(yoe / 4) - std::floor(yoe / 100));
    const double mp = std::floor((5 * doy + 2) / 153);
    const double m = mp < 10 ? mp + 3 : mp - 9;
    Fields f{};
    f.year = yoe + era * 400 + (m <= 2 ? 1 : 0);
    f.month = m - 1;
    f.day = doy - std::floor((153 * mp + 2) / 5) + 1;
    f.hours = std::floor(inDay / kMsPerHour);
    f.minutes = PositiveMod(std::floor(t / kMsPerMinute), 60);
    f.seconds = PositiveMod(std::floor(t / kMsPerSecond), 60);
    f.ms = PositiveMod(t, kMsPerSecond);
    f.weekDay = PositiveMod(days + 4, 7);
    return f;
}

// A whole number, NaN and the infinities kept.
double Whole(double v) {
    return std::isfinite(v) ? std::trunc(v) : v;
}

// The time of calendar fields; months beyond 0..11 carry into the year,
// other fields overflow into the next larger one.
double Join(const Fields& f) {
    const double month = Whole(f.month);
    const double year = Whole(f.year) + std::floor(month / 12);
    const double days = DaysFromCivil(year, PositiveMod(month, 12) + 1, 1) + Whole(f.day) - 1;
    return days * kMsPerDay + Whole(f.hours) * kMsPerHour + Whole(f.minutes) * kMsPerMinute +
           Whole(f.seconds) * kMsPerSecond + Whole(f.ms);
}

double TimeOf(Object* self) {
    return self && self->kind == ObjectKind::Date && self->primitive.IsNumber()
               ? self->primitive.AsNumber()
               : std::nan("");
}

// Arguments up to the first undefined one count; the rest are ignored.
std::size_t DefinedCount(const Args& args, std::size_t most) {
    std::size_t n = 0;
    while (n < args.size() && n < most && !args[n].IsUndefined()) {
        ++n;
    }
    return n;
}

// Years 0..99 given as a full year mean 1900..1999.
double TwoDigitYear(double y) {
    return y >= 0 && y < 100 ? 1900 + std::trunc(y) : y;
}

// The time of year, month, ... arguments (Date.UTC and the constructor).
double TimeOfArgs(Interpreter& vm, const Args& args) {
    double v[7] = {0, 0, 1, 0, 0, 0, 0};
    const std::size_t n = DefinedCount(args, 7);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = vm.ToNumber(args[i]);
    }
    Fields f{};
    f.year = TwoDigitYear(v[0]);
    f.month = v[1];
    f.day = v[2];
    f.hours = v[3];
    f.minutes = v[4];
    f.seconds = v[5];
    f.ms = v[6];
    return Join(f);
}

std::string Format(double t) {
    if (std::isnan(t)) {
        return "Invalid Date";
    }
    if (!std::isfinite(t)) {
        // The player's own fields of an infinite time.
        return "Sun Jan 1 00:00:00 GMT+0000 1970";
    }
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const Fields f = Split(t);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s %s %d %02d:%02d:%02d GMT+0000 %.0f",
                  kDays[static_cast<int>(f.weekDay)], kMonths[static_cast<int>(f.month)],
                  static_cast<int>(f.day), static_cast<int>(f.hours), static_cast<int>(f.minutes),
                  static_cast<int>(f.seconds), f.year);
    return buffer;
}

Value DateConstruct(Interpreter& vm, Object* self, Args& args) {
    self->kind = ObjectKind::Date;
    if (DefinedCount(args, 7) == 0) {
        self->primitive = Value(Now(vm));
    } else if (args.size() == 1) {
        self->primitive = Value(vm.ToNumber(args[0]));
    } else {
        self->primitive = Value(TimeOfArgs(vm, args));
    }
    return Value(self);
}

// Called as a function, Date gives the time now as a string, whatever the
// arguments.
Value DateCall(Interpreter& vm, Object*, Args&) {
    return Value(Format(Now(vm)));
}

Value Utc(Interpreter& vm, Object*, Args& args) {
    if (args.size() < 2) {
        return Value();
    }
    return Value(TimeOfArgs(vm, args));
}

enum Field { kYear, kMonth, kDay, kHours, kMinutes, kSeconds, kMs, kWeekDay, kShortYear };

bool IsDate(const Object* self) {
    return self && self->kind == ObjectKind::Date;
}

// Getters on an object that is no date give undefined.
template <Field F>
Value Getter(Interpreter&, Object* self, Args&) {
    if (!IsDate(self)) {
        return Value();
    }
    const double t = TimeOf(self);
    if (!std::isfinite(t)) {
        return Value(std::nan(""));
    }
    const Fields f = Split(t);
    switch (F) {
        case kYear:
            return Value(f.year);
        case kShortYear:
            return Value(f.year - 1900);
        case kMonth:
            return Value(f.month);
        case kDay:
            return Value(f.day);
        case kHours:
            return Value(f.hours);
        case kMinutes:
            return Value(f.minutes);
        case kSeconds:
            return Value(f.seconds);
        case kMs:
            return Value(f.ms);
        case kWeekDay:
            return Value(f.weekDay);
    }
    return Value(t);
}

Value GetTime(Interpreter&, Object* self, Args&) {
    return IsDate(self) ? Value(TimeOf(self)) : Value();
}

Value SetTime(Interpreter& vm, Object* self, Args& args) {
    if (!self || self->kind != ObjectKind::Date) {
        return Value();
    }
    // No time (undefined) is no date, in every version.
    const double t = Arg(args, 0).IsUndefined() ? std::nan("") : vm.ToNumber(args[0]);
    self->primitive = Value(std::isfinite(t) ? ToInteger(t) + 0.0 : std::nan(""));
    return self->primitive;
}

// A setter replaces the field it names and, given more arguments, the
// smaller fields after it (setHours(h, m, s, ms)).
template <Field F>
Value Setter(Interpreter& vm, Object* self, Args& args) {
    if (!self || self->kind != ObjectKind::Date) {
        return Value();
    }
    double t = TimeOf(self);
    const bool yearSetter = F == kYear || F == kShortYear;
    if (std::isnan(t) && yearSetter) {
        t = 0;
    }
    if (!std::isfinite(t)) {
        self->primitive = Value(std::nan(""));
        return self->primitive;
    }
    Fields f = Split(t);
    double* slots[] = {&f.year, &f.month, &f.day, &f.hours, &f.minutes, &f.seconds, &f.ms};
    const int first = F == kShortYear ? kYear : static_cast<int>(F);
    const int most = F <= kDay || F == kShortYear ? 3 - first : 7 - first;
    const std::size_t count = std::max<std::size_t>(1, std::min<std::size_t>(args.size(), most));
    for (std::size_t i = 0; i < count; ++i) {
        *slots[first + static_cast<int>(i)] = vm.ToNumber(Arg(args, i));
    }
    if (F == kShortYear) {
        f.year = TwoDigitYear(f.year);
    }
    self->primitive = Value(Join(f));
    return self->primitive;
}

Value ToStringMethod(Interpreter&, Object* self, Args&) {
    return Value(Format(TimeOf(self)));
}

Value GetTimezoneOffset(Interpreter&, Object* self, Args&) {
    return std::isfinite(TimeOf(self)) ? Value(0.0) : Value(std::nan(""));
}

constexpr MethodEntry kPrototypeMethods[] = {
    {"getDate", Getter<kDay>},
    {"getDay", Getter<kWeekDay>},
    {"getFullYear", Getter<kYear>},
    {"getHours", Getter<kHours>},
    {"getMilliseconds", Getter<kMs>},
    {"getMinutes", Getter<kMinutes>},
    {"getMonth", Getter<kMonth>},
    {"getSeconds", Getter<kSeconds>},
    {"getTime", GetTime},
    {"getTimezoneOffset", GetTimezoneOffset},
    {"getUTCDate", Getter<kDay>},
    {"getUTCDay", Getter<kWeekDay>},
    {"getUTCFullYear", Getter<kYear>},
    {"getUTCHours", Getter<kHours>},
    {"getUTCMilliseconds", Getter<kMs>},
    {"getUTCMinutes", Getter<kMinutes>},
    {"getUTCMonth", Getter<kMonth>},
    {"getUTCSeconds", Getter<kSeconds>},
    {"getUTCYear", Getter<kShortYear>},
    {"getYear", Getter<kShortYear>},
    {"setDate", Setter<kDay>},
    {"setFullYear", Setter<kYear>},
    {"setHours", Setter<kHours>},
    {"setMilliseconds", Setter<kMs>},
    {"setMinutes", Setter<kMinutes>},
    {"setMonth", Setter<kMonth>},
    {"setSeconds", Setter<kSeconds>},
    {"setTime", SetTime},
    {"setUTCDate", Setter<kDay>},
    {"setUTCFullYear", Setter<kYear>},
    {"setUTCHours", Setter<kHours>},
    {"setUTCMilliseconds", Setter<kMs>},
    {"setUTCMinutes", Setter<kMinutes>},
    {"setUTCMonth", Setter<kMonth>},
    {"setUTCSeconds", Setter<kSeconds>},
    {"setYear", Setter<kShortYear>},
    {"toString", ToStringMethod},
};

}  // namespace

void InstallDateClass(Interpreter& vm) {
    vm.dateProto = vm.NewObject(vm.objectProto);
    Object* ctor = DefineClass(vm, "Date", vm.dateProto, DateCall, DateConstruct);
    InstallMethods(vm, vm.dateProto, kPrototypeMethods);
    // valueOf is the very function getTime is.
    vm.dateProto->SetOwn("valueOf", vm.dateProto->FindOwn("getTime")->value,
                         kDontEnum | kDontDelete);
    vm.Method(ctor, "UTC", Utc);
    for (const char* name : {"UTC", "prototype", "__proto__", "constructor"}) {
        if (Property* p = ctor->FindOwn(name)) {
            p->flags |= kReadOnly;
        }
    }
}

}  // namespace marlin::swf::avm1
