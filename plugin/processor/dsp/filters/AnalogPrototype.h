#pragma once

#include "framework/processor/dsp/Lanes.h"

namespace quell
{
using zell::dsp::magnitude;
using zell::dsp::select;

// |H(j x)|² of H(s) = (b0 s² + b1 s + b2) / (s² + a1 s + a2), the quotient taken by Smith's division: no
// overflow or loss for the large x of a Nyquist frequency far above the corner. Over the lane type (double, or
// DoubleLanes for two designs at once): both of its branches are worked out and each lane keeps its own.
template <typename T>
inline T magnitudeSquaredOf (T b0, T b1, T b2, T a1, T a2, T x) noexcept
{
    const T nr = b2 - b0 * x * x, ni = b1 * x;
    const T dr = a2 - x * x, di = a1 * x;
    const T byReal = di / dr, realScale = dr + di * byReal;
    const T byImaginary = dr / di, imaginaryScale = dr * byImaginary + di;
    const auto realLarger = magnitude (dr) >= magnitude (di);
    const T re = select (realLarger, (nr + ni * byReal) / realScale, (nr * byImaginary + ni) / imaginaryScale);
    const T im = select (realLarger, (ni - nr * byReal) / realScale, (ni * byImaginary - nr) / imaginaryScale);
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
