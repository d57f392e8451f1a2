#pragma once

#include <cmath>

#include <juce_audio_processors/juce_audio_processors.h>

#include "plugin/processor/parameters/ParameterIds.h"

namespace zell::bench
{
// The de-esser's worst case: both band edges swept, "Frequency To" crossing into the open band and back (shape
// changes), Mix 60 %, the edges set every block as host automation would, through the parameter objects a host
// holds.
class WorstCaseAutomation
{
public:
    explicit WorstCaseAutomation (juce::AudioProcessorValueTreeState& state)
        : from (state.getParameter (quell::ids::frequency))
        , to (state.getParameter (quell::ids::frequencyHigh))
    {
        auto* mix = state.getParameter (quell::ids::mix);
        mix->setValue (mix->convertTo0to1 (60.0f));
    }

    // The edges for the block starting at seconds.
    void at (double seconds) const
    {
        const double twoPi = 2.0 * juce::MathConstants<double>::pi;
        from->setValue (from->convertTo0to1 ((float) (5000.0 + 3000.0 * std::sin (twoPi * 0.5 * seconds))));
        to->setValue (to->convertTo0to1 ((float) (15000.0 + 5500.0 * std::sin (twoPi * 1.0 * seconds))));
    }

private:
    juce::RangedAudioParameter* from;
    juce::RangedAudioParameter* to;
};
} // namespace zell::bench
