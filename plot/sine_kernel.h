#pragma once
// The sine kernel, written once for every lane type: a scalar double, SSE2's two lanes and
// AVX's four. Each lane type supplies its loads, stores, bit operations, compares and selects
// (exact on every unit); the arithmetic below is the same sequence of IEEE additions,
// subtractions and multiplications of doubles for each, so that every lane type, processor and
// compiler gives the same bits. The build turns contraction off (no multiply and add fused
// into one rounding), and none of this calls the C library.
//
// Included only by the files of the kernels. Everything here has internal linkage: the AVX
// file's copy of a function must not stand in for another file's.
//
// x = k·π/2 + u, and sin x is ±sin u or ±cos u by k mod 4. u is carried as a pair hi + lo of
// doubles, |lo| at most an ulp of hi or so, |hi| at most π/4 and 2^-5 of it (the polynomials'
// reach). Three reductions, each exact where it must be (the proofs are at each):
// - |x| < 2^28 (Cody and Waite): π/2 in four pieces, the first three short enough that k
//   times each is exact, and x's differences with them exact too (ReduceSmall);
// - below 2^47 the same with k split in two (ReduceMedium);
// - below 2^63 (Payne and Hanek): x·2/π modulo 4 from exact products of x with 2/π in three
//   doubles, each reduced modulo 4 exactly before the sum (ReduceLarge).
// Where u comes out so small that its relative error could reach the last bits (x within
// |x|·2^-62 of a multiple of π/2 below 2^47, within 2^-30 above), the lane is taken again by
// the whole-number sine (fixed_point_sine.h), which gives the same bits everywhere too. Within
// these rules no intermediate value leaves the normal range of doubles, so that an x87 unit
// set to a double's precision (the build's -mpc64) computes the same bits with its wider
// exponent.

#include "fixed_point_sine.h"
#include "sine_kernel_constants.h"

#include <cstddef>

