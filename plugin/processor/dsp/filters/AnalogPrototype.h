#pragma once

namespace quell
{
// |H(j x)|² of H(s) = (b0 s² + b1 s + b2) / (s² + a1 s + a2), as |N|² / |D|²: sums of squares, so nothing
// cancels, and no overflow for any x a design reaches (a Nyquist frequency a few thousand times the corner at
// most). Over the lane type: double, or DoubleLanes for two designs at once.
template <typename T>
inline T magnitudeSquaredOf (T b0, T b1, T b2, T a1, T a2, T x) noexcept
{
    const T nr = b2 - b0 * x * x, ni = b1 * x;
    const T dr = a2 - x * x, di = a1 * x;
    return (nr * nr + ni * ni) / (dr * dr + di * di);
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
