/*
 * Builds the per-block one-pole coefficients from the sample rate: fixed time constants for the
 * attack, the envelopes, the mean squares and the hold, and the Release parameter for the release.
 */
#include "plugin/processor/dsp/detector/DetectorCoefficients.h"

#include <cmath>

namespace quell
{
float onePoleCoefficient (float seconds, double sampleRate) noexcept
{
    // For example, 0.5 ms at 48 kHz is 24 samples, which gives exp (-1 / 24) ≈ 0.959.
    const float samples = seconds * (float) sampleRate;
    // Written so that NaN lands on 0 too: a coefficient of 1 or more would never let go.
    return samples > 0.0f ? std::exp (-1.0f / samples) : 0.0f;
}

DetectorCoefficients DetectorCoefficients::make (double sampleRate, float releaseMs) noexcept
{
    constexpr float attackSeconds = 0.0005f;
    constexpr float bandReleaseSeconds = 0.0015f;
    constexpr float meanSquareSeconds = 0.015f;
    constexpr float wideReleaseSeconds = 0.2f;
    constexpr float holdSeconds = 0.02f;

    DetectorCoefficients c;
    c.attack = onePoleCoefficient (attackSeconds, sampleRate);
    c.bandRelease = onePoleCoefficient (bandReleaseSeconds, sampleRate);
    c.meanSquare = onePoleCoefficient (meanSquareSeconds, sampleRate);
    c.wideRelease = onePoleCoefficient (wideReleaseSeconds, sampleRate);
    // Release arrives in milliseconds, so it is converted to seconds; a Release of 0 or less gives
    // 0, an instant release.
    c.release = onePoleCoefficient (releaseMs * 0.001f, sampleRate);
    c.hold = onePoleCoefficient (holdSeconds, sampleRate);
    return c;
}
} // namespace quell
