#pragma once
// The arithmetic of the format's ADPCM codes (2 to 5 bits), shared by the
// decoder and by the writer's encoder, which must track the decoder exactly.
#include <algorithm>
#include <array>
#include <cstdint>

namespace marlin::swf::sound {

inline constexpr std::array<int, 89> kAdpcmStepSizes = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

inline constexpr int kAdpcmFramesPerPacket = 4096;

struct AdpcmChannel {
    int predictor = 0;
    int stepIndex = 0;

    // Applies one code of `codeBits` bits: the magnitude bits weigh halving
    // steps, plus half the smallest, as IMA ADPCM does.
    void Apply(int codeBits, std::uint32_t code) {
        static constexpr int kShift2[2] = {-1, 2};
        static constexpr int kShift3[4] = {-1, -1, 2, 4};
        static constexpr int kShift4[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
        static constexpr int kShift5[16] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                            1,  2,  4,  6,  8,  10, 13, 16};
        static constexpr const int* kShifts[4] = {kShift2, kShift3, kShift4, kShift5};
        const std::uint32_t signBit = 1u << (codeBits - 1);
        int step = kAdpcmStepSizes[stepIndex];
        int diff = 0;
        for (std::uint32_t k = signBit >> 1; k != 0; k >>= 1) {
            if (code & k) {
                diff += step;
            }
            step >>= 1;
        }
        diff += step;
        predictor =
            std::clamp((code & signBit) ? predictor - diff : predictor + diff, -32768, 32767);
        stepIndex = std::clamp(stepIndex + kShifts[codeBits - 2][code & (signBit - 1)], 0, 88);
    }
};

}  // namespace marlin::swf::sound
