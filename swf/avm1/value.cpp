/*
 * Converts between numbers and strings for scripts: decimal and radix formatting, parsing by the
 * movie's version, the integer conversions other operations use, and NaNs carrying a count that
 * SameNumber tells apart. Parsing accepts only its own forms, not everything strtod would take.
 */
#include "swf/avm1/value.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace marlin::swf::avm1 {

std::string NumberToString(double n) {
    if (std::isnan(n)) {
        return "NaN";
    }
    if (std::isinf(n)) {
        return n > 0 ? "Infinity" : "-Infinity";
    }
    // Negative zero compares equal to zero, so it prints as 0 too.
    if (n == 0) {
        return "0";
    }
    if (std::fabs(n) < 1e15 && n == std::floor(n)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", n);
        return buf;
    }
    // 15 significant digits, rounded half away from zero on the exact
    // decimal value (the C library rounds exact halves to even). A value
    // that would round past the largest double keeps its digits cut.
    char buf[1100];
    // Forty digits after the point give 41 significant digits, enough to see digit 16 and round on
    // it.
    std::snprintf(buf, sizeof buf, "%.40e", n);
    std::string text(buf);
    const auto e = text.find('e');
    int exponent = std::atoi(text.c_str() + e + 1);
    const bool negative = text[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (text[i] != '.') {
            digits += text[i];
        }
    }
    // Digit 16 alone decides, so a 5 there rounds up whatever follows: half away from zero.
    const bool roundUp = digits[15] >= '5';
    digits.resize(15);
    if (roundUp) {
        std::string up = digits;
        int i = 14;
        while (i >= 0 && up[static_cast<std::size_t>(i)] == '9') {
            up[static_cast<std::size_t>(i--)] = '0';
        }
        int upExponent = exponent;
        // All nines carry into a new leading 1: 999999999999999 becomes 100000000000000 with the
        // exponent one higher.
        if (i < 0) {
            up.insert(up.begin(), '1');
            up.pop_back();
            ++upExponent;
        } else {
            ++up[static_cast<std::size_t>(i)];
        }
        const std::string back =
            up.substr(0, 1) + "." + up.substr(1) + "e" + std::to_string(upExponent);
        // The rounded digits are read back; near the largest double they would overflow, and then
        // the cut digits stay.
        if (std::isfinite(std::strtod(back.c_str(), nullptr))) {
            digits = up;
            exponent = upExponent;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    std::string out = negative ? "-" : "";
    // E.g. 1.5e20 prints as 1.5e+20 and 1e-6 as 1e-6, while 1e-5 up to below 1e15 use plain
    // notation.
    if (exponent >= 15 || exponent < -5) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) {
            out += "." + digits.substr(1);
        }
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(exponent));
        return out;
    }
    if (exponent < 0) {
        out += "0.";
        // E.g. 0.000123 has exponent -4, so three zeros follow the point, then 123.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    // point counts the digits before the decimal point: 123.456 has exponent 2, so point is 3;
    // fewer digits than that get zeros appended.
    const std::size_t point = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= point) {
        out += digits;
        out.append(point - digits.size(), '0');
    } else {
        out += digits.substr(0, point) + "." + digits.substr(point);
    }
    return out;
}

std::string NumberToRadixString(double n, int radix) {
    if (radix == 10 || radix < 2 || radix > 36) {
        return NumberToString(n);
    }
    if (std::isnan(n)) {
        return "NaN";
    }
    if (std::isinf(n)) {
        return n > 0 ? "Infinity" : "-Infinity";
    }
    // Fractions drop and values wrap modulo 2^32: 4294967295 prints as -1, and -255 in radix 16 is
    // -ff. Negating as unsigned also covers -2147483648.
    std::int32_t v = ToInt32(n);
    const bool negative = v < 0;
    std::uint32_t u = negative ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    std::string out;
    do {
        out.insert(out.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[u % radix]);
        u /= radix;
    } while (u != 0);
    return negative ? "-" + out : out;
}

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

