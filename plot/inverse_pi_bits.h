#pragma once
// Written by scripts/inverse-pi-bits.py (pi by Machin's formula in whole numbers); a test
// runs it again and compares. Do not edit by hand.

#include <cstdint>

namespace sine_block_detail {

// 1/pi to 320 bits after the point, rounded down, the first word holding the
// bits of weight 2^-1 ... 2^-32.
inline constexpr int InversePiBits = 320;
inline constexpr std::uint32_t InversePi[10] = {
    0x517cc1b7, 0x27220a94, 0xfe13abe8, 0xfa9a6ee0, 0x6db14acc,
    0x9e21c820, 0xff28b1d5, 0xef5de2b0, 0xdb92371d, 0x2126e970,
};
// pi times 2^62, to the nearest whole number
inline constexpr std::uint64_t PiTimes2To62 = 0xc90fdaa22168c235u;

}  // namespace sine_block_detail
