#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/processor/dsp/Lanes.h"
#include "plugin/processor/dsp/detector/DetectorCoefficients.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quell
{
using zell::dsp::magnitude;
using zell::dsp::maxOf;
using zell::dsp::select;

// Envelopes decay exponentially after the input stops; below this they would become subnormal floats and cost
// CPU for minutes without flush-to-zero. -300 dB, far under the -120 dB floor of every level. Detector inputs
// below it count as silence too.
inline constexpr float tinyDetectorValue = 1.0e-15f;

// The largest magnitude the detector takes, as the framework's input clean-up clamps it.
inline constexpr float largestDetectorInput = 1.0e6f;

template <typename T>
inline T flushTinyDetectorValue (T v) noexcept
{
    return select (magnitude (v) < T (tinyDetectorValue), T (0.0f), v);
}

// One detector input sample after the clean-up: NaN, infinity and tiny values as 0, magnitudes clamped to 1e6.
inline float cleanDetectorSample (float x) noexcept
{
    const float size = std::abs (x);
    if (!(size >= tinyDetectorValue && size <= std::numeric_limits<float>::max()))
        return 0.0f;
    return std::clamp (x, -largestDetectorInput, largestDetectorInput);
}

// The sample the detector hears on a channel: the main input (before the lookahead) with "External Sidechain"
// off; with it on, the sidechain's channel min (c, channels - 1), or silence when there is no usable sidechain.
// The detector keeps its own state for seconds, so it takes the input only after cleanDetectorSample.
// The plain form the equivalence test runs; the signal path reads its input through its own DetectorSource.
float detectorInput (const juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                     bool externalSidechain, int channel, int sample) noexcept;

// The detector's steps, written over the lane type: float for one channel, or FloatLanes for several envelopes
// side by side.

// The four-point peak estimate: the larger of the newest history sample h0 and the signal halfway between the
// two newest ones, interpolated from the history (h0 newest) and x. Shifts x into the history.
template <typename T>
inline T interpolatedPeak (T& h0, T& h1, T& h2, T x) noexcept
{
    const T midpoint = magnitude ((T (9.0f) * h0 + T (9.0f) * h1 - x - h2) * T (0.0625f));
    const T candidate = maxOf (midpoint, magnitude (h0));
    h2 = h1;
    h1 = h0;
    h0 = x;
    return candidate;
}

// Instant attack, exponential release towards the candidate.
template <typename T>
inline void followPeak (T& envelope, T candidate, T release) noexcept
{
    const T released = flushTinyDetectorValue (candidate + (envelope - candidate) * release);
    envelope = select (candidate > envelope, candidate, released);
}

// The two cascaded mean-square stages of the detector input x.
template <typename T>
inline void followMeanSquares (T& meanSquare1, T& meanSquare2, T x, T coefficient) noexcept
{
    const T xSquared = x * x;
    meanSquare1 = flushTinyDetectorValue (xSquared + (meanSquare1 - xSquared) * coefficient);
    meanSquare2 = flushTinyDetectorValue (meanSquare1 + (meanSquare2 - meanSquare1) * coefficient);
}

// The level that "Stereo Link" blends in: the louder channel (channel 0 on a tie), or channel 0 alone.
// The plain form the equivalence test runs; the signal path pairs each lane with its other channel's.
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
        auto& bands = bandHistory[c];
        auto& inputs = inputHistory[c];
        followPeak (bandPeak[c], interpolatedPeak (bands[0], bands[1], bands[2], band), coefficients.bandRelease);
        followPeak (widePeak[c], interpolatedPeak (inputs[0], inputs[1], inputs[2], x), coefficients.wideRelease);
        followMeanSquares (meanSquare1[c], meanSquare2[c], x, coefficients.meanSquare);
    }

    // One sample of channel c: x is the detector input, band the crossover's band sample of it. Returns the
    // level in dB: the band peak (Absolute), or the band peak relative to the largest of 0.9 × RMS,
    // 0.3 × widePeak and the band peak (Relative), -120 dB while that reference is at or below -60 dB. The plain
    // form the equivalence test runs; the signal path takes the levels from levelFromValues.
    float process (int channel, float x, float band, const DetectorCoefficients& coefficients, bool relative) noexcept;
};
} // namespace quell
