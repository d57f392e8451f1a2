#pragma once

#include <algorithm>
#include <xmmintrin.h>

#include "plugin/processor/dsp/detector/DetectorCoefficients.h"

namespace quell
{
// The soft knee, 6 dB wide with slope 0.8 (5 : 1): the gain change in dB (0 or negative) for a level overDb
// above the threshold.
inline float softKneeGainDb (float overDb) noexcept
{
    constexpr float halfKneeDb = 3.0f; // 6 dB knee
    constexpr float slope = 0.8f;      // 1 - 1/5

    if (overDb > halfKneeDb)
        return -slope * overDb;
    if (overDb >= -halfKneeDb)
        return -slope * (overDb + halfKneeDb) * (overDb + halfKneeDb) / (4.0f * halfKneeDb);
    return 0.0f;
}

// The reduction to aim for, in dB: the knee's, never more than Range and never negative.
inline float targetReductionDb (float overDb, float rangeDb) noexcept
{
    return std::max (0.0f, std::min (rangeDb, -softKneeGainDb (overDb)));
}

// targetReductionDb for four levels at once, from their blend of own and linked level: each lane with the
// scalar arithmetic in the same order (the knee's division included), so the targets are the same bit for bit.
inline __m128 targetReductionsDb (__m128 levelDb, __m128 linkedDb, float thresholdDb, float link, float rangeDb) noexcept
{
    const __m128 over = _mm_sub_ps (
        _mm_add_ps (_mm_mul_ps (_mm_set1_ps (1.0f - link), levelDb), _mm_mul_ps (_mm_set1_ps (link), linkedDb)),
        _mm_set1_ps (thresholdDb));
    const __m128 slope = _mm_set1_ps (-0.8f), halfKnee = _mm_set1_ps (3.0f);
    const __m128 shifted = _mm_add_ps (over, halfKnee);
    const __m128 inKnee = _mm_div_ps (_mm_mul_ps (_mm_mul_ps (slope, shifted), shifted), _mm_set1_ps (12.0f));
    const __m128 above = _mm_cmpgt_ps (over, halfKnee);
    const __m128 inside = _mm_andnot_ps (above, _mm_cmpge_ps (over, _mm_set1_ps (-3.0f)));
    const __m128 gainDb = _mm_or_ps (_mm_and_ps (above, _mm_mul_ps (slope, over)), _mm_and_ps (inside, inKnee));
    // max (y, 0) and min (y, range) return what std::max (0, y) and std::min (range, y) do, signed zeros too.
    const __m128 negated = _mm_xor_ps (gainDb, _mm_set1_ps (-0.0f));
    return _mm_max_ps (_mm_min_ps (negated, _mm_set1_ps (rangeDb)), _mm_setzero_ps());
}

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

    // One channel's smoothed reduction in dB (its new gainState), from its level and the linked level in dB.
    float nextReductionDb (int c, float levelDb, float linkedDb, const GainComputerSettings& settings,
                           const DetectorCoefficients& coefficients, bool holdActive) noexcept
    {
        const float k = settings.link;
        const float over = (1.0f - k) * levelDb + k * linkedDb - settings.thresholdDb;
        return stepTowards (c, targetReductionDb (over, settings.rangeDb), coefficients, holdActive);
    }

    // The smoothing step of nextReductionDb towards a target reduction.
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

    // One channel's linear gain, in (0, 1]: nextReductionDb as a gain.
    float process (int channel, float levelDb, float linkedDb, const GainComputerSettings& settings,
                   const DetectorCoefficients& coefficients, bool holdActive) noexcept;
};
} // namespace quell
