#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/processor/parameters/GestureUndo.h"
#include "framework/processor/state/HostState.h"

namespace zell::test
{
// The smallest processor that holds a value-tree state, as the framework's processors do, for tests
// that need a state but no audio. As in the framework's processor, the state lists its parameters in
// layout order and has no undo manager of
// its own; with Undo::perGesture the processor's parameter callbacks go to the framework's own
// GestureUndo over `undoManager` (the rule the shipped processor uses, not a copy of it), so preset
// loads and A/B switches handed `&undoManager` record exactly the undo steps they do in a plug-in.
// With Undo::noUndo nothing records.
class TestProcessor : public juce::AudioProcessor, private juce::AudioProcessorListener
{
public:
    enum class Undo
    {
        noUndo,
        perGesture
    };

    TestProcessor (juce::String processorName, juce::AudioProcessorValueTreeState::ParameterLayout layout, Undo undo)
        : apvts (*this, nullptr, "ZELL_STATE", std::move (layout))
        , name (std::move (processorName))
    {
        HostState::arrangeParameterChildren (apvts.state, *this);
        if (undo == Undo::perGesture)
            addListener (this);
    }

    ~TestProcessor() override { removeListener (this); }

    const juce::String getName() const override { return name; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::UndoManager undoManager{ 30000, 30 };
    juce::AudioProcessorValueTreeState apvts;

private:
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        gestureUndo.gestureBegan (index);
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        gestureUndo.gestureEnded (index);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        gestureUndo.valueChanged (index, newValue);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}

    const juce::String name;
    GestureUndo gestureUndo{ undoManager, apvts };
};
} // namespace zell::test
