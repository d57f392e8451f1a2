#pragma once

#include <cmath>
#include <type_traits>

#include "plugin/processor/dsp/filters/DesignLanes.h"

namespace quell
{
// |H(j x)|² of H(s) = (b0 s² + b1 s + b2) / (s² + a1 s + a2), the quotient taken by Smith's division: no
// overflow or loss for the large x of a Nyquist frequency far above the corner. On two values at once both of
// its branches are worked out and each lane keeps its own.
template <typename T>
inline T magnitudeSquaredOf (T b0, T b1, T b2, T a1, T a2, T x) noexcept
{
    const T nr = b2 - b0 * x * x, ni = b1 * x;
    const T dr = a2 - x * x, di = a1 * x;
    const auto byReal = [&] (T& re, T& im)
    {
        const T ratio = di / dr;
        const T scale = dr + di * ratio;
        re = (nr + ni * ratio) / scale;
        im = (ni - nr * ratio) / scale;
    };
    const auto byImaginary = [&] (T& re, T& im)
    {
        const T ratio = dr / di;
        const T scale = dr * ratio + di;
        re = (nr * ratio + ni) / scale;
        im = (ni * ratio - nr) / scale;
    };
    T re = 0.0, im = 0.0;
    if constexpr (std::is_same_v<T, double>)
    {
        if (std::abs (dr) >= std::abs (di))
            byReal (re, im);
        else
            byImaginary (re, im);
    }
    else
    {
        T re1 = 0.0, im1 = 0.0, re2 = 0.0, im2 = 0.0;
        byReal (re1, im1);
        byImaginary (re2, im2);
        re = whereNotSmaller (dr, di, re1, re2);
        im = whereNotSmaller (dr, di, im1, im2);
    }
    return re * re + im * im;
}

// A second-order analog transfer function H(s) = (b0 s² + b1 s + b2) / (s² + a1 s + a2), with s normalised so
// that the corner lies at s = j.
struct AnalogPrototype
{
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    // |H(j x)|², x in units of the corner frequency.
    double magnitudeSquared (double x) const noexcept;
};

// Both crossover prototypes are Butterworth. The damping is the eight-decimal constant, not the exact √2, so
// designs stay identical to the ones the presets were voiced with.
inline constexpr AnalogPrototype butterworthHighPass{ 1.0, 0.0, 0.0, 1.41421356, 1.0 };
inline constexpr AnalogPrototype butterworthLowPass{ 0.0, 0.0, 1.0, 1.41421356, 1.0 };
} // namespace quell
