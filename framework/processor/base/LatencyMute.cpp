/*
 * Updates the mute and fade state that nextEffectGain then consumes sample by sample: a restart
 * starts the mute and the tracking, a latency change extends them, and blockEnded counts output up
 * to the tracking limit.
 */
#include "framework/processor/base/LatencyMute.h"

namespace zell
{
namespace
{
constexpr int shortestFadeSamples = 32;
} // namespace

void LatencyMute::stop() noexcept
{
    tracking = false;
    fadeRemaining = 0;
}

void LatencyMute::clear() noexcept
{
    muteRemaining = 0;
    stop();
}

void LatencyMute::startAfterRestart (int latencySamples) noexcept
{
    muteRemaining = latencySamples;
    tracking = true;
    trackedSamples = 0;
    fadeRemaining = 0;
}

void LatencyMute::latencyChanged (int latencySamples, bool restartedThisBlock, float effectGain,
                                  int dryCrossfadeSamples) noexcept
{
    // A restart in this block has just called startAfterRestart, so the mute simply covers the new
    // latency.
    if (restartedThisBlock)
    {
        muteRemaining = latencySamples;
        return;
    }

    if (!tracking || latencySamples <= trackedSamples)
        return;

    // How far the new latency reaches beyond the output produced since the restart.
    const auto growth = latencySamples - trackedSamples;

    if (fadeRemaining > 0)
    {
        // The running fade already hides fadeRemaining samples of the growth and the rest is muted
        // after it: a growth of 100 with 30 left gives at least 70.
        muteAfterFade = juce::jmax (muteAfterFade, growth - fadeRemaining);
    }
    else if (effectGain <= 0.0f)
    {
        muteRemaining = juce::jmax (muteRemaining, growth);
    }
    else
    {
        const auto quarter = juce::jmax (1, dryCrossfadeSamples / 4);
        const auto shortest = juce::jmin (quarter, shortestFadeSamples);
        // At 48 kHz dryCrossfadeSamples is 480, so quarter is 120 and shortest is 32: a growth of
        // 10 fades over 32, 60 over 60, and 500 over 120 before a mute of 380.
        const auto fade = growth < shortest ? shortest : juce::jmin (quarter, growth);
        fadeRemaining = fadeLength = fade;
        fadeStartGain = effectGain;
        muteAfterFade = juce::jmax (0, growth - fade);
    }
}

void LatencyMute::blockEnded (int numSamples) noexcept
{
    if (!tracking)
        return;

    // A fade still running keeps tracking on past the cap until a later block.
    trackedSamples = juce::jmin (trackedSamples + numSamples, maxLatencySamples);
    if (trackedSamples >= maxLatencySamples && fadeRemaining == 0)
        tracking = false;
}
} // namespace zell
