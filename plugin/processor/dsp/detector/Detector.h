#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "plugin/processor/dsp/detector/DetectorCoefficients.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quell
{
// Envelopes decay exponentially after the input stops; below this they would become subnormal floats and cost
// CPU for minutes without flush-to-zero. -300 dB, far under the -120 dB floor of every level. Detector inputs
// below it count as silence too.
inline constexpr float tinyDetectorValue = 1.0e-15f;

// The largest magnitude the detector takes, as the framework's input clean-up clamps it.
inline constexpr float largestDetectorInput = 1.0e6f;

inline float flushTinyDetectorValue (float v) noexcept
{
    return std::abs (v) < tinyDetectorValue ? 0.0f : v;
}

// One detector input sample after the clean-up: NaN, infinity and tiny values as 0, magnitudes clamped to 1e6.
inline float cleanDetectorSample (float x) noexcept
{
    const float magnitude = std::abs (x);
    if (!(magnitude >= tinyDetectorValue && magnitude <= std::numeric_limits<float>::max()))
        return 0.0f;
    return std::clamp (x, -largestDetectorInput, largestDetectorInput);
}

// The sample the detector hears on a channel: the main input (before the lookahead) with "External Sidechain"
// off; with it on, the sidechain's channel min (c, channels - 1), or silence when there is no usable sidechain.
// The detector keeps its own state for seconds, so it takes the input only after cleanDetectorSample.
float detectorInput (const juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                     bool externalSidechain, int channel, int sample) noexcept;

// The four-point peak estimate: the larger of the newest history sample and the signal halfway between the two
// newest ones, interpolated from the history (newest first) and x. Shifts x into the history.
inline float interpolatedPeak (float (&history)[3], float x) noexcept
{
    const float h0 = history[0], h1 = history[1], h2 = history[2];
    const float midpoint = std::abs ((9.0f * h0 + 9.0f * h1 - x - h2) * 0.0625f);
    history[2] = h1;
    history[1] = h0;
    history[0] = x;
    return std::max (midpoint, std::abs (h0));
}

// Instant attack, exponential release towards the candidate.
inline void followPeak (float& envelope, float candidate, float release) noexcept
{
    envelope = candidate > envelope ? candidate : flushTinyDetectorValue (candidate + (envelope - candidate) * release);
}

// The level that "Stereo Link" blends in: the louder channel (channel 0 on a tie), or channel 0 alone.
inline float linkedLevel (const float (&levels)[2], int numChannels) noexcept
{
    return numChannels >= 2 && levels[1] > levels[0] ? levels[1] : levels[0];
}

// Follows the band level of up to two channels, either absolutely or relative to the whole detector input.
// The state carries the names the signal path uses; it is plain data so that it can be inspected and copied.
struct Detector
{
    float bandHistory[2][3] = {};  // last three band samples, newest first
    float inputHistory[2][3] = {}; // last three detector-input samples, newest first
    float bandPeak[2] = {};        // envelope of the band, linear
    float widePeak[2] = {};        // envelope of the whole detector input, linear
    float meanSquare1[2] = {};     // two cascaded mean-square stages of the detector input
    float meanSquare2[2] = {};

    void reset() noexcept;

    // One sample of channel c's envelopes: the band and wide peaks and both mean-square stages.
    void follow (int c, float x, float band, const DetectorCoefficients& coefficients) noexcept
    {
        followPeak (bandPeak[c], interpolatedPeak (bandHistory[c], band), coefficients.bandRelease);
        followPeak (widePeak[c], interpolatedPeak (inputHistory[c], x), coefficients.wideRelease);
        const float xSquared = x * x;
        meanSquare1[c] = flushTinyDetectorValue (xSquared + (meanSquare1[c] - xSquared) * coefficients.meanSquare);
        meanSquare2[c] =
            flushTinyDetectorValue (meanSquare1[c] + (meanSquare2[c] - meanSquare1[c]) * coefficients.meanSquare);
    }

    // One sample of channel c: x is the detector input, band the crossover's band sample of it. Returns the
    // level in dB: the band peak (Absolute), or the band peak relative to the largest of 0.9 × RMS,
    // 0.3 × widePeak and the band peak (Relative), -120 dB while that reference is at or below -60 dB.
    float process (int channel, float x, float band, const DetectorCoefficients& coefficients, bool relative) noexcept;
};
} // namespace quell
