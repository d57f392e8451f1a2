#pragma once

#include <algorithm>
#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

namespace zell::test
{
// Counts what a host sees of one parameter: gesture begins and ends, value changes, and how deep
// gestures were nested (more than 1: one opened inside another). Header-only: the host tests, which
// link only JUCE's hosting build, use it too.
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter (juce::AudioProcessorParameter& parameterToWatch)
        : parameter (parameterToWatch)
    {
        parameter.addListener (this);
    }

    ~GestureCounter() override { parameter.removeListener (this); }

    std::atomic<int> begins{ 0 }, ends{ 0 }, changes{ 0 }, depth{ 0 }, maxDepth{ 0 };

private:
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override
    {
        if (starting)
        {
            ++begins;
            maxDepth = std::max (maxDepth.load(), ++depth);
        }
        else
        {
            ++ends;
            --depth;
        }
    }

    juce::AudioProcessorParameter& parameter;

    JUCE_DECLARE_NON_COPYABLE (GestureCounter)
};
} // namespace zell::test
