#pragma once

#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>

namespace zell
{
using LinearSmoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

// Keeps the effect silent while a freshly restarted plug-in's output is not valid yet: for the
// latency after a restart that fades in, and for as far as a later latency growth reaches beyond
// the output produced since that restart (fading the effect out first when it is already audible).
// The block path asks it for the effect gain of each sample while it mutes or fades; after the mute
// the bypass smoother fades the effect back in.
class LatencyMute
{
public:
    // The longest latency the dry path follows; tracking stops once this much output has passed.
    static constexpr int maxLatencySamples = 65536;

    // A restart or a fully bypassed block ends any fade and the tracking since the last restart;
    // clear also ends the mute.
    void stop() noexcept;
    void clear() noexcept;

    // A restart that fades in: silent for the plug-in's latency while it fills its lookahead.
    void startAfterRestart (int latencySamples) noexcept;

    // The plug-in changed its latency in this block. effectGain is the bypass smoother's value now.
    void latencyChanged (int latencySamples, bool restartedThisBlock, float effectGain,
                         int dryCrossfadeSamples) noexcept;

    // Counts the block's output towards the tracking since the restart.
    void blockEnded (int numSamples) noexcept;

    bool isFading() const noexcept { return fadeRemaining > 0; }

    // Whether the dry signal is or may soon be heard because of a mute, a fade or a latency that
    // reaches beyond the output since the restart.
    bool holdsDryAudible (int latencySamples) const noexcept
    {
        return muteRemaining > 0 || fadeRemaining > 0 || (tracking && latencySamples > trackedSamples);
    }

    // The effect gain of the next sample: the growth fade-out, the mute, or else the bypass smoother,
    // which advances only here. When the fade-out ends the mute takes over and the smoother restarts
    // from 0 towards bypassTarget, so the effect fades back in once the mute is over.
    float nextEffectGain (LinearSmoother& bypassSmoother, float bypassTarget) noexcept
    {
        if (fadeRemaining > 0)
        {
            const auto remaining = fadeRemaining--;
            const auto gain =
                (std::cos (juce::MathConstants<float>::pi * (float) (fadeLength - remaining + 1) / (float) fadeLength) +
                 1.0f) *
                fadeStartGain * 0.5f;

            if (remaining == 1)
            {
                muteRemaining = muteAfterFade;
                bypassSmoother.setCurrentAndTargetValue (0.0f);
                bypassSmoother.setTargetValue (bypassTarget);
            }
            return gain;
        }

        if (muteRemaining > 0)
        {
            --muteRemaining;
            return 0.0f;
        }

        return bypassSmoother.getNextValue();
    }

private:
    int muteRemaining = 0;
    bool tracking = false;
    int trackedSamples = 0; // output since the restart, while tracking
    int fadeRemaining = 0;
    int fadeLength = 0;
    int muteAfterFade = 0;
    float fadeStartGain = 0.0f;
};
} // namespace zell
