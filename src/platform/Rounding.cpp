#include "platform/Rounding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rounding {

void roundHalfEvenMany(const double* in, double* out, size_t n, int decimals)
{
    size_t i = 0;
#if defined(__SSE2__)
    // The steps of roundHalfEvenScaled on two values at once. Whole numbers
    // come from adding and taking away 1.5 * 2^52 (exact below 2^51); a pair
    // with a value outside that range, or not finite, goes the scalar way.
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
#endif
    for (; i < n; ++i)
        out[i] = roundHalfEven(in[i], decimals);
}

} // namespace rounding