double StringToNumber(const std::string& s, int swfVersion) {
    const char* p = s.c_str();
    if (swfVersion < 5) {
        // Version 4 reads what number there is at the start.
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        // No number at the start gives 0, not NaN.
        return end == p ? 0.0 : v;
    }
    // From version 6, "0x.." (a sign may follow the x) is hexadecimal and
    // a string of octal digits that starts with 0 is octal; neither may
    // have white space before it.
    const char* octal = *p == '-' || *p == '+' ? p + 1 : p;
    // The sign is skipped for the test, and a lone 0 falls through to the decimal path. E.g.
    // "-017" gives -15.
    if (swfVersion >= 6 && octal[0] == '0' && octal[1] != '\0' &&
        std::strspn(octal, "01234567") == std::strlen(octal)) {
        double v = 0;
        for (const char* d = octal; *d; ++d) {
            v = v * 8 + (*d - '0');
        }
        return *p == '-' ? -v : v;
    }
    // Tested before white space is skipped, so " 0x1" is read as decimal and gives NaN.
    const bool hex = swfVersion >= 6 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    while (IsSpace(*p)) {
        ++p;
    }
    if (*p == '\0') {
        return std::nan("");
    }
    if (hex) {
        const char* q = p + 2;
        const bool negative = *q == '-';
        if (*q == '-' || *q == '+') {
            ++q;
        }
        if (*q == '\0') {
            return std::nan("");
        }
        double v = 0;
        for (; *q; ++q) {
            const int c = std::tolower(static_cast<unsigned char>(*q));
            int d = 0;
            if (c >= '0' && c <= '9') {
                d = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                d = c - 'a' + 10;
            } else {
                return std::nan("");
            }
            v = v * 16 + d;
        }
        // Digits build up as a double, then wrap to 32 bits, so "0xFFFFFFFF" gives -1.
        return static_cast<double>(ToInt32(negative ? -v : v));
    }
    // Only decimal digits, a sign, a point and an exponent make a number;
    // strtod would also take "inf", "nan" and hex floats.
    const char* q = p;
    if (*q == '+' || *q == '-') {
        ++q;
    }
    bool digits = false;
    while (std::isdigit(static_cast<unsigned char>(*q))) {
        ++q;
        digits = true;
    }
    if (*q == '.') {
        ++q;
        while (std::isdigit(static_cast<unsigned char>(*q))) {
            ++q;
            digits = true;
        }
    }
    if (!digits) {
        return std::nan("");
    }
    // An exponent is taken only when digits follow; in "1e" the e stays as trailing text, giving
    // NaN.
    if (*q == 'e' || *q == 'E') {
        const char* e = q + 1;
        if (*e == '+' || *e == '-') {
            ++e;
        }
        if (std::isdigit(static_cast<unsigned char>(*e))) {
            q = e;
            while (std::isdigit(static_cast<unsigned char>(*q))) {
                ++q;
            }
        }
    }
    const char* rest = q;
    while (IsSpace(*rest)) {
        ++rest;
    }
    if (*rest != '\0') {
        return std::nan("");
    }
    return std::strtod(std::string(p, q).c_str(), nullptr);
}

std::int32_t ToInt32(double n) {
    if (!std::isfinite(n)) {
        return 0;
    }
    // E.g. 4294967297 gives 1, -1 becomes 4294967295 before the cast and so -1, and 2147483648
    // gives -2147483648.
    double m = std::fmod(std::trunc(n), 4294967296.0);
    if (m < 0) {
        m += 4294967296.0;
    }
    const auto u = static_cast<std::uint32_t>(m);
    return static_cast<std::int32_t>(u);
}

std::uint32_t ToUint32(double n) {
    return static_cast<std::uint32_t>(ToInt32(n));
}

int ClampToInt(double n) {
    if (std::isnan(n)) {
        return 0;
    }
    constexpr double kLimit = 1073741824.0;
    // Clamped to ±2^30 first, so 3e9 gives 1073741824.
    return static_cast<int>(std::trunc(std::clamp(n, -kLimit, kLimit)));
}

double ToInteger(double n) {
    if (std::isnan(n)) {
        return 0;
    }
    if (std::isinf(n)) {
        return n;
    }
    return std::trunc(n);
}

double MarkedNaN() {
    // A quiet NaN with a count in its payload; one count per thread is
    // enough, since the numbers of one player stay on one thread.
    thread_local std::uint64_t count = 0;
    // The count stays in the low 51 bits, below the quiet bit, and skips 0 so each mark has a
    // nonzero payload.
    count = (count + 1) & ((std::uint64_t{1} << 51) - 1);
    if (count == 0) {
        count = 1;
    }
    const std::uint64_t bits = 0x7FF8000000000000ULL | count;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

bool SameNumber(double a, double b) {
    if (a == b) {
        return true;
    }
    // NaNs match only with the same bits, so copies of one MarkedNaN are equal while two calls
    // give different numbers.
    return std::isnan(a) && std::isnan(b) && std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace marlin::swf::avm1
