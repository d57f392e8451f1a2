#pragma once

#include <cmath>
#include <emmintrin.h>

// The one step of a second-order section in transposed direct form II, a0 normalised to 1, with the
// state (z1, z2) it carries from sample to sample: y = b0 x + z1, z1 = b1 x - a1 y + z2, z2 = b2 x - a2 y.
// The scalar form and the SSE2 form (two channels, one in each half of a register, part of every x86-64
// processor) do the same arithmetic in the same order, so each lane's result is the scalar one bit for bit.
namespace zell::dsp
{
// A decaying state would otherwise sink into subnormals after the input stops, which costs a lot of CPU
// on x86 when the host leaves flush-to-zero off. 1e-25 is some 500 dB below full scale.
inline constexpr double tinySectionState = 1.0e-25;

inline double flushTinyState (double v) noexcept
{
    return std::abs (v) < tinySectionState ? 0.0 : v;
}

inline __m128d flushTinyState (__m128d v) noexcept
{
    const __m128d magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), v);
    return _mm_andnot_pd (_mm_cmplt_pd (magnitude, _mm_set1_pd (tinySectionState)), v);
}

// FlushTiny off leaves the state exactly as the arithmetic makes it, for a filter that only ever runs
// with denormals off (the block path's own measurements).
template <bool FlushTiny = true>
inline double sectionStep (double b0, double b1, double b2, double a1, double a2, double& z1, double& z2,
                           double x) noexcept
{
    const double y = b0 * x + z1;
    const double next1 = b1 * x - a1 * y + z2;
    const double next2 = b2 * x - a2 * y;
    if constexpr (FlushTiny)
    {
        z1 = flushTinyState (next1);
        z2 = flushTinyState (next2);
    }
    else
    {
        z1 = next1;
        z2 = next2;
    }
    return y;
}

// sectionStep on two channels at once: lane c of every register and z1[c], z2[c] belong to channel c.
inline __m128d sectionStep (__m128d b0, __m128d b1, __m128d b2, __m128d a1, __m128d a2, double* z1, double* z2,
                            __m128d x) noexcept
{
    const __m128d s1 = _mm_loadu_pd (z1), s2 = _mm_loadu_pd (z2);
    const __m128d y = _mm_add_pd (_mm_mul_pd (b0, x), s1);
    _mm_storeu_pd (z1, flushTinyState (_mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1, x), _mm_mul_pd (a1, y)), s2)));
    _mm_storeu_pd (z2, flushTinyState (_mm_sub_pd (_mm_mul_pd (b2, x), _mm_mul_pd (a2, y))));
    return y;
}
} // namespace zell::dsp
