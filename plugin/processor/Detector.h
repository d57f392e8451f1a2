#pragma once

#include "plugin/processor/DetectorCoefficients.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quell
{
// The sample the detector hears on a channel: the main input (before the lookahead) with "External Sidechain"
// off; with it on, the sidechain's channel min (c, channels - 1), or silence when there is no usable sidechain.
// The detector keeps its own state for seconds, so it takes the input only after the same clean-up as the
// framework's (NaN and infinity to 0, magnitudes clamped to 1e6) and with values below 1e-15 (-300 dB) as 0.
float detectorInput (const juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                     bool externalSidechain, int channel, int sample) noexcept;

// The four-point peak estimate: the larger of the newest history sample and the signal halfway between the two
// newest ones, interpolated from the history (newest first) and x. Shifts x into the history.
float interpolatedPeak (float (&history)[3], float x) noexcept;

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

    // One sample of channel c: x is the detector input, band the crossover's band sample of it. Returns the
    // level in dB: the band peak (Absolute), or the band peak relative to the largest of 0.9 × RMS,
    // 0.3 × widePeak and the band peak (Relative), -120 dB while that reference is at or below -60 dB.
    float process (int channel, float x, float band, const DetectorCoefficients& coefficients, bool relative) noexcept;
};
} // namespace quell
