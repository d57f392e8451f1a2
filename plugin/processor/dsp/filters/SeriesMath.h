#pragma once

#include <cmath>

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
inline double estrin16 (const double (&c)[16], double u) noexcept
{
    const double u2 = u * u, u4 = u2 * u2, u8 = u4 * u4;
    double level1[8];
    for (int i = 0; i < 8; ++i)
        level1[i] = c[2 * i] + c[2 * i + 1] * u;
    double level2[4];
    for (int i = 0; i < 4; ++i)
        level2[i] = level1[2 * i] + level1[2 * i + 1] * u2;
    const double low = level2[0] + level2[1] * u4, high = level2[2] + level2[3] * u4;
    return low + high * u8;
}

inline constexpr Alternating<16> cosine{ 0 }; // 1 - x²/2! + ... through x^30
inline constexpr Alternating<16> sine{ 1 };   // x (1 - x²/3! + ...) through x^31
} // namespace series

inline double seriesSin (double x) noexcept
{
    if (!(std::abs (x) <= series::largestAngle))
        return std::sin (x);
    return x * series::estrin16 (series::sine.c, x * x);
}

inline double seriesCos (double x) noexcept
{
    if (!(std::abs (x) <= series::largestAngle))
        return std::cos (x);
    return series::estrin16 (series::cosine.c, x * x);
}

// e^x for x from -3.2 to 0, as (e^(x/8))^8, the eighth through the 15th power of x/8 (the first term left out
// is below 1e-19).
inline double seriesExp (double x) noexcept
{
    if (!(x <= 0.0 && x >= -series::largestAngle))
        return std::exp (x);
    const double h = 0.125 * x, h2 = h * h, h4 = h2 * h2, h8 = h4 * h4;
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
    double level1[8];
    for (int i = 0; i < 8; ++i)
        level1[i] = f[2 * i] + f[2 * i + 1] * h;
    double level2[4];
    for (int i = 0; i < 4; ++i)
        level2[i] = level1[2 * i] + level1[2 * i + 1] * h2;
    const double eighth = (level2[0] + level2[1] * h4) + (level2[2] + level2[3] * h4) * h8;
    const double quarter = eighth * eighth, half = quarter * quarter;
    return half * half;
}
} // namespace quell
