// Built only for x86-64, where every processor has SSE2.
#include "sine_block_detail.h"

#include <sleef.h>

#include <emmintrin.h>

#include <algorithm>

namespace sine_block_detail {

namespace {

// SLEEF's sine y of x, brought to the kernel's rules. The caller loads x again after the call
// rather than keep it: the call may clobber every vector register, so anything kept across it
// is spilled.
inline __m128d Adjusted(__m128d x, __m128d y)
{
    const __m128d signBit = _mm_set1_pd(-0.0);
    const __m128d magnitude = _mm_andnot_pd(signBit, x);
    // Ordered compares, so that NaN is neither far nor near.
    const __m128d far = _mm_cmpge_pd(magnitude, _mm_set1_pd(0x1p63));
    const __m128d near =
        _mm_andnot_pd(far, _mm_cmplt_pd(_mm_andnot_pd(signBit, y), _mm_mul_pd(magnitude, _mm_set1_pd(NearMultipleOfPiRatio))));
    if (const int lanes = _mm_movemask_pd(near)) [[unlikely]] {
        alignas(16) double xs[2];
        alignas(16) double ys[2];
        _mm_store_pd(xs, x);
        _mm_store_pd(ys, y);
        for (int lane = 0; lane < 2; ++lane) {
            if (lanes & (1 << lane))
                ys[lane] = NearMultipleOfPiSine(xs[lane]);
        }
        y = _mm_load_pd(ys);
    }
    y = _mm_andnot_pd(far, y);
    // SLEEF gives every NaN the sign bit; std::sin hands the argument back.
    const __m128d nan = _mm_cmpunord_pd(x, x);
    return _mm_or_pd(_mm_and_pd(nan, x), _mm_andnot_pd(nan, y));
}

}  // namespace

void SineBlockSse2(const double *x, double *y, std::size_t count)
{
    constexpr std::size_t Lanes = 2;
    std::size_t i = 0;
    for (; i + Lanes <= count; i += Lanes) {
        // SLEEF's entry point picks its best two-lane code for this processor.
        const __m128d sine = Sleef_sind2_u10(_mm_loadu_pd(x + i));
        _mm_storeu_pd(y + i, Adjusted(_mm_loadu_pd(x + i), sine));
    }
    if (i < count) {
        // The tail goes through the same vector code, so that a value's sine does not depend
        // on where in a block it falls.
        alignas(16) double lanes[Lanes] = {};
        std::copy(x + i, x + count, lanes);
        const __m128d sine = Sleef_sind2_u10(_mm_load_pd(lanes));
        _mm_store_pd(lanes, Adjusted(_mm_load_pd(lanes), sine));
        std::copy(lanes, lanes + (count - i), y + i);
    }
}

}  // namespace sine_block_detail
