/*
 * Holds the out-of-line gain-computer steps: the change shown once Mix is applied, reset, the
 * start of the sidechain switch hold, and the per-channel linear gain.
 */
#include "plugin/processor/dsp/detector/GainComputer.h"

#include "plugin/processor/dsp/detector/LevelDb.h"

#include <cmath>

namespace quell
{
float effectiveChangeDb (float gainStateDb, float gain, float mix) noexcept
{
    if (mix >= 1.0f)
        return -gainStateDb;
    // For example, mix 0.5 with gain 0.5 gives 0.75, which is about -2.5 dB.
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
        // At 48 kHz this is 4800 samples; a further switch during a hold restarts it at full
        // length.
        switchHold = (int) (sampleRate * holdSeconds);
    }
}

float GainComputer::process (int c, float levelDb, float linkedDb, const GainComputerSettings& settings,
                             const DetectorCoefficients& coefficients, bool holdActive) noexcept
{
    const float reductionDb =
        stepTowards (c, targetReductionDb (levelDb, linkedDb, settings), coefficients, holdActive);
    // Converts the reduction to a linear gain: 6 dB gives 10^-0.3 ≈ 0.501.
    return std::pow (10.0f, -reductionDb * 0.05f);
}
} // namespace quell
