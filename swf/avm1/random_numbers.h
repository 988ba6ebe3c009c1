#pragma once
// The scripts' random numbers: a 32-bit Mersenne Twister from a fixed seed,
// so that a movie plays the same way every run and several players of one
// movie agree. Whole numbers below a bound are drawn without bias; fractions
// take two draws.
#include <cstdint>
#include <random>

namespace marlin::swf::avm1 {

using RandomSource = std::mt19937;

// 0 <= result < bound (bound > 0).
inline std::uint32_t RandomBelow(RandomSource& random, std::uint32_t bound) {
    // Reject the top values that would make some results more likely.
    std::uint32_t leftover = (0x80000000u % bound) * 2;
    if (leftover >= bound) {
        leftover -= bound;
    }
    const std::uint32_t highest = bound <= 0x80000000u ? 0xFFFFFFFFu - leftover : 0xFFFFFFFFu;
    std::uint32_t r = 0;
    do {
        r = random();
    } while (r > highest);
    return r % bound;
}

// 0 <= result < 1.
inline double RandomUnit(RandomSource& random) {
    constexpr double kScale = 1.0 / 4294967296.0;
    for (;;) {
        double r = random() * kScale;
        r = (r + random()) * kScale;
        if (r < 1.0) {
            return r;
        }
    }
}

}  // namespace marlin::swf::avm1
