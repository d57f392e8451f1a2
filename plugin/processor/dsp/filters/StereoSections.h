#pragma once

#include <emmintrin.h>

#include "framework/processor/dsp/SectionKernel.h"
#include "plugin/processor/dsp/filters/Biquad.h"
#include "plugin/processor/dsp/filters/DynamicFilter.h"
#include "plugin/processor/dsp/filters/DynamicFilterSections.h"

// The filters of both channels at once, one channel in each half of an SSE2 register (part of every
// x86-64 processor). Each lane does exactly the scalar sections' arithmetic, in the same order, so the
// results are the same bit for bit; only the instruction count halves.
namespace quell::stereo
{
// Biquad::process for channels 0 and 1.
inline __m128d process (Biquad& section, __m128d x) noexcept
{
    return zell::dsp::sectionStep (_mm_set1_pd (section.b0), _mm_set1_pd (section.b1), _mm_set1_pd (section.b2),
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
    __m128d out = zell::dsp::sectionStep (b0, b1, b2, a1, a2, filter.s1[0], filter.s2[0],
                                          _mm_set_pd ((double) x[1], (double) x[0]));
    if (left.twoSections)
        out = zell::dsp::sectionStep (b0, b1, b2, a1, a2, filter.s1[1], filter.s2[1], out);
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, _mm_cvtpd_ps (out));
    y[0] = lanes[0];
    y[1] = lanes[1];
}
} // namespace quell::stereo
