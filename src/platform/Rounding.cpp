#include "platform/Rounding.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KX_ROUNDING_X86 1
#endif

namespace rounding {

namespace detail {

#if defined(KX_ROUNDING_X86) && defined(__SSE2__)

// The steps of roundHalfEvenScaled on two values at once. Whole numbers come
// from adding and taking away 1.5 * 2^52 (exact below 2^51); a pair with a
// value outside that range, or not finite, goes the scalar way.
size_t roundHalfEvenPairs(const double* in, double* out, size_t n, int decimals)
{
    size_t i = 0;
    const __m128d scale = _mm_set1_pd(powerOfTen(decimals));
    const __m128d rounder = _mm_set1_pd(6755399441055744.0);
    const __m128d inRange = _mm_set1_pd(2251799813685248.0); // 2^51
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d minEps = _mm_set1_pd(1e-9);
    const __m128d relEps = _mm_set1_pd(8 * std::numeric_limits<double>::epsilon());
    for (; i + 2 <= n; i += 2) {
        const __m128d v = _mm_loadu_pd(in + i);
        const __m128d s = _mm_mul_pd(v, scale);
        const __m128d absS = _mm_and_pd(s, magnitude);
        if (_mm_movemask_pd(_mm_cmplt_pd(absS, inRange)) != 3) {
            out[i] = roundHalfEven(in[i], decimals);
            out[i + 1] = roundHalfEven(in[i + 1], decimals);
            continue;
        }
        const __m128d nearest = _mm_sub_pd(_mm_add_pd(s, rounder), rounder);
        // floor(s)
        const __m128d fl = _mm_sub_pd(nearest, _mm_and_pd(_mm_cmpgt_pd(nearest, s), one));
        const __m128d diff = _mm_sub_pd(s, fl);
        const __m128d eps = _mm_max_pd(minEps, _mm_mul_pd(relEps, absS));
        const __m128d isHalf = _mm_cmple_pd(_mm_and_pd(_mm_sub_pd(diff, half), magnitude), eps);
        // fl is even when half of it is a whole number.
        const __m128d h = _mm_mul_pd(fl, half);
        const __m128d odd = _mm_cmpneq_pd(_mm_sub_pd(_mm_add_pd(h, rounder), rounder), h);
        const __m128d upPlain = _mm_cmpnlt_pd(diff, half);
        const __m128d up = _mm_or_pd(_mm_and_pd(isHalf, odd), _mm_andnot_pd(isHalf, upPlain));
        const __m128d scaled = _mm_add_pd(fl, _mm_and_pd(up, one));
        _mm_storeu_pd(out + i, _mm_div_pd(scaled, scale));
    }
    return i;
}

// The same steps on four values at once, for processors with AVX2 (the same
// operations, so the same bits).
__attribute__((target("avx2"))) size_t roundHalfEvenQuadsAvx2(const double* in, double* out, size_t n,
                                                               int decimals)
{
    size_t i = 0;
    const __m256d scale = _mm256_set1_pd(powerOfTen(decimals));
    const __m256d rounder = _mm256_set1_pd(6755399441055744.0);
    const __m256d inRange = _mm256_set1_pd(2251799813685248.0); // 2^51
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d minEps = _mm256_set1_pd(1e-9);
    const __m256d relEps = _mm256_set1_pd(8 * std::numeric_limits<double>::epsilon());
    for (; i + 4 <= n; i += 4) {
        const __m256d v = _mm256_loadu_pd(in + i);
        const __m256d s = _mm256_mul_pd(v, scale);
        const __m256d absS = _mm256_and_pd(s, magnitude);
        if (_mm256_movemask_pd(_mm256_cmp_pd(absS, inRange, _CMP_LT_OQ)) != 15) {
            for (size_t j = i; j < i + 4; ++j)
                out[j] = roundHalfEven(in[j], decimals);
            continue;
        }
        const __m256d nearest = _mm256_sub_pd(_mm256_add_pd(s, rounder), rounder);
        const __m256d fl = _mm256_sub_pd(nearest, _mm256_and_pd(_mm256_cmp_pd(nearest, s, _CMP_GT_OQ), one));
        const __m256d diff = _mm256_sub_pd(s, fl);
        const __m256d eps = _mm256_max_pd(minEps, _mm256_mul_pd(relEps, absS));
        const __m256d isHalf =
            _mm256_cmp_pd(_mm256_and_pd(_mm256_sub_pd(diff, half), magnitude), eps, _CMP_LE_OQ);
        const __m256d h = _mm256_mul_pd(fl, half);
        const __m256d odd = _mm256_cmp_pd(_mm256_sub_pd(_mm256_add_pd(h, rounder), rounder), h, _CMP_NEQ_UQ);
        const __m256d upPlain = _mm256_cmp_pd(diff, half, _CMP_NLT_UQ);
        const __m256d up = _mm256_or_pd(_mm256_and_pd(isHalf, odd), _mm256_andnot_pd(isHalf, upPlain));
        const __m256d scaled = _mm256_add_pd(fl, _mm256_and_pd(up, one));
        _mm256_storeu_pd(out + i, _mm256_div_pd(scaled, scale));
    }
    return i;
}

static bool quadsAvailable()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

size_t roundHalfEvenQuads(const double* in, double* out, size_t n, int decimals)
{
    return quadsAvailable() ? roundHalfEvenQuadsAvx2(in, out, n, decimals) : 0;
}

#else

size_t roundHalfEvenPairs(const double*, double*, size_t, int) { return 0; }
size_t roundHalfEvenQuads(const double*, double*, size_t, int) { return 0; }
static bool quadsAvailable() { return false; }

#endif

} // namespace detail

void roundHalfEvenMany(const double* in, double* out, size_t n, int decimals)
{
    size_t i = detail::roundHalfEvenQuads(in, out, n, decimals);
    if (i == 0)
        i = detail::roundHalfEvenPairs(in, out, n, decimals);
    for (; i < n; ++i)
        out[i] = roundHalfEven(in[i], decimals);
}

} // namespace rounding
