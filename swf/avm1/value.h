#pragma once
// A script value: undefined, null, boolean, number, string or object. The
// conversions that need no object calls live here; those that may call a
// script (valueOf, toString) live on the interpreter.
#include <cstdint>
#include <string>
#include <variant>

namespace marlin::swf::avm1 {

class Object;

struct Undefined {
    friend bool operator==(Undefined, Undefined) { return true; }
};
struct Null {
    friend bool operator==(Null, Null) { return true; }
};

// A NaN no other NaN made so far equals (see Value(double)).
double MarkedNaN();
// Numbers equal as the player's equality sees them: by value, and a NaN
// only to a copy of itself.
bool SameNumber(double a, double b);

class Value {
  public:
    Value() = default;
    Value(Undefined) {}
    Value(Null v) : v_(v) {}
    Value(bool b) : v_(b) {}
    // Every NaN made gets a mark of its own: the player keeps each number
    // computed in a box of its own, and two NaNs are equal only when they
    // are the same box (a NaN compared with a copy of itself).
    Value(double n) : v_(n != n ? MarkedNaN() : n) {}
    Value(int n) : v_(static_cast<double>(n)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(Object* o) : v_(o) {
        if (!o) {
            v_ = Null{};
        }
    }

    bool IsUndefined() const { return v_.index() == 0; }
    bool IsNull() const { return v_.index() == 1; }
    bool IsNullish() const { return v_.index() <= 1; }
    bool IsBool() const { return v_.index() == 2; }
    bool IsNumber() const { return v_.index() == 3; }
    bool IsString() const { return v_.index() == 4; }
    bool IsObject() const { return v_.index() == 5; }

    bool AsBool() const { return std::get<bool>(v_); }
    double AsNumber() const { return std::get<double>(v_); }
    const std::string& AsString() const { return std::get<std::string>(v_); }
    Object* AsObject() const { return IsObject() ? std::get<Object*>(v_) : nullptr; }

    friend bool operator==(const Value&, const Value&) = default;

  private:
    std::variant<Undefined, Null, bool, double, std::string, Object*> v_;
};

// Numbers as the player prints them: up to 15 significant digits, exponent
// form outside 1e-5 .. 1e15, "NaN", "Infinity", "-Infinity".
std::string NumberToString(double n);
// Number in a radix 2..36 (Number.toString(radix)); integers only, as the
// player does.
std::string NumberToRadixString(double n, int radix);
// The number a string holds: decimal (leading white space allowed), hex as
// "0x..", or NaN. `swf4Rules` parses as much of a leading number as there is
// (0 when none), as version 4 movies do.
double StringToNumber(const std::string& s, int swfVersion);
// ECMA-262 ToInt32 / ToUint32 / ToInteger.
std::int32_t ToInt32(double n);
std::uint32_t ToUint32(double n);
double ToInteger(double n);
// A number as an int for frame numbers, depths and indices: NaN gives 0,
// anything beyond +-2^30 is clamped, fractions are cut.
int ClampToInt(double n);

}  // namespace marlin::swf::avm1
