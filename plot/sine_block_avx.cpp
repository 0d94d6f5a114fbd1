// Built with -mavx. Nothing here may be an inline function that other files also use: the
// linker could keep this file's AVX copy of it for callers on processors without AVX.
#include "sine_block_detail.h"

#include <sleef.h>

#include <immintrin.h>

#include <cstddef>

namespace sine_block_detail {

namespace {

// SLEEF's sine y of x, brought to the kernel's rules. The caller loads x again after the call
// rather than keep it: the call may clobber every vector register, so anything kept across it
// is spilled.
inline __m256d Adjusted(__m256d x, __m256d y)
{
    const __m256d signBit = _mm256_set1_pd(-0.0);
    const __m256d magnitude = _mm256_andnot_pd(signBit, x);
    // Ordered compares, so that NaN is neither far nor near.
    const __m256d far = _mm256_cmp_pd(magnitude, _mm256_set1_pd(0x1p63), _CMP_GE_OQ);
    const __m256d near = _mm256_andnot_pd(
        far, _mm256_cmp_pd(_mm256_andnot_pd(signBit, y), _mm256_mul_pd(magnitude, _mm256_set1_pd(NearMultipleOfPiRatio)),
                           _CMP_LT_OQ));
    if (const int lanes = _mm256_movemask_pd(near)) [[unlikely]] {
        alignas(32) double xs[4];
        alignas(32) double ys[4];
        _mm256_store_pd(xs, x);
        _mm256_store_pd(ys, y);
        for (int lane = 0; lane < 4; ++lane) {
            if (lanes & (1 << lane))
                ys[lane] = NearMultipleOfPiSine(xs[lane]);
        }
        y = _mm256_load_pd(ys);
    }
    y = _mm256_andnot_pd(far, y);
    // SLEEF gives every NaN the sign bit; std::sin hands the argument back.
    const __m256d nan = _mm256_cmp_pd(x, x, _CMP_UNORD_Q);
    return _mm256_or_pd(_mm256_and_pd(nan, x), _mm256_andnot_pd(nan, y));
}

}  // namespace

void SineBlockAvx(const double *x, double *y, std::size_t count)
{
    constexpr std::size_t Lanes = 4;
    std::size_t i = 0;
    for (; i + Lanes <= count; i += Lanes) {
        // SLEEF's entry point picks its AVX2, FMA4 or plain AVX code for this processor.
        const __m256d sine = Sleef_sind4_u10(_mm256_loadu_pd(x + i));
        _mm256_storeu_pd(y + i, Adjusted(_mm256_loadu_pd(x + i), sine));
    }
    if (i < count) {
        // The tail goes through the same vector code, so that a value's sine does not depend
        // on where in a block it falls. A plain loop, as std::copy would be an inline
        // function compiled for AVX.
        alignas(32) double lanes[Lanes] = {};
        for (std::size_t j = 0; i + j < count; ++j)
            lanes[j] = x[i + j];
        const __m256d sine = Sleef_sind4_u10(_mm256_load_pd(lanes));
        _mm256_store_pd(lanes, Adjusted(_mm256_load_pd(lanes), sine));
        for (std::size_t j = 0; i + j < count; ++j)
            y[i + j] = lanes[j];
    }
}

}  // namespace sine_block_detail
