// Built only for x86-64, where every processor has SSE2.
#include "sine_block_detail.h"
#include "sine_kernel.h"

#include <emmintrin.h>

namespace sine_block_detail {

namespace {

struct TSse2Lanes {
    using V = __m128d;
    using M = __m128d;   // all ones where true
    static constexpr int Width = 2;
    static constexpr int AllLanes = 3;

    static V Set(double v) { return _mm_set1_pd(v); }
    static V Load(const double *p) { return _mm_loadu_pd(p); }
    static void Store(double *p, V v) { _mm_storeu_pd(p, v); }
    static V Abs(V v) { return _mm_andnot_pd(_mm_set1_pd(-0.0), v); }
    static V SignBit(V v) { return _mm_and_pd(_mm_set1_pd(-0.0), v); }
    static V Xor(V a, V b) { return _mm_xor_pd(a, b); }
    static V High26(V v) { return _mm_and_pd(v, _mm_castsi128_pd(_mm_set1_epi64x(~0x7ffffffLL))); }
    // ordered: false for NaN
    static M Less(V a, V b) { return _mm_cmplt_pd(a, b); }
    static M GreaterEqual(V a, V b) { return _mm_cmpge_pd(a, b); }
    static M Unordered(V v) { return _mm_cmpunord_pd(v, v); }
    static M MaskAnd(M a, M b) { return _mm_and_pd(a, b); }
    static M MaskOr(M a, M b) { return _mm_or_pd(a, b); }
    static V Select(M m, V a, V b) { return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b)); }
    static V ZeroWhere(M m, V v) { return _mm_andnot_pd(m, v); }
    static int Bits(M m) { return _mm_movemask_pd(m); }
    // the lowest significand bit spread over its lane
    static M OddQuadrant(V q)
    {
        const __m128i low = _mm_slli_epi64(_mm_castpd_si128(q), 63);
        return _mm_castsi128_pd(_mm_shuffle_epi32(_mm_srai_epi32(low, 31), _MM_SHUFFLE(3, 3, 1, 1)));
    }
    // the sign bit where the second lowest significand bit is set
    static V NegativeQuadrant(V q) { return _mm_castsi128_pd(_mm_slli_epi64(_mm_srli_epi64(_mm_castpd_si128(q), 1), 63)); }
};

}  // namespace

void SineBlockSse2(const double *x, double *y, std::size_t count)
{
    SineKernel<TSse2Lanes>(x, y, count);
}

}  // namespace sine_block_detail
