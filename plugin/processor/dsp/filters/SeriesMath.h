#pragma once

#include <cmath>
#include <utility>

#include "framework/processor/dsp/Lanes.h"

// Sine, cosine and exponential for the filter designs, whose angles stay within a few radians (band edges stay
// below 0.45 of the sample rate): their Taylor series, summed in Estrin's form so that the chain of operations
// stays short, on a double or on both lanes of DoubleLanes at once. Within that range they agree with the maths
// library to about 1e-15, far below anything a coefficient can show; outside it they hand over to the library.
// They buy about a third of a band-edge ramp's redesign (every 8th sample while the edges move), some 7 % of
// the worst case's whole processBlock.
namespace quell
{
using zell::dsp::DoubleLanes;

namespace series
{
inline constexpr double largestAngle = 3.2;

// The Taylor coefficients 1 / n! with alternating signs, for n = first, first + 2, ..., as a polynomial in x².
template <int Count>
struct Alternating
{
    constexpr explicit Alternating (int first)
        : c()
    {
        double factorial = 1.0;
        for (int n = 2; n <= first; ++n)
            factorial *= n;
        for (int k = 0; k < Count; ++k)
        {
            c[k] = (k % 2 == 0 ? 1.0 : -1.0) / factorial;
            const int n = first + 2 * k;
            factorial *= (double) (n + 1) * (double) (n + 2);
        }
    }
    double c[Count];
};

// c[0] + c[1] u + ... + c[15] u^15 by pairs, then pairs of pairs: four levels deep instead of fifteen.
template <typename T, typename C>
inline T estrin16 (const C (&c)[16], T u) noexcept
{
    const T u2 = u * u, u4 = u2 * u2, u8 = u4 * u4;
    T level1[8] = { c[0] + c[1] * u, c[2] + c[3] * u,   c[4] + c[5] * u,   c[6] + c[7] * u,
                    c[8] + c[9] * u, c[10] + c[11] * u, c[12] + c[13] * u, c[14] + c[15] * u };
    T level2[4] = { level1[0] + level1[1] * u2, level1[2] + level1[3] * u2, level1[4] + level1[5] * u2,
                    level1[6] + level1[7] * u2 };
    const T low = level2[0] + level2[1] * u4, high = level2[2] + level2[3] * u4;
    return low + high * u8;
}

inline constexpr Alternating<16> cosine{ 0 }; // 1 - x²/2! + ... through x^30
inline constexpr Alternating<16> sine{ 1 };   // x (1 - x²/3! + ...) through x^31

template <typename T>
inline T sineSeries (T x) noexcept
{
    return x * estrin16 (sine.c, x * x);
}

template <typename T>
inline T cosineSeries (T x) noexcept
{
    return estrin16 (cosine.c, x * x);
}

// e^x as (e^(x/8))^8, the eighth through the 15th power of x/8 (the first term left out is below 1e-19 for
// x down to -3.2).
template <typename T>
inline T exponentialSeries (T x) noexcept
{
    constexpr double f[16] = { 1.0,
                               1.0,
                               1.0 / 2,
                               1.0 / 6,
                               1.0 / 24,
                               1.0 / 120,
                               1.0 / 720,
                               1.0 / 5040,
                               1.0 / 40320,
                               1.0 / 362880,
                               1.0 / 3628800,
                               1.0 / 39916800,
                               1.0 / 479001600,
                               1.0 / 6227020800.0,
                               1.0 / 87178291200.0,
                               1.0 / 1307674368000.0 };
    const T eighth = estrin16 (f, 0.125 * x);
    const T quarter = eighth * eighth, half = quarter * quarter;
    return half * half;
}

// The cosine's and the sine's coefficients side by side, lane 0 and lane 1.
struct CosineAndSine
{
    DoubleLanes c[16];
};

template <std::size_t... k>
inline CosineAndSine cosineAndSine (std::index_sequence<k...>) noexcept
{
    return { { DoubleLanes::of (cosine.c[k], sine.c[k])... } };
}

inline bool angleInRange (double x) noexcept
{
    return std::abs (x) <= largestAngle;
}

inline bool exponentInRange (double x) noexcept
{
    return x <= 0.0 && x >= -largestAngle;
}

inline bool anglesInRange (DoubleLanes x) noexcept
{
    const __m128d magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), x.v);
    return _mm_movemask_pd (_mm_cmple_pd (magnitude, _mm_set1_pd (largestAngle))) == 3;
}

inline bool exponentsInRange (DoubleLanes x) noexcept
{
    const __m128d inside =
        _mm_and_pd (_mm_cmple_pd (x.v, _mm_setzero_pd()), _mm_cmpge_pd (x.v, _mm_set1_pd (-largestAngle)));
    return _mm_movemask_pd (inside) == 3;
}
} // namespace series

inline double seriesSin (double x) noexcept
{
    return series::angleInRange (x) ? series::sineSeries (x) : std::sin (x);
}

inline double seriesCos (double x) noexcept
{
    return series::angleInRange (x) ? series::cosineSeries (x) : std::cos (x);
}

inline double seriesExp (double x) noexcept
{
    return series::exponentInRange (x) ? series::exponentialSeries (x) : std::exp (x);
}

// The same on two values at once: each lane exactly as the scalar form.
inline DoubleLanes seriesSin (DoubleLanes x) noexcept
{
    if (series::anglesInRange (x))
        return series::sineSeries (x);
    return DoubleLanes::of (seriesSin (x.lane (0)), seriesSin (x.lane (1)));
}

inline DoubleLanes seriesCos (DoubleLanes x) noexcept
{
    if (series::anglesInRange (x))
        return series::cosineSeries (x);
    return DoubleLanes::of (seriesCos (x.lane (0)), seriesCos (x.lane (1)));
}

inline DoubleLanes seriesExp (DoubleLanes x) noexcept
{
    if (series::exponentsInRange (x))
        return series::exponentialSeries (x);
    return DoubleLanes::of (seriesExp (x.lane (0)), seriesExp (x.lane (1)));
}

// The cosine and the sine of one angle at once, in lanes 0 and 1: each exactly the scalar form, for half the
// operations of the two.
inline DoubleLanes seriesCosSin (double x) noexcept
{
    if (!series::angleInRange (x))
        return DoubleLanes::of (seriesCos (x), seriesSin (x));
    const auto both = series::cosineAndSine (std::make_index_sequence<16>());
    return series::estrin16 (both.c, DoubleLanes (x * x)) * DoubleLanes::of (1.0, x);
}
} // namespace quell
