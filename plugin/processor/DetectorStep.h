#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "plugin/processor/Detector.h"
#include "plugin/processor/FastMath.h"

namespace quell
{
// Detector's four-point peak estimate, inline for the per-sample loop.
inline float peakEstimate (float (&history)[3], float x) noexcept
{
    const float h0 = history[0], h1 = history[1], h2 = history[2];
    const float midpoint = std::abs ((9.0f * h0 + 9.0f * h1 - x - h2) * 0.0625f);
    history[2] = h1;
    history[1] = h0;
    history[0] = x;
    return std::max (midpoint, std::abs (h0));
}

// detectorInput for a main or sidechain channel already picked, inline: tiny values, NaN and infinity as 0,
// magnitudes clamped to 1e6.
inline float cleanDetectorSample (float x) noexcept
{
    const float magnitude = std::abs (x);
    if (!(magnitude >= 1.0e-15f && magnitude <= std::numeric_limits<float>::max()))
        return 0.0f;
    return std::clamp (x, -1.0e6f, 1.0e6f);
}

// Detector::process's envelope updates, inline: the band and wide peaks and both mean-square stages.
inline void followEnvelopes (Detector& d, int c, float x, float band, const DetectorCoefficients& coefficients) noexcept
{
    constexpr float tiny = 1.0e-15f; // as the detector's own flush
    const auto flush = [] (float v) { return std::abs (v) < tiny ? 0.0f : v; };
    const auto follow = [&flush] (float& envelope, float candidate, float release)
    { envelope = candidate > envelope ? candidate : flush (candidate + (envelope - candidate) * release); };

    follow (d.bandPeak[c], peakEstimate (d.bandHistory[c], band), coefficients.bandRelease);
    follow (d.widePeak[c], peakEstimate (d.inputHistory[c], x), coefficients.wideRelease);
    const float xSquared = x * x;
    d.meanSquare1[c] = flush (xSquared + (d.meanSquare1[c] - xSquared) * coefficients.meanSquare);
    d.meanSquare2[c] = flush (d.meanSquare1[c] + (d.meanSquare2[c] - d.meanSquare1[c]) * coefficients.meanSquare);
}

// The squared reference of Relative detection: the largest of (0.9 RMS)², (0.3 widePeak)² and bandPeak².
inline float referenceSquared (const Detector& d, int c) noexcept
{
    const float wide = 0.3f * d.widePeak[c];
    const float peak = d.bandPeak[c];
    return std::max ({ 0.81f * d.meanSquare2[c], wide * wide, peak * peak });
}

// Whether channel c's level is below the level whose square, as a power ratio (Relative) or a power
// (Absolute), is cutoffSquared; compared without a logarithm. Gated and floored levels count as below
// for any cutoff above -60 dB.
inline bool levelBelow (const Detector& d, int c, bool relative, float cutoffSquared) noexcept
{
    const float peakSquared = d.bandPeak[c] * d.bandPeak[c];
    return relative ? peakSquared < cutoffSquared * referenceSquared (d, c) : peakSquared < cutoffSquared;
}

// Detector::process's level from the three envelopes it depends on, as followEnvelopes left them, with the relative
// level taken from squares, so without the square root, and with fast base-2 logarithms: 20 log10 (peak / reference) =
// 10 log10 (2) × log2 (peak² / reference²). It agrees with Detector::process to well within 0.001 dB; the floors and
// the -60 dB gate are the same.
inline float levelFromValues (float peak, float widePeak, float meanSquare2, bool relative) noexcept
{
    constexpr float floorDb = -120.0f;
    constexpr float tenLog10Of2 = 3.01029995663981f;
    if (!relative)
        return peak > 0.0f ? std::max (2.0f * tenLog10Of2 * fastLog2 (peak), floorDb) : floorDb;

    constexpr float gateSquared = 1.0e-6f;    // (-60 dB)²
    constexpr float floorAmplitude = 1.0e-6f; // -120 dB
    const float wide = 0.3f * widePeak;
    const float reference = std::max ({ 0.81f * meanSquare2, wide * wide, peak * peak });
    if (!(reference > gateSquared))
        return floorDb;
    if (peak < floorAmplitude)
        return floorDb - tenLog10Of2 * fastLog2 (reference);
    // The peak is one of the reference's terms, so the ratio is at most 1 and never overflows.
    return tenLog10Of2 * fastLog2 ((peak * peak) / reference);
}

// levelFromValues for channel c.
inline float levelFromEnvelopes (const Detector& d, int c, bool relative) noexcept
{
    return levelFromValues (d.bandPeak[c], d.widePeak[c], d.meanSquare2[c], relative);
}
} // namespace quell
