#pragma once

#include <emmintrin.h>

#include "plugin/processor/Biquad.h"
#include "plugin/processor/DynamicFilter.h"
#include "plugin/processor/DynamicFilterSections.h"

// The filters of both channels at once, one channel in each half of an SSE2 register (part of every
// x86-64 processor). Each lane does exactly the scalar sections' arithmetic, in the same order, so the
// results are the same bit for bit; only the instruction count halves.
namespace quell::stereo
{
// Biquad::flushTiny on both lanes: magnitudes below 1e-25 become +0.
inline __m128d flushTiny (__m128d v) noexcept
{
    const __m128d magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), v);
    return _mm_andnot_pd (_mm_cmplt_pd (magnitude, _mm_set1_pd (1.0e-25)), v);
}

// One transposed direct form II step on the state pair (z1[0], z1[1]) and (z2[0], z2[1]).
inline __m128d runSection (__m128d b0, __m128d b1, __m128d b2, __m128d a1, __m128d a2, double* z1, double* z2,
                           __m128d x) noexcept
{
    const __m128d s1 = _mm_loadu_pd (z1), s2 = _mm_loadu_pd (z2);
    const __m128d y = _mm_add_pd (_mm_mul_pd (b0, x), s1);
    _mm_storeu_pd (z1, flushTiny (_mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1, x), _mm_mul_pd (a1, y)), s2)));
    _mm_storeu_pd (z2, flushTiny (_mm_sub_pd (_mm_mul_pd (b2, x), _mm_mul_pd (a2, y))));
    return y;
}

// Biquad::process for channels 0 and 1.
inline __m128d process (Biquad& section, __m128d x) noexcept
{
    return runSection (_mm_set1_pd (section.b0), _mm_set1_pd (section.b1), _mm_set1_pd (section.b2),
                       _mm_set1_pd (section.a1), _mm_set1_pd (section.a2), section.s1, section.s2, x);
}

// bandSample for channels 0 and 1, with the same single-precision signal between the sections.
inline void bandSamples (Biquad& highPass, Biquad& lowPass, const float (&x)[2], bool bandOn, float (&band)[2]) noexcept
{
    const __m128 hp = _mm_cvtpd_ps (process (highPass, _mm_set_pd ((double) x[1], (double) x[0])));
    const __m128 lp = _mm_cvtpd_ps (process (lowPass, _mm_cvtps_pd (hp)));
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, bandOn ? lp : hp);
    band[0] = lanes[0];
    band[1] = lanes[1];
}

// DynamicFilterSections::process for channels 0 and 1, each with its own coefficients (of one filter, so
// both have the same number of sections); the results as the caller's float samples.
inline void process (DynamicFilter& filter, const DynamicFilterSections& left, const DynamicFilterSections& right,
                     const float (&x)[2], float (&y)[2]) noexcept
{
    const __m128d b0 = _mm_set_pd (right.b0, left.b0), b1 = _mm_set_pd (right.b1, left.b1),
                  b2 = _mm_set_pd (right.b2, left.b2), a1 = _mm_set_pd (right.a1, left.a1),
                  a2 = _mm_set_pd (right.a2, left.a2);
    __m128d out =
        runSection (b0, b1, b2, a1, a2, filter.s1[0], filter.s2[0], _mm_set_pd ((double) x[1], (double) x[0]));
    if (left.twoSections)
        out = runSection (b0, b1, b2, a1, a2, filter.s1[1], filter.s2[1], out);
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, _mm_cvtpd_ps (out));
    y[0] = lanes[0];
    y[1] = lanes[1];
}
} // namespace quell::stereo
