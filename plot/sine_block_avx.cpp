// Built with -mavx. Nothing here may be an inline function that other files also use: the
// linker could keep this file's AVX copy of it for callers on processors without AVX (the
// kernel's are all of internal linkage).
#include "sine_block_detail.h"
#include "sine_kernel.h"

#include <immintrin.h>

namespace sine_block_detail {

namespace {

struct TAvxLanes {
    using V = __m256d;
    using M = __m256d;   // all ones where true
    static constexpr int Width = 4;
    static constexpr int AllLanes = 15;

    static V Set(double v) { return _mm256_set1_pd(v); }
    static V Load(const double *p) { return _mm256_loadu_pd(p); }
    static void Store(double *p, V v) { _mm256_storeu_pd(p, v); }
    static V Abs(V v) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v); }
    static V SignBit(V v) { return _mm256_and_pd(_mm256_set1_pd(-0.0), v); }
    static V Xor(V a, V b) { return _mm256_xor_pd(a, b); }
    static V High26(V v) { return _mm256_and_pd(v, _mm256_castsi256_pd(_mm256_set1_epi64x(~0x7ffffffLL))); }
    // ordered and quiet: false for NaN
    static M Less(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
    static M GreaterEqual(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
    static M Unordered(V v) { return _mm256_cmp_pd(v, v, _CMP_UNORD_Q); }
    static M MaskAnd(M a, M b) { return _mm256_and_pd(a, b); }
    static M MaskOr(M a, M b) { return _mm256_or_pd(a, b); }
    static V Select(M m, V a, V b) { return _mm256_blendv_pd(b, a, m); }
    static V ZeroWhere(M m, V v) { return _mm256_andnot_pd(m, v); }
    static int Bits(M m) { return _mm256_movemask_pd(m); }
    // AVX has no 256-bit whole-number shifts: a significand bit is tested by setting it in 1.0
    static M SignificandBit(V q, long long bit)
    {
        const V one = _mm256_set1_pd(1.0);
        const V set = _mm256_or_pd(_mm256_and_pd(q, _mm256_castsi256_pd(_mm256_set1_epi64x(bit))), one);
        return _mm256_cmp_pd(set, one, _CMP_NEQ_OQ);
    }
    static M OddQuadrant(V q) { return SignificandBit(q, 1); }
    static V NegativeQuadrant(V q) { return _mm256_and_pd(SignificandBit(q, 2), _mm256_set1_pd(-0.0)); }
};

}  // namespace

void SineBlockAvx(const double *x, double *y, std::size_t count)
{
    SineKernel<TAvxLanes>(x, y, count);
}

}  // namespace sine_block_detail
