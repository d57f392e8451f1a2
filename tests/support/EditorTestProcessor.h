#pragma once

#include "framework/processor/base/ZellProcessor.h"
#include "framework/processor/parameters/ParameterMakers.h"
#include "tests/support/GestureCounter.h"

namespace zell::test
{
// A real framework processor for editor tests, so the controls meet the real undo-per-gesture rule
// and the real "bypass" parameter. One parameter of each kind a control binds to: decibels ("gain"),
// milliseconds ("release"), hertz ("frequency"), percent ("mix"), a choice ("mode") and a switch
// ("listen"). The audio passes untouched.
class EditorTestProcessor : public ZellProcessor
{
public:
    EditorTestProcessor()
        : ZellProcessor (makeLayout(), "ZellEditorTest", {}, Options())
    {
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        namespace p = zell::params;
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (p::decibels ("gain", "Gain", -24.0f, 24.0f, 0.0f, 0.0f),
                    p::timeMs ("release", "Release", 10.0f, 500.0f, 60.0f),
                    p::frequency ("frequency", "Frequency", 2000.0f, 16000.0f, 5500.0f),
                    p::percent ("mix", "Mix", 0.0f, 100.0f, 100.0f),
                    p::choice ("mode", "Mode", { "Split Band", "Wide Band" }, 0),
                    p::toggle ("listen", "Listen", false));
        return layout;
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) const
    {
        auto* found = apvts.getParameter (id);
        jassert (found != nullptr);
        return *found;
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    void prepareDsp (double, int) override {}
    void processDsp (juce::AudioBuffer<float>&, const juce::AudioBuffer<float>*) override {}
};
} // namespace zell::test
