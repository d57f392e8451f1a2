#pragma once

#include <cmath>

#include "plugin/processor/dsp/filters/DesignLanes.h"

// Sine, cosine and exponential for the filter designs, whose angles stay within a few radians (band edges stay
// below 0.45 of the sample rate): their Taylor series, summed in Estrin's form so that the chain of operations
// stays short. Within that range they agree with the maths library to about 1e-15, far below anything a
// coefficient can show, at a fraction of the library's cost, which matters while band-edge ramps redesign
// every 8th sample. Outside it they hand over to the library.
namespace quell
{
namespace series
{
inline constexpr double largestAngle = 3.2;

// The Taylor coefficients 1 / n! with alternating signs, for n = first, first + 2, ..., as a polynomial in x².
template <int Count>
struct Alternating
{
    constexpr explicit Alternating (int first) : c()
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
    T level1[8] = { c[0] + c[1] * u,   c[2] + c[3] * u,   c[4] + c[5] * u,   c[6] + c[7] * u,
                    c[8] + c[9] * u,   c[10] + c[11] * u, c[12] + c[13] * u, c[14] + c[15] * u };
    T level2[4] = { level1[0] + level1[1] * u2, level1[2] + level1[3] * u2, level1[4] + level1[5] * u2,
                    level1[6] + level1[7] * u2 };
    const T low = level2[0] + level2[1] * u4, high = level2[2] + level2[3] * u4;
    return low + high * u8;
}

inline constexpr Alternating<16> cosine{ 0 }; // 1 - x²/2! + ... through x^30
inline constexpr Alternating<16> sine{ 1 };   // x (1 - x²/3! + ...) through x^31

// The sine's coefficients beside the cosine's, to run both series in one pair of lanes.
struct SineAndCosine
{
    constexpr SineAndCosine() : c()
    {
        for (int k = 0; k < 16; ++k)
        {
            c[k][0] = sine.c[k];
            c[k][1] = cosine.c[k];
        }
    }
    alignas (16) double c[16][2];
};
inline constexpr SineAndCosine sineAndCosine{};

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

inline bool angleInRange (double x) noexcept
{
    return std::abs (x) <= largestAngle;
}

inline bool exponentInRange (double x) noexcept
{
    return x <= 0.0 && x >= -largestAngle;
}

inline bool anglesInRange (DesignLanes x) noexcept
{
    const __m128d magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), x.v);
    return _mm_movemask_pd (_mm_cmple_pd (magnitude, _mm_set1_pd (largestAngle))) == 3;
}

inline bool exponentsInRange (DesignLanes x) noexcept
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

// seriesSin (x), with seriesCos (x) into cosine, both worked out in one pair of lanes.
inline double seriesSinCos (double x, double& cosine) noexcept
{
    if (!series::angleInRange (x))
    {
        cosine = std::cos (x);
        return std::sin (x);
    }
    // The sine's series over x² in lane 0, the cosine's in lane 1; then x × the first.
    const DesignLanes c[16] = { _mm_load_pd (series::sineAndCosine.c[0]),  _mm_load_pd (series::sineAndCosine.c[1]),
                                _mm_load_pd (series::sineAndCosine.c[2]),  _mm_load_pd (series::sineAndCosine.c[3]),
                                _mm_load_pd (series::sineAndCosine.c[4]),  _mm_load_pd (series::sineAndCosine.c[5]),
                                _mm_load_pd (series::sineAndCosine.c[6]),  _mm_load_pd (series::sineAndCosine.c[7]),
                                _mm_load_pd (series::sineAndCosine.c[8]),  _mm_load_pd (series::sineAndCosine.c[9]),
                                _mm_load_pd (series::sineAndCosine.c[10]), _mm_load_pd (series::sineAndCosine.c[11]),
                                _mm_load_pd (series::sineAndCosine.c[12]), _mm_load_pd (series::sineAndCosine.c[13]),
                                _mm_load_pd (series::sineAndCosine.c[14]), _mm_load_pd (series::sineAndCosine.c[15]) };
    const DesignLanes both = series::estrin16 (c, DesignLanes (x * x));
    cosine = both.lane (1);
    return x * both.lane (0);
}

// The same on two values at once: each lane exactly as the scalar form.
inline DesignLanes seriesSin (DesignLanes x) noexcept
{
    if (series::anglesInRange (x))
        return series::sineSeries (x);
    return DesignLanes::of (seriesSin (x.lane (0)), seriesSin (x.lane (1)));
}

inline DesignLanes seriesCos (DesignLanes x) noexcept
{
    if (series::anglesInRange (x))
        return series::cosineSeries (x);
    return DesignLanes::of (seriesCos (x.lane (0)), seriesCos (x.lane (1)));
}

inline DesignLanes seriesExp (DesignLanes x) noexcept
{
    if (series::exponentsInRange (x))
        return series::exponentialSeries (x);
    return DesignLanes::of (seriesExp (x.lane (0)), seriesExp (x.lane (1)));
}
} // namespace quell
