#pragma once
// Written by scripts/sine-tables.py (pi from mpmath, the polynomials by a Remez exchange);
// a test runs it again and compares. Do not edit by hand.

namespace sine_block_detail {

inline constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;

// pi/2 for |x| < 2^28: pieces 1-3 of at most 25 bits, multiples of 2^-24, 2^-49, 2^-74
inline constexpr double PiOver2Piece1 = 0x1.921fb50000000p+0;
inline constexpr double PiOver2Piece2 = 0x1.110b460000000p-26;
inline constexpr double PiOver2Piece3 = 0x1.1a62600000000p-54;
inline constexpr double PiOver2Piece4 = 0x1.98a2e03707345p-77;

// pi/2 for |x| < 2^47: parts 1-4 of at most 27 bits, multiples of 2^-26, 2^-53, 2^-79, 2^-106
inline constexpr double PiOver2Part1 = 0x1.921fb54000000p+0;
inline constexpr double PiOver2Part2 = 0x1.10b4600000000p-30;
inline constexpr double PiOver2Part3 = 0x1.1a62630000000p-54;
inline constexpr double PiOver2Part4 = 0x1.8a2e030000000p-81;
inline constexpr double PiOver2Part5 = 0x1.c1cd129024e09p-107;

// 2/pi in three doubles, the first two also split in halves of 26 bits, and pi/2 likewise
inline constexpr double TwoOverPi1 = 0x1.45f306dc9c883p-1;
inline constexpr double TwoOverPi1High = 0x1.45f3070000000p-1;
inline constexpr double TwoOverPi1Low = -0x1.1b1bbe8000000p-28;
inline constexpr double TwoOverPi2 = -0x1.6b01ec5417056p-55;
inline constexpr double TwoOverPi2High = -0x1.6b01ec8000000p-55;
inline constexpr double TwoOverPi2Low = 0x1.5f47d50000000p-82;
inline constexpr double TwoOverPi3 = -0x1.6447e493ad4cep-109;
inline constexpr double PiOver2 = 0x1.921fb54442d18p+0;
inline constexpr double PiOver2High = 0x1.921fb58000000p+0;
inline constexpr double PiOver2Low = -0x1.dde9740000000p-27;
inline constexpr double PiOver2Tail = 0x1.1a62633145c07p-54;

// sin u = u + u^3 (S0 + S1 u^2 + ...), cos u = 1 - u^2/2 + u^4 (C0 + C1 u^2 + ...)
inline constexpr double SinCoefficient[7] = {
    -0x1.5555555555555p-3,
    0x1.1111111111108p-7,
    -0x1.a01a01a018296p-13,
    0x1.71de3a5290759p-19,
    -0x1.ae6451c056af4p-26,
    0x1.61200bb318c50p-33,
    -0x1.aa6391b40e552p-41,
};
inline constexpr double CosCoefficient[6] = {
    0x1.5555555555546p-5,
    -0x1.6c16c16c1451dp-10,
    0x1.a01a019b80620p-16,
    -0x1.27e4f73031957p-22,
    0x1.1ee959d5f0a0ep-29,
    -0x1.8f63fa37c546bp-37,
};

}  // namespace sine_block_detail
