#pragma once

#include "plugin/processor/DetectorCoefficients.h"

namespace quell
{
// The soft knee, 6 dB wide with slope 0.8 (5 : 1): the gain change in dB (0 or negative) for a level overDb
// above the threshold.
float softKneeGainDb (float overDb) noexcept;

// The reduction to aim for, in dB: the knee's, never more than Range and never negative.
float targetReductionDb (float overDb, float rangeDb) noexcept;

// The gain change the display shows for a channel, in dB (0 or negative), once "Mix" (0..1) blends the dry
// signal back in: -gainStateDb at full mix, else the level of mix × gain + (1 - mix), floored at -120 dB.
float effectiveChangeDb (float gainStateDb, float gain, float mix) noexcept;

// Per-block settings of the gain computer.
struct GainComputerSettings
{
    float thresholdDb = 0.0f; // the effective threshold: "Threshold", or relativeThreshold of it when Relative
    float rangeDb = 0.0f;     // "Range"
    float link = 0.0f;        // "Stereo Link" / 100
};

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

    // One channel's linear gain, in (0, 1], from its level and the linked level in dB.
    float process (int channel, float levelDb, float linkedDb, const GainComputerSettings& settings,
                   const DetectorCoefficients& coefficients, bool holdActive) noexcept;
};
} // namespace quell
