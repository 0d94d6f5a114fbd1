// The sine in whole-number arithmetic, for the arguments the kernel's reductions in doubles
// cannot carry to enough bits.
//
// Near a multiple of π the sine is the tiny remainder of x/π, and a reduction in doubles loses
// it: the C library's std::sin is off by up to 2,740 ulps on armhf. A wider floating type does
// not serve either, as long double is 80 bits on x86, 64 on armhf and a pair of doubles on
// ppc64el. So x, a whole number m times 2^E, is reduced with m times a window of the bits of
// 1/π, wide enough that the fraction of x/π keeps 64 correct bits after its leading zeros, and
// the sine of the remainder is a fixed-point series: the same bits on every processor. The
// constants are in inverse_pi_bits.h, which scripts/inverse-pi-bits.py writes.
#include "fixed_point_sine.h"

#include "inverse_pi_bits.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace sine_block_detail {

namespace {

static_assert(std::size(InversePi) * 32 == InversePiBits);

// 1/π's bits of weight 2^-first … 2^-(first+31), as one word (first ≤ 257).
std::uint32_t InversePiWord(int first)
{
    const int index = first - 1;
    const int word = index / 32, offset = index % 32;
    if (offset == 0)
        return InversePi[word];
    return (InversePi[word] << offset) | (InversePi[word + 1] >> (32 - offset));
}

// A whole number of Limbs × 32 bits, the lowest word first.
constexpr int Limbs = 10;
struct TWide {
    std::uint32_t Word[Limbs] = {};

    std::uint32_t WordAt(int w) const { return w >= 0 && w < Limbs ? Word[w] : 0u; }
    bool Bit(int i) const { return i >= 0 && i < Limbs * 32 && ((Word[i / 32] >> (i % 32)) & 1u); }
    // keeps the bits below bit `end` only
    void KeepBelow(int end)
    {
        for (int w = 0; w < Limbs; ++w) {
            if (32 * w >= end)
                Word[w] = 0;
            else if (32 * (w + 1) > end)
                Word[w] &= (1u << (end - 32 * w)) - 1;
        }
    }
    int HighestBit() const
    {
        for (int w = Limbs - 1; w >= 0; --w)
            if (Word[w] != 0)
                return 32 * w + 31 - std::countl_zero(Word[w]);
        return -1;
    }
    // bits first … first+63 as one number; below bit 0 they are 0 (first > -64)
    std::uint64_t Bits64(int first) const
    {
        if (first < 0)
            return Bits64(0) << -first;
        const int w = first / 32, offset = first % 32;
        const std::uint64_t low = WordAt(w) | (std::uint64_t(WordAt(w + 1)) << 32);
        if (offset == 0)
            return low;
        return (low >> offset) | (std::uint64_t(WordAt(w + 2)) << (64 - offset));
    }
};

struct TProduct {
    std::uint64_t High = 0;
    std::uint64_t Low = 0;
};

// a × b in full, from 32-bit halves, which every processor multiplies exactly
TProduct Multiply(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xffffffffu)};
}

// The highest 64 bits of a product below 2^128, and how far they were shifted down.
std::uint64_t Leading64(TProduct p, int &shift)
{
    if (p.High == 0) {
        shift = 0;
        return p.Low;
    }
    const int bits = 64 - std::countl_zero(p.High);
    shift = bits;
    return bits == 64 ? p.High : (p.High << (64 - bits)) | (p.Low >> bits);
}

}  // namespace

