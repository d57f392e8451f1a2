/*
 * Maps a channel's level above the threshold to a smoothed gain. The mapping is a 5:1 soft knee
 * capped by Range, and the level blends the channel's own level with the linked level by Stereo
 * Link. Smoothing is one-pole: attack while the reduction deepens, release while it recedes. A 100
 * ms hold, started by updateSwitchHold and counted down per sample by stepSwitchHold, slows both
 * directions.
 */
#include "plugin/processor/GainComputer.h"

#include "plugin/processor/LevelDb.h"

#include <algorithm>
#include <cmath>

namespace quell
{
float softKneeGainDb (float overDb) noexcept
{
    constexpr float halfKneeDb = 3.0f; // 6 dB knee
    constexpr float slope = 0.8f;      // 1 - 1/5

    if (overDb > halfKneeDb)
        return -slope * overDb;
    if (overDb >= -halfKneeDb)
        return -slope * (overDb + halfKneeDb) * (overDb + halfKneeDb) / (4.0f * halfKneeDb);
    return 0.0f;
}

float targetReductionDb (float overDb, float rangeDb) noexcept
{
    return std::max (0.0f, std::min (rangeDb, -softKneeGainDb (overDb)));
}

float effectiveChangeDb (float gainStateDb, float gain, float mix) noexcept
{
    if (mix >= 1.0f)
        return -gainStateDb;
    // E.g. mix 0.5, gain 0.5: levelDb(0.75) ≈ -2.5 dB.
    return levelDb (mix * gain + (1.0f - mix));
}

void GainComputer::reset (bool externalSidechainOn) noexcept
{
    gainState[0] = gainState[1] = 0.0f;
    externalScActive = externalSidechainOn;
    switchHold = 0;
}

void GainComputer::updateSwitchHold (bool externalSidechainOn, double sampleRate) noexcept
{
    constexpr double holdSeconds = 0.1;
    if (externalSidechainOn != externalScActive)
    {
        externalScActive = externalSidechainOn;
        // E.g. 4800 samples at 48 kHz.
        switchHold = (int) (sampleRate * holdSeconds);
    }
}

float GainComputer::process (int c, float levelDb, float linkedDb, const GainComputerSettings& settings,
                             const DetectorCoefficients& coefficients, bool holdActive) noexcept
{
    // A reduction this small is inaudible; letting it decay further would only reach subnormal floats.
    constexpr float tinyReductionDb = 1.0e-15f;

    const float k = settings.link;
    const float over = (1.0f - k) * levelDb + k * linkedDb - settings.thresholdDb;
    const float target = targetReductionDb (over, settings.rangeDb);

    float coefficient = target > gainState[c] ? coefficients.attack : coefficients.release;
    if (holdActive)
        coefficient = std::max (coefficients.hold, coefficient);

    const float state = target + (gainState[c] - target) * coefficient;
    gainState[c] = state < tinyReductionDb ? 0.0f : state;
    // A 6 dB reduction gives about 0.5.
    return std::pow (10.0f, -gainState[c] * 0.05f);
}
} // namespace quell
