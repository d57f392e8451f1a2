#pragma once

#include "framework/processor/common/Identifiers.h"
#include "framework/processor/state/ABCompare.h"
#include "tests/support/TestProcessor.h"

namespace zell::test
{
// The one fixture processor of the state, preset and fuzz tests: a TestProcessor (the framework's
// own undo-per-gesture rule and parameter order) with the framework's bypass, an A/B comparison
// over its state, and controls that set values the way a user does. Two small layouts:
// - state: "gain" (dB, -24..24, default 0), "amount" (percent, default 50), "mode" (three choices);
// - preset: "threshold" (dB, -60..0, default -20), "range" (dB, 0..24, default 6), "mode" (three
//   choices) and "listen" (toggle).
class SettingsTestProcessor : public TestProcessor
{
public:
    enum class Layout
    {
        state,
        preset
    };

    explicit SettingsTestProcessor (Layout layout = Layout::state)
        : TestProcessor (layout == Layout::state ? "StateTest" : "PresetTest", createLayout (layout), Undo::perGesture)
    {
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout (Layout layout)
    {
        const auto decibels = [] (const char* id, const char* name, float low, float high, float defaultValue)
        {
            return std::make_unique<juce::AudioParameterFloat> (
                juce::ParameterID{ id, 1 }, name, juce::NormalisableRange<float> (low, high), defaultValue);
        };

        juce::AudioProcessorValueTreeState::ParameterLayout parameters;
        if (layout == Layout::state)
        {
            parameters.add (decibels ("gain", "Gain", -24.0f, 24.0f, 0.0f));
            parameters.add (decibels ("amount", "Amount", 0.0f, 100.0f, 50.0f));
            parameters.add (std::make_unique<juce::AudioParameterChoice> (
                juce::ParameterID{ "mode", 1 }, "Mode", juce::StringArray{ "One", "Two", "Three" }, 0));
        }
        else
        {
            parameters.add (decibels ("threshold", "Threshold", -60.0f, 0.0f, -20.0f));
            parameters.add (decibels ("range", "Range", 0.0f, 24.0f, 6.0f));
            parameters.add (std::make_unique<juce::AudioParameterChoice> (
                juce::ParameterID{ "mode", 1 }, "Mode", juce::StringArray{ "Split", "Wide", "Other" }, 0));
            parameters.add (
                std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ "listen", 1 }, "Listen", false));
        }
        parameters.add (
            std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ ids::bypass, 1 }, "Bypass", false));
        return parameters;
    }

    // A parameter's value in real units.
    float real (const juce::String& id) const
    {
        auto* parameter = apvts.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    // Sets a parameter the way a control does: one complete gesture in real units.
    void setReal (const juce::String& id, float value)
    {
        auto* parameter = apvts.getParameter (id);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }

    ABCompare abCompare{ apvts, &undoManager };
};
} // namespace zell::test
