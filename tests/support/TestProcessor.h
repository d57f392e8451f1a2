#pragma once

#include <set>

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/processor/Identifiers.h"
#include "framework/processor/NamedTransactionScope.h"

namespace zell::test
{
// The smallest processor that holds a value-tree state, as the framework's processors do, for tests
// that need a state but no audio. What the tests differ in is how undo works:
//   noUndo      - the state has no undo manager;
//   recorded    - the state records into `undoManager`, and nobody opens transactions;
//   perGesture  - as recorded, plus the framework's rule: a gesture opens an undo transaction unless a
//                 named one is being applied, and each value it passes through is written into the
//                 state through the undo manager.
class TestProcessor : public juce::AudioProcessor, private juce::AudioProcessorListener
{
public:
    enum class Undo
    {
        noUndo,
        recorded,
        perGesture
    };

    TestProcessor (juce::String processorName, juce::AudioProcessorValueTreeState::ParameterLayout layout, Undo undo)
        : apvts (*this, undo == Undo::noUndo ? nullptr : &undoManager, "ZELL_STATE", std::move (layout))
        , name (std::move (processorName))
    {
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
    // Only the message thread's gestures count, as in the framework's processors.
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
            return;
        if (openGestures.empty() && !NamedTransactionScope::isActive (undoManager))
            undoManager.beginNewTransaction();
        openGestures.insert (index);
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            openGestures.erase (index);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        if (!juce::MessageManager::getInstance()->isThisTheMessageThread() || openGestures.count (index) == 0)
            return;

        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (getParameters()[index]);
        auto child = apvts.state.getChildWithProperty (ids::id, parameter->getParameterID());
        if (child.isValid())
            child.setProperty (ids::value, parameter->convertFrom0to1 (newValue), &undoManager);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}

    const juce::String name;
    std::set<int> openGestures;
};
} // namespace zell::test