namespace sine_block_detail {
namespace {

// A double the lane type can hold; masks are L::M.
template <class L>
using V = typename L::V;

template <class L>
struct TReduced {
    V<L> Hi;
    V<L> Lo;
    V<L> Quadrant;   // k + 1.5·2^52: its two lowest significand bits are k mod 4
};

inline constexpr double RoundingShift = 0x1.8p52;   // adding and taking it off rounds to a whole number (|v| < 2^51)

// a + b = s + e exactly, whatever their sizes (Knuth).
template <class L>
inline V<L> TwoSum(V<L> a, V<L> b, V<L> &e)
{
    const V<L> s = a + b;
    const V<L> bb = s - a;
    e = (a - (s - bb)) + (b - bb);
    return s;
}

// a·b - p exactly, where p is a·b rounded (Dekker): a split by its bits, ah in 26 of them and
// al in the other 27, b = bh + bl in halves of 26 bits each, so that each partial product is
// exact, and so is each sum.
template <class L>
inline V<L> ProductError(V<L> a, V<L> p, V<L> bh, V<L> bl)
{
    const V<L> ah = L::High26(a);
    const V<L> al = a - ah;
    return (((ah * bh - p) + ah * bl) + al * bh) + al * bl;
}

// v minus the multiple of 4 nearest to it, exact: in [-2, 2]. For |v| < 2^53.
template <class L>
inline V<L> Modulo4(V<L> v)
{
    const V<L> quarter = (v * L::Set(0.25) + L::Set(RoundingShift)) - L::Set(RoundingShift);
    return v - quarter * L::Set(4.0);
}

// 2^-26 ≤ |x| < 2^28. k = x·2/π rounded has at most 28 bits, and P1, P2, P3 at most 25 each,
// so that each k·Pi is exact. x - k·P1 is exact (k·P1 lies within a factor of 2 of x:
// Sterbenz), and so is its difference with k·P2: both are multiples of 2^-53 (P1 of 2^-24, P2 of 2^-49, and x of
// its ulp, at least 2^-53 once k ≠ 0), and it is below 1. Its difference with k·P3, a multiple
// of 2^-74, is either exact (when both are below 2^-45) or that of a larger and a smaller
// value, whose rounding error the next line takes exactly. k·P4 and what is left of π/2 add
// at most |x|·2^-128 to u's error, against the 2^-62 of |x| below which u goes to the
// whole-number sine.
template <class L>
[[gnu::always_inline]] inline TReduced<L> ReduceSmall(V<L> x)
{
    const V<L> shifted = x * L::Set(TwoOverPi) + L::Set(RoundingShift);
    const V<L> k = shifted - L::Set(RoundingShift);
    const V<L> s = (x - k * L::Set(PiOver2Piece1)) - k * L::Set(PiOver2Piece2);
    const V<L> kP3 = k * L::Set(PiOver2Piece3);
    const V<L> hi = s - kP3;
    const V<L> lo = ((s - hi) - kP3) - k * L::Set(PiOver2Piece4);
    const V<L> u = hi + lo;
    return {u, (hi - u) + lo, shifted};
}

// 2^28 ≤ |x| < 2^47, the same way with k split in two: kh, k rounded to a multiple of 2^26,
// and kl = k - kh, |kl| ≤ 2^25, and π/2 in pieces Q1 … Q4 of at most 27 bits, so that each
// product is exact again. Each difference is a multiple of the coarser of its terms' lowest
// bits and small enough to be a double: x - kh·Q1 (Sterbenz), then less kl·Q1 (a multiple of
// 2^-26 below 2^25), kh·Q2 (of 2^-27 below 2), kl·Q2 and kh·Q3 (of 2^-53 below 1); kh·Q4
// and kl·Q3 are each taken from a larger value with its rounding error kept, or from a value
// so small that the difference is exact. What is left adds at most 2^-103 to u's error.
// Past 2^47, x·2/π rounds so far that |u| would grow beyond what the polynomials cover.
template <class L>
[[gnu::always_inline]] inline TReduced<L> ReduceMedium(V<L> x)
{
    const V<L> shifted = x * L::Set(TwoOverPi) + L::Set(RoundingShift);
    const V<L> k = shifted - L::Set(RoundingShift);
    const V<L> kh = (k + L::Set(0x1.8p78)) - L::Set(0x1.8p78);
    const V<L> kl = k - kh;
    const V<L> t = ((((x - kh * L::Set(PiOver2Part1)) - kl * L::Set(PiOver2Part1)) - kh * L::Set(PiOver2Part2)) -
                    kl * L::Set(PiOver2Part2)) -
                   kh * L::Set(PiOver2Part3);
    const V<L> khQ4 = kh * L::Set(PiOver2Part4);
    const V<L> hi1 = t - khQ4;
    const V<L> lo1 = (t - hi1) - khQ4;
    const V<L> klQ3 = kl * L::Set(PiOver2Part3);
    const V<L> hi = hi1 - klQ3;
    const V<L> lo2 = (hi1 - hi) - klQ3;
    const V<L> lo = ((lo1 + lo2) - kl * L::Set(PiOver2Part4)) - k * L::Set(PiOver2Part5);
    const V<L> u = hi + lo;
    return {u, (hi - u) + lo, shifted};
}

// 2^47 ≤ |x| < 2^63. With a = |x| and 2/π = T1 + T2 + T3 (T1, T2 split in halves), a·T1 and
// a·T2 are each a rounded product and its exact error; modulo 4 the large ones lose only
// multiples of 4, exactly (a·T1 from 2^54 on is one: its ulp is at least 4). What is left
// sums to a·2/π modulo 4 within 2^-94, so u within 2^-93, against the 2^-30 below which u
// goes to the whole-number sine. For x < 0 the reduction of a is negated.
template <class L>
inline TReduced<L> ReduceLarge(V<L> x)
{
    const V<L> sign = L::SignBit(x);
    const V<L> a = L::Abs(x);
    const V<L> p1 = a * L::Set(TwoOverPi1);
    const V<L> e1 = ProductError<L>(a, p1, L::Set(TwoOverPi1High), L::Set(TwoOverPi1Low));
    const V<L> p2 = a * L::Set(TwoOverPi2);
    const V<L> e2 = ProductError<L>(a, p2, L::Set(TwoOverPi2High), L::Set(TwoOverPi2Low));
    const V<L> p3 = a * L::Set(TwoOverPi3);

    // p1 ≥ 0: rounded to a multiple of 4 by the unsigned shift, which serves up to 2^54
    const V<L> p1Quarters = (p1 * L::Set(0.25) + L::Set(0x1p52)) - L::Set(0x1p52);
    const V<L> q1 = L::ZeroWhere(L::GreaterEqual(p1, L::Set(0x1p54)), p1 - p1Quarters * L::Set(4.0));
    V<L> lo1, lo2;
    V<L> g = TwoSum<L>(q1, Modulo4<L>(e1), lo1);
    g = TwoSum<L>(g, Modulo4<L>(p2), lo2);
    const V<L> gLo = (lo1 + lo2) + (e2 + p3);

    // g + gLo = k + f, |f| ≤ ½ (a hair more); u = f·π/2
    const V<L> k = (g + L::Set(RoundingShift)) - L::Set(RoundingShift);
    const V<L> fHi = g - k;
    const V<L> f = fHi + gLo;
    const V<L> fLo = (fHi - f) + gLo;
    const V<L> hi = f * L::Set(PiOver2);
    const V<L> lo = ProductError<L>(f, hi, L::Set(PiOver2High), L::Set(PiOver2Low)) +
                    (f * L::Set(PiOver2Tail) + fLo * L::Set(PiOver2));
    const V<L> u = hi + lo;
    return {L::Xor(u, sign), L::Xor((hi - u) + lo, sign), L::Xor(k, sign) + L::Set(RoundingShift)};
}

// Which polynomial a vector's lanes take: the sine in the even quadrants of k, the cosine in
// the odd ones, or each its own.
enum class TQuadrants { Even, Odd, Mixed };

// sin(hi + lo) or cos(hi + lo) for |hi| ≤ π/4 (and 2^-5 of it): head + main, its rounding
// error kept, then w·r(hi²) + tail, where
// - for the sine, head + main = hi + hi³·S0 and w·r + tail = hi⁵·(S1 + S2·hi² + …) + lo·cos hi;
// - for the cosine, head + main = 1 - a²/2, hi split by its bits, a in 26 of them, so that
//   a² is exact; w·r + tail = hi⁴·(C0 + C1·hi² + …) - lo·hi - (a + hi)·b/2, the rest of hi²/2.
// The polynomials' relative errors are below 2^-68 and 2^-63. Mixed lanes share one Horner
// chain, their coefficients picked per lane; each lane computes what it would alone.
template <class L, TQuadrants Quadrants>
[[gnu::always_inline]] inline V<L> Polynomial(V<L> hi, V<L> lo, typename L::M odd)
{
    const auto pick = [&](V<L> cosine, V<L> sine) {
        if constexpr (Quadrants == TQuadrants::Odd)
            return cosine;
        else if constexpr (Quadrants == TQuadrants::Even)
            return sine;
        else
            return L::Select(odd, cosine, sine);
    };
    const V<L> z = hi * hi;
    V<L> head{}, main{}, w{}, tail{};
    if constexpr (Quadrants != TQuadrants::Even) {
        const V<L> a = L::High26(hi);
        const V<L> b = hi - a;
        const V<L> halfLo = ((a + hi) * b) * L::Set(0.5);
        head = L::Set(1.0);
        main = (a * a) * L::Set(-0.5);
        w = z * z;
        tail = L::Xor(hi * lo + halfLo, L::Set(-0.0));
    }
    if constexpr (Quadrants != TQuadrants::Odd) {
        const V<L> cube = z * hi;
        const V<L> sineTail = lo - (z * L::Set(0.5)) * lo;
        head = pick(head, hi);
        main = pick(main, cube * L::Set(SinCoefficient[0]));
        w = pick(w, z * cube);
        tail = pick(tail, sineTail);
    }
    V<L> r = pick(L::Set(CosCoefficient[5]), L::Set(SinCoefficient[6]));
    for (int i = 4; i >= 0; --i)
        r = r * z + pick(L::Set(CosCoefficient[i]), L::Set(SinCoefficient[i + 1]));
    const V<L> y = head + main;
    const V<L> yLo = (head - y) + main;
    return y + (yLo + (w * r + tail));
}

template <class L>
[[gnu::noinline]] V<L> MixedPolynomial(V<L> hi, V<L> lo, typename L::M odd)
{
    return Polynomial<L, TQuadrants::Mixed>(hi, lo, odd);
}

// ±sin u or ±cos u by k mod 4; when the lanes agree on which, only that one is computed.
template <class L>
[[gnu::always_inline]] inline V<L> Polynomials(const TReduced<L> &u)
{
    const typename L::M odd = L::OddQuadrant(u.Quadrant);
    const int oddLanes = L::Bits(odd);
    V<L> y;
    if (oddLanes == 0)
        y = Polynomial<L, TQuadrants::Even>(u.Hi, u.Lo, odd);
    else if (oddLanes == L::AllLanes)
        y = Polynomial<L, TQuadrants::Odd>(u.Hi, u.Lo, odd);
    else
        y = MixedPolynomial<L>(u.Hi, u.Lo, odd);
    return L::Xor(y, L::NegativeQuadrant(u.Quadrant));
}

// The lanes of near set to the whole-number sine of their x.
template <class L>
[[gnu::noinline]] V<L> WholeNumberLanes(V<L> x, V<L> y, typename L::M near)
{
    alignas(64) double xs[L::Width];
    alignas(64) double ys[L::Width];
    L::Store(xs, x);
    L::Store(ys, y);
    const int lanes = L::Bits(near);
    for (int lane = 0; lane < L::Width; ++lane) {
        if (lanes & (1 << lane))
            ys[lane] = NearMultipleOfPiSine(xs[lane]);
    }
    return L::Load(ys);
}

template <class L>
inline typename L::M Between(V<L> a, double low, double high)
{
    return L::MaskAnd(L::GreaterEqual(a, L::Set(low)), L::Less(a, L::Set(high)));
}

// u's reductions and the thresholds below which a lane goes to the whole-number sine.
inline constexpr double SmallEnd = 0x1p28;
inline constexpr double MediumEnd = 0x1p47;
inline constexpr double LargeEnd = 0x1p63;
inline constexpr double NearRatio = 0x1p-62;   // of |x|, below 2^47
inline constexpr double NearLarge = 0x1p-30;

// Lanes of any kinds, each by its rule.
template <class L>
[[gnu::noinline]] V<L> SineAnyLanes(V<L> x, V<L> a)
{
    const typename L::M tiny = L::Less(a, L::Set(0x1p-26));
    const typename L::M small = Between<L>(a, 0x1p-26, SmallEnd);
    const typename L::M medium = Between<L>(a, SmallEnd, MediumEnd);
    const typename L::M large = Between<L>(a, MediumEnd, LargeEnd);
    // Each reduction's other lanes reduce a value of its own range, and are replaced.
    TReduced<L> u = ReduceSmall<L>(L::Select(small, x, L::Set(1.0)));
    if (L::Bits(medium) != 0) {
        const TReduced<L> m = ReduceMedium<L>(L::Select(medium, x, L::Set(SmallEnd)));
        u = {L::Select(medium, m.Hi, u.Hi), L::Select(medium, m.Lo, u.Lo), L::Select(medium, m.Quadrant, u.Quadrant)};
    }
    if (L::Bits(large) != 0) {
        const TReduced<L> b = ReduceLarge<L>(L::Select(large, x, L::Set(MediumEnd)));
        u = {L::Select(large, b.Hi, u.Hi), L::Select(large, b.Lo, u.Lo), L::Select(large, b.Quadrant, u.Quadrant)};
    }
    V<L> y = Polynomials<L>(u);
    const V<L> threshold = L::Select(large, L::Set(NearLarge), a * L::Set(NearRatio));
    const typename L::M near =
        L::MaskAnd(L::MaskOr(L::MaskOr(small, medium), large), L::Less(L::Abs(u.Hi), threshold));
    if (L::Bits(near) != 0)
        y = WholeNumberLanes<L>(x, y, near);
    // sin x = x below 2^-26 (x³/6 is under half an ulp of x); NaN comes back as it went in;
    // from 2^63 on (infinity included) the walk's rule gives +0.
    y = L::Select(L::MaskOr(tiny, L::Unordered(x)), x, y);
    return L::ZeroWhere(L::GreaterEqual(a, L::Set(LargeEnd)), y);
}

// The sine of reduced lanes, and the whole-number sine for the lanes of near.
template <class L>
[[gnu::always_inline]] inline V<L> SineOfReduced(V<L> x, const TReduced<L> &u, typename L::M near)
{
    const V<L> y = Polynomials<L>(u);
    if (L::Bits(near) != 0) [[unlikely]]
        return WholeNumberLanes<L>(x, y, near);
    return y;
}

// Lanes of medium or large arguments, or of a mix: each reduction alone where the lanes agree.
template <class L>
[[gnu::always_inline]] inline V<L> SineOtherLanes(V<L> x, V<L> a)
{
    if (L::Bits(Between<L>(a, SmallEnd, MediumEnd)) == L::AllLanes) {
        const TReduced<L> u = ReduceMedium<L>(x);
        return SineOfReduced<L>(x, u, L::Less(L::Abs(u.Hi), a * L::Set(NearRatio)));
    }
    if (L::Bits(Between<L>(a, MediumEnd, LargeEnd)) == L::AllLanes) {
        const TReduced<L> u = ReduceLarge<L>(x);
        return SineOfReduced<L>(x, u, L::Less(L::Abs(u.Hi), L::Set(NearLarge)));
    }
    return SineAnyLanes<L>(x, a);
}

// Lanes all below 2^28, the arguments of nearly every walk, in line; any others aside.
template <class L>
[[gnu::always_inline]] inline V<L> SineLanes(V<L> x)
{
    const V<L> a = L::Abs(x);
    if (L::Bits(Between<L>(a, 0x1p-26, SmallEnd)) != L::AllLanes) [[unlikely]]
        return SineOtherLanes<L>(x, a);
    const TReduced<L> u = ReduceSmall<L>(x);
    return SineOfReduced<L>(x, u, L::Less(L::Abs(u.Hi), a * L::Set(NearRatio)));
}

// y[i] = sin x[i] for i < count, L::Width at a time; the tail goes through the same lanes,
// so that a value's sine does not depend on where in a block it falls. y may be x.
template <class L>
void SineKernel(const double *x, double *y, std::size_t count)
{
    std::size_t i = 0;
    for (; i + L::Width <= count; i += L::Width)
        L::Store(y + i, SineLanes<L>(L::Load(x + i)));
    if (i < count) {
        alignas(64) double lanes[L::Width] = {};
        for (std::size_t j = 0; i + j < count; ++j)
            lanes[j] = x[i + j];
        L::Store(lanes, SineLanes<L>(L::Load(lanes)));
        for (std::size_t j = 0; i + j < count; ++j)
            y[i + j] = lanes[j];
    }
}

}  // namespace
}  // namespace sine_block_detail
