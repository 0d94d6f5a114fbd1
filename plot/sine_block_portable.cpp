// The kernel one double at a time, for every processor.
#include "sine_block_detail.h"
#include "sine_kernel.h"

#include <cstdint>

namespace sine_block_detail {

namespace {

// One-lane counterpart of TAvxLanes: SineKernel draws its operations from this type, so each must
// give the bits its vector namesake gives in a lane. A mask is a plain bool.
struct TScalarLanes {
    using V = double;
    using M = bool;
    static constexpr int Width = 1;
    static constexpr int AllLanes = 1;
    static constexpr std::uint64_t SignMask = std::uint64_t(1) << 63;

    static std::uint64_t BitsOf(double v) { return __builtin_bit_cast(std::uint64_t, v); }
    static double FromBits(std::uint64_t bits) { return __builtin_bit_cast(double, bits); }

    static double Set(double v) { return v; }
    static double Load(const double *p) { return *p; }
    static void Store(double *p, double v) { *p = v; }
    static double Abs(double v) { return FromBits(BitsOf(v) & ~SignMask); }
    static double SignBit(double v) { return FromBits(BitsOf(v) & SignMask); }
    static double Xor(double a, double b) { return FromBits(BitsOf(a) ^ BitsOf(b)); }
    // Clears the low 27 of the 52 stored significand bits; 25 stay, 26 with the implicit one, so
    // the product of two such values fits 53 bits unrounded.
    static double High26(double v) { return FromBits(BitsOf(v) & ~((std::uint64_t(1) << 27) - 1)); }
    static bool Less(double a, double b) { return a < b; }
    static bool GreaterEqual(double a, double b) { return a >= b; }
    static bool Unordered(double v) { return v != v; }
    static bool MaskAnd(bool a, bool b) { return a && b; }
    static bool MaskOr(bool a, bool b) { return a || b; }
    static double Select(bool m, double a, double b) { return m ? a : b; }
    static double ZeroWhere(bool m, double v) { return m ? 0.0 : v; }
    static int Bits(bool m) { return m ? 1 : 0; }
    // Tests the lowest bit of q's representation, not of its value: 1.0 gives false, so the
    // quadrant number must already stand in the low significand bits.
    static bool OddQuadrant(double q) { return BitsOf(q) & 1; }
    // Moves bit 1 to the sign: low bits 2 or 3 give -0.0, 0 or 1 give +0.0, a mask Xor can apply.
    static double NegativeQuadrant(double q) { return FromBits((BitsOf(q) & 2) << 62); }
};

}  // namespace

void SineBlockPortable(const double *x, double *y, std::size_t count)
{
    SineKernel<TScalarLanes>(x, y, count);
}

}  // namespace sine_block_detail
