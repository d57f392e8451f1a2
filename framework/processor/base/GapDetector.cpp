/*
 * Classifies the pause before each block from the millisecond counter and the host position.
 * gapBefore and blocksKeepArriving read the state left by the previous block's blockEnded, so a
 * block must query them before it calls blockEnded.
 */
#include "framework/processor/base/GapDetector.h"

#include <cmath>

namespace zell
{
namespace
{
constexpr juce::uint32 gapThresholdMs = 250;
// A reset while blocks keep arriving this closely leaves a jump in the output worth smoothing.
constexpr juce::uint32 runningWindowMs = 100;
} // namespace

void GapDetector::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    lastBlockTimeMs = 0;
    expectedHostPosition = -1;
}

bool GapDetector::blocksKeepArriving (juce::uint32 nowMs) const noexcept
{
    // Unsigned subtraction wraps, so the elapsed time stays right across a rollover of the
    // counter.
    return lastBlockTimeMs != 0 && (juce::uint32) (nowMs - lastBlockTimeMs) < runningWindowMs;
}

GapDetector::Gap GapDetector::gapBefore (juce::uint32 nowMs, juce::int64 hostPosition) const noexcept
{
    if (lastBlockTimeMs == 0)
        return Gap::none;

    const auto elapsedMs = (juce::uint32) (nowMs - lastBlockTimeMs);
    if (elapsedMs <= gapThresholdMs)
        return Gap::none;

    const auto pauseSamples = (double) elapsedMs * 0.001 * sampleRate;
    // At 48 kHz after 500 ms, pauseSamples is 24000 and the tolerance is 2400 + 7200 = 9600, so a
    // position that moved on by 14400 to 33600 samples counts as continuous.
    const auto continuous = hostPosition >= 0 && expectedHostPosition >= 0 &&
                            std::abs ((double) (hostPosition - expectedHostPosition) - pauseSamples) <=
                                0.1 * pauseSamples + 0.15 * sampleRate;

    return continuous ? Gap::continuous : Gap::broken;
}

void GapDetector::blockEnded (juce::uint32 nowMs, juce::int64 hostPosition, int numSamples) noexcept
{
    // 0 marks that no block has ended yet, so a real reading of 0 is stored as 1.
    if (numSamples >= 1)
        lastBlockTimeMs = nowMs != 0 ? nowMs : 1;

    expectedHostPosition = hostPosition >= 0 ? hostPosition + numSamples : -1;
}
} // namespace zell
