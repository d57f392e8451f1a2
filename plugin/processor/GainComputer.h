#pragma once

#include <algorithm>
#include <cmath>

// The detector's and the gain computer's arithmetic: free functions of their inputs, so the
// processor's per-sample loop reads as the order of the signal path.
namespace quell
{
// Levels of zero or less, and anything below it, read as this.
inline constexpr float floorDb = -120.0f;
// After an "External Sidechain" switch the reduction settles no faster than the hold time constant.
inline constexpr double switchHoldSeconds = 0.1;

// One-pole coefficients exp(-1 / (tau × fs)), worked out once per block in single precision.
struct DetectorCoefficients
{
    float attack = 0.0f, bandRelease = 0.0f, meanSquare = 0.0f, wideRelease = 0.0f, release = 0.0f, hold = 0.0f;

    static DetectorCoefficients make (float sampleRate, float releaseMs) noexcept
    {
        const auto onePole = [sampleRate] (float seconds) { return std::exp (-1.0f / (seconds * sampleRate)); };
        DetectorCoefficients c;
        c.attack = onePole (0.0005f);
        c.bandRelease = onePole (0.0015f);
        c.meanSquare = onePole (0.015f);
        c.wideRelease = onePole (0.2f);
        c.release = releaseMs > 0.0f ? onePole (releaseMs * 0.001f) : 0.0f;
        c.hold = onePole (0.02f);
        return c;
    }
};

// Peak follower with an instant attack. The candidate is the larger of the newest sample and the
// four-point estimate of the signal halfway between the two newest ones, so a peak that falls
// between samples still counts; the result is one sample late. history holds the last three
// samples, newest first, and takes the new one.
inline float followPeak (float (&history)[3], float sample, float envelope, float releaseCoefficient) noexcept
{
    const float midpoint
        = std::abs ((9.0f * history[0] + 9.0f * history[1] - sample - history[2]) * 0.0625f);
    const float candidate = std::max (midpoint, std::abs (history[0]));
    history[2] = history[1];
    history[1] = history[0];
    history[0] = sample;
    return candidate > envelope ? candidate : candidate + (envelope - candidate) * releaseCoefficient;
}

inline float levelDb (float amplitude) noexcept
{
    return amplitude > 0.0f ? std::max (20.0f * std::log10 (amplitude), floorDb) : floorDb;
}

// The band's level relative to the largest of 0.9 × RMS, 0.3 × the wide peak and the band peak
// itself, so it is never above 0 dB. Below a -60 dB reference nothing is detected.
inline float relativeLevelDb (float bandPeak, float widePeak, float rms) noexcept
{
    const float reference = std::max ({ 0.9f * rms, 0.3f * widePeak, bandPeak });
    if (reference > 0.0f)
    {
        const float referenceDb = levelDb (reference);
        if (referenceDb > -60.0f)
            return levelDb (bandPeak) - referenceDb;
    }
    return floorDb;
}

// Soft knee 6 dB wide with slope 0.8 (5 : 1): the gain change in dB (0 or negative) for a level
// `overDb` above the threshold.
inline float softKneeGainDb (float overDb) noexcept
{
    constexpr float slope = 0.8f, halfKnee = 3.0f;
    if (overDb > halfKnee)
        return -slope * overDb;
    if (overDb < -halfKnee)
        return 0.0f;
    const float t = overDb + halfKnee;
    return -slope * t * t / 12.0f;
}
} // namespace quell
