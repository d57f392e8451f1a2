#pragma once

#include "framework/processor/base/Identifiers.h"
#include "tests/support/TestProcessor.h"

namespace zell::test
{
// A bare processor with a small layout and the framework's undo-per-gesture listener, for the A/B
// and host-state tests: "gain" (dB, -24..24, default 0), "amount" (percent, default 50),
// "mode" (choice of three, default 0) and "bypass".
class StateTestProcessor : public TestProcessor
{
public:
    StateTestProcessor()
        : TestProcessor ("StateTest", createLayout(), Undo::perGesture)
    {
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ "gain", 1 }, "Gain",
                                                                 juce::NormalisableRange<float> (-24.0f, 24.0f), 0.0f));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ "amount", 1 }, "Amount",
                                                                 juce::NormalisableRange<float> (0.0f, 100.0f), 50.0f));
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ "mode", 1 }, "Mode",
                                                                  juce::StringArray{ "One", "Two", "Three" }, 0));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ ids::bypass, 1 }, "Bypass", false));
        return layout;
    }

    float real (const juce::String& id) { return apvts.getRawParameterValue (id)->load(); }

    // Sets a parameter the way a control does: one complete gesture in real units.
    void setReal (const juce::String& id, float value)
    {
        auto* parameter = apvts.getParameter (id);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }
};
} // namespace zell::test
