// Built with -mavx. Nothing here may be an inline function that other files also use: the
// linker could keep this file's AVX copy of it for callers on processors without AVX.
#include "sine_block_detail.h"

#include <sleef.h>

#include <immintrin.h>

#include <cstddef>

namespace sine_block_detail {

namespace {

__m256d SineOf(__m256d x)
{
    const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), x);
    // An ordered compare, so that NaN is not taken for a far argument.
    const __m256d far = _mm256_cmp_pd(magnitude, _mm256_set1_pd(0x1p63), _CMP_GE_OQ);
    const __m256d nan = _mm256_cmp_pd(x, x, _CMP_UNORD_Q);
    // SLEEF's entry point picks its AVX2, FMA4 or plain AVX code for this processor.
    __m256d y = Sleef_sind4_u10(x);
    const __m256d near = _mm256_andnot_pd(
        far, _mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), y),
                           _mm256_mul_pd(magnitude, _mm256_set1_pd(NearMultipleOfPiRatio)), _CMP_LT_OQ));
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
    return _mm256_blendv_pd(y, x, nan);
}

}  // namespace

void SineBlockAvx(const double *x, double *y, std::size_t count)
{
    constexpr std::size_t Lanes = 4;
    std::size_t i = 0;
    for (; i + Lanes <= count; i += Lanes)
        _mm256_storeu_pd(y + i, SineOf(_mm256_loadu_pd(x + i)));
    if (i < count) {
        // The tail goes through the same vector code, so that a value's sine does not depend
        // on where in a block it falls. A plain loop, as std::copy would be an inline
        // function compiled for AVX.
        double lanes[Lanes] = {};
        for (std::size_t j = 0; i + j < count; ++j)
            lanes[j] = x[i + j];
        _mm256_storeu_pd(lanes, SineOf(_mm256_loadu_pd(lanes)));
        for (std::size_t j = 0; i + j < count; ++j)
            y[i + j] = lanes[j];
    }
}

}  // namespace sine_block_detail
