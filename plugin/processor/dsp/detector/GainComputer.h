#pragma once

#include <algorithm>

#include <juce_core/juce_core.h>

#include "framework/processor/dsp/Lanes.h"
#include "plugin/processor/dsp/detector/DetectorCoefficients.h"

namespace quell
{
using zell::dsp::maxOf;
using zell::dsp::minOf;
using zell::dsp::select;

// Per-block settings of the gain computer.
struct GainComputerSettings
{
    float thresholdDb = 0.0f; // the effective threshold: "Threshold", or relativeThreshold of it when Relative
    float rangeDb = 0.0f;     // "Range"
    float link = 0.0f;        // "Stereo Link" / 100
};

// The gain computer's levels, written over the lane type (float, or FloatLanes for four at once).

// The soft knee, 6 dB wide with slope 0.8 (5 : 1): the gain change in dB (0 or negative) for a level overDb
// above the threshold.
template <typename T>
forcedinline T softKneeGainDb (T overDb) noexcept
{
    constexpr float halfKneeDb = 3.0f; // 6 dB knee
    constexpr float slope = 0.8f;      // 1 - 1/5
    const T shifted = overDb + T (halfKneeDb);
    const T inKnee = T (-slope) * shifted * shifted / T (4.0f * halfKneeDb);
    return select (overDb > T (halfKneeDb), T (-slope) * overDb, select (overDb >= T (-halfKneeDb), inKnee, T (0.0f)));
}

// The reduction to aim for, in dB: the knee's, never more than Range and never negative.
template <typename T>
forcedinline T targetReductionDb (T overDb, float rangeDb) noexcept
{
    return maxOf (T (0.0f), minOf (T (rangeDb), -softKneeGainDb (overDb)));
}

// The target for a channel's level and the linked level, in dB, blended by "Stereo Link".
template <typename T>
forcedinline T targetReductionDb (T levelDb, T linkedDb, const GainComputerSettings& settings) noexcept
{
    const T over = T (1.0f - settings.link) * levelDb + T (settings.link) * linkedDb - T (settings.thresholdDb);
    return targetReductionDb (over, settings.rangeDb);
}

// The gain change the display shows for a channel, in dB (0 or negative), once "Mix" (0..1) blends the dry
// signal back in: -gainStateDb at full mix, else the level of mix × gain + (1 - mix), floored at -120 dB.
// The plain form the equivalence test runs; the signal path keeps the least mixed gain in DeepestChange.
float effectiveChangeDb (float gainStateDb, float gain, float mix) noexcept;

// Turns the detector's levels into one smoothed gain per channel and sample, with the hold that slows both
// directions for 100 ms after "External Sidechain" switches.
struct GainComputer
{
    float gainState[2] = {}; // smoothed reduction in dB, 0 or positive
    bool externalScActive = false;
    int switchHold = 0; // samples left of the hold

    // Zeroes the reductions and takes the switch's current state, so no hold follows a reset.
    void reset (bool externalSidechainOn) noexcept;

    // Once per block: a change of "External Sidechain" starts a 100 ms hold.
    void updateSwitchHold (bool externalSidechainOn, double sampleRate) noexcept;

    // Once per sample, before the channels' gains: whether the hold is active for this sample; counts it down.
    bool stepSwitchHold() noexcept
    {
        const bool active = switchHold > 0;
        if (active)
            --switchHold;
        return active;
    }

    // One channel's smoothed reduction in dB (its new gainState), one step towards a target reduction.
    float stepTowards (int c, float target, const DetectorCoefficients& coefficients, bool holdActive) noexcept
    {
        // A reduction this small is inaudible; letting it decay further would only reach subnormal floats.
        constexpr float tinyReductionDb = 1.0e-15f;

        float coefficient = target > gainState[c] ? coefficients.attack : coefficients.release;
        if (holdActive)
            coefficient = std::max (coefficients.hold, coefficient);

        const float state = target + (gainState[c] - target) * coefficient;
        gainState[c] = state < tinyReductionDb ? 0.0f : state;
        return gainState[c];
    }

    // One channel's linear gain, in (0, 1], from its level and the linked level in dB. The plain form the
    // equivalence test runs; the signal path takes the steps four values at a time.
    float process (int channel, float levelDb, float linkedDb, const GainComputerSettings& settings,
                   const DetectorCoefficients& coefficients, bool holdActive) noexcept;
};
} // namespace quell
