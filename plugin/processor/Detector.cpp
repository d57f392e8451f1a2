/*
 * Picks and cleans the detector's input sample, estimates peaks between samples, and follows
 * per-channel envelopes to a band level in dB. Detector::process runs once per sample for each
 * channel c, which indexes two-element arrays. It updates both peak followers, then two cascaded
 * one-pole mean-square smoothers, then returns the absolute or relative level. reset restores
 * every envelope and history to zero.
 */
#include "plugin/processor/Detector.h"

#include "plugin/processor/LevelDb.h"

#include <cmath>

namespace quell
{
namespace
{
// Envelopes decay exponentially after the input stops; below this they would become subnormal floats and cost
// CPU for minutes without flush-to-zero. -300 dB, far under the -120 dB floor of every level.
constexpr float tinyValue = 1.0e-15f;

float flushTiny (float v) noexcept
{
    return std::abs (v) < tinyValue ? 0.0f : v;
}

// Instant attack, exponential release towards the candidate.
void followPeak (float& envelope, float candidate, float release) noexcept
{
    // For example, with an envelope of 1, a candidate of 0 and a release of 0.9, one sample leaves
    // 0.9.
    envelope = candidate > envelope ? candidate : flushTiny (candidate + (envelope - candidate) * release);
}
} // namespace

float detectorInput (const juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                     bool externalSidechain, int channel, int sample) noexcept
{
    constexpr float largestMagnitude = 1.0e6f;

    float x = 0.0f;
    if (!externalSidechain)
    {
        // A channel or sample outside the main buffer reads as silence.
        if (channel < main.getNumChannels() && sample < main.getNumSamples())
            x = main.getReadPointer (channel)[sample];
    }
    else if (sidechain != nullptr && sidechain->getNumChannels() > 0 && sample < sidechain->getNumSamples())
    {
        // A mono sidechain feeds both channels, since channel 1 reads its only channel 0.
        x = sidechain->getReadPointer (std::min (channel, sidechain->getNumChannels() - 1))[sample];
    }

    // A NaN fails isfinite, so it returns 0 rather than reaching the clamp.
    if (!std::isfinite (x) || std::abs (x) < tinyValue)
        return 0.0f;
    return std::clamp (x, -largestMagnitude, largestMagnitude);
}

float interpolatedPeak (float (&history)[3], float x) noexcept
{
    const float h0 = history[0], h1 = history[1], h2 = history[2];
    // The halfway value is (-x + 9 h0 + 9 h1 - h2) / 16. A constant input of 1 gives (9 + 9 - 1 -
    // 1) / 16 = 1.
    const float midpoint = std::abs ((9.0f * h0 + 9.0f * h1 - x - h2) * 0.0625f);
    history[2] = h1;
    history[1] = h0;
    history[0] = x;
    // The newest sample x only enters through the midpoint, so the estimate lags the input by one
    // sample.
    return std::max (midpoint, std::abs (h0));
}

void Detector::reset() noexcept
{
    *this = Detector{};
}

float Detector::process (int c, float x, float band, const DetectorCoefficients& coefficients, bool relative) noexcept
{
    followPeak (bandPeak[c], interpolatedPeak (bandHistory[c], band), coefficients.bandRelease);
    followPeak (widePeak[c], interpolatedPeak (inputHistory[c], x), coefficients.wideRelease);

    const float xSquared = x * x;
    // The second stage smooths the first with the same coefficient, giving a steeper mean-square
    // average.
    meanSquare1[c] = flushTiny (xSquared + (meanSquare1[c] - xSquared) * coefficients.meanSquare);
    meanSquare2[c] = flushTiny (meanSquare1[c] + (meanSquare2[c] - meanSquare1[c]) * coefficients.meanSquare);

    if (!relative)
        return levelDb (bandPeak[c]);

    constexpr float referenceFloorDb = -60.0f;
    // Including the band peak keeps the band from standing above its reference. With an RMS of
    // 0.1, a widePeak of 0.5 and a bandPeak of 0.05, the terms are 0.09, 0.15 and 0.05, so the
    // reference is 0.15.
    const float reference = std::max ({ 0.9f * std::sqrt (meanSquare2[c]), 0.3f * widePeak[c], bandPeak[c] });
    if (reference > 0.0f)
    {
        const float referenceDb = levelDb (reference);
        if (referenceDb > referenceFloorDb)
            return levelDb (bandPeak[c]) - referenceDb;
    }
    // This is also returned when the reference is zero, which would have no usable dB value.
    return -120.0f;
}
} // namespace quell