double NearMultipleOfPiSine(double x)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const bool negative = bits >> 63;
    const int biased = int((bits >> 52) & 0x7ff);
    if (biased == 0x7ff)
        return x - x;   // NaN for NaN and for ±infinity
    if (biased >= 1023 + 63)
        return 0.0;     // the walk's rule past 2^63
    if (biased < 1023 - 26)
        return x;       // x³/6 is below half an ulp of x: the sine is x itself
    // x = ±m · 2^E, m a whole number of 53 bits
    const std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int e = biased - 1075;

    // m · 2^E / π = P · 2^-s, P = m times 1/π's bits from 2^-j0 on, 256 of them; the bits above
    // 2^-j0 would add multiples of 2 only, which change no sine.
    const int j0 = e > 1 ? e : 1;
    const int s = j0 + 255 - e;
    std::uint32_t window[8];   // lowest word first
    for (int w = 0; w < 8; ++w)
        window[w] = InversePiWord(j0 + 32 * (7 - w));
    TWide p;
    const std::uint64_t mParts[2] = {m & 0xffffffffu, m >> 32};
    for (int i = 0; i < 2; ++i) {
        std::uint64_t carry = 0;
        for (int w = 0; w < 8; ++w) {
            const std::uint64_t sum = std::uint64_t(p.Word[i + w]) + mParts[i] * window[w] + carry;
            p.Word[i + w] = std::uint32_t(sum);
            carry = sum >> 32;
        }
        for (int w = i + 8; carry != 0 && w < Limbs; ++w) {
            const std::uint64_t sum = std::uint64_t(p.Word[w]) + carry;
            p.Word[w] = std::uint32_t(sum);
            carry = sum >> 32;
        }
    }

    // x/π = k + f with k the nearest whole number and |f| ≤ ½: the bits from s on are the
    // whole part, of which only the parity counts; below them lies the fraction.
    bool odd = p.Bit(s);
    const bool roundUp = p.Bit(s - 1);
    TWide fraction = p;   // |f| · 2^s
    fraction.KeepBelow(s);
    if (roundUp) {
        // 1 - f: the two's complement within the s bits of the fraction
        odd = !odd;
        std::uint64_t carry = 1;
        for (int w = 0; w < Limbs; ++w) {
            const std::uint64_t sum = std::uint64_t(~fraction.Word[w]) + carry;
            fraction.Word[w] = std::uint32_t(sum);
            carry = sum >> 32;
        }
        fraction.KeepBelow(s);
    }
    const int leading = fraction.HighestBit();
    if (leading < 0)
        return negative ? -0.0 : 0.0;   // cannot happen: π is irrational

    // r = |f| · π = mf · 2^(leading-63-s) · π, then r = mr · 2^er with mr's top bit set
    const std::uint64_t mf = fraction.Bits64(leading - 63);
    int shift = 0;
    const TProduct fPi = Multiply(mf, PiTimes2To62);
    std::uint64_t mr = Leading64(fPi, shift);
    int er = leading - 63 - s - 62 + shift;
    if (shift == 0) {
        // cannot happen: mf and π's word both have their top bit set
        return negative ? -0.0 : 0.0;
    }

    // z = r² with 62 bits after the point (r ≤ π/2, so z < 2.5)
    const TProduct square = Multiply(mr, mr);
    const int down = -(2 * er + 62);   // at least 64, as r < 2
    std::uint64_t z = 0;
    if (down < 128)
        z = down >= 64 ? square.High >> (down - 64) : (square.High << (64 - down)) | (square.Low >> down);

    // sin r / r = 1 - z/(2·3) (1 - z/(4·5) (1 - …)), 13 terms: the next is below 2^-75
    constexpr std::uint64_t One = std::uint64_t(1) << 62;
    std::uint64_t series = One;
    for (std::uint64_t n = 13; n >= 1; --n) {
        const TProduct product = Multiply(z, series);
        const std::uint64_t zSeries = (product.High << 2) | (product.Low >> 62);
        series = One - zSeries / ((2 * n) * (2 * n + 1));
    }

    // sin r = mr · series · 2^(er-62), rounded once to 53 bits, a tie to even
    const TProduct sine = Multiply(mr, series);
    int sineShift = 0;
    std::uint64_t ms = Leading64(sine, sineShift);
    if (!(ms >> 63)) {
        const int zeros = std::countl_zero(ms);
        ms <<= zeros;
        sineShift -= zeros;
    }
    std::uint64_t rounded = ms >> 11;
    const std::uint64_t rest = ms & 0x7ff;
    if (rest > 0x400 || (rest == 0x400 && (rounded & 1)))
        ++rounded;
    const double magnitude = std::ldexp(static_cast<double>(rounded), er - 62 + sineShift + 11);
    return (negative != odd) != roundUp ? -magnitude : magnitude;
}

}  // namespace sine_block_detail
