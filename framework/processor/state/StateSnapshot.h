#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace zell
{
// A detached copy of every parameter value except the bypass, in real units: a "SNAPSHOT" tree with
// one "PARAM" child {"id", "value"} per parameter. A/B slots, preset files and preset loads use it.
// Message thread only. Every change apply and resetToDefaults make is a complete gesture
// (begin, set notifying the host, end), so hosts record it as a user change.
struct StateSnapshot
{
    StateSnapshot() = delete;

    static juce::ValueTree capture (juce::AudioProcessorValueTreeState& apvts);

    enum class Bypass
    {
        skipped,
        applied
    };

    // Children naming no parameter, or the bypass (unless asked to apply it), are skipped;
    // parameters the snapshot does not list keep their values. A child whose value is missing, not
    // a number or not finite sets its parameter to the default rather than carrying garbage into
    // the host.
    static void apply (juce::AudioProcessorValueTreeState& apvts, const juce::ValueTree& snapshot,
                       Bypass bypass = Bypass::skipped);

    static void resetToDefaults (juce::AudioProcessorValueTreeState& apvts);
};
} // namespace zell
