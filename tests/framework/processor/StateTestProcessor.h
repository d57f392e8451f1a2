/*
 * A processor with no audio work, whose parameter gestures become undoable edits of its state
 * tree. It listens to its own parameters on the message thread. The first gesture to open starts
 * an undo transaction. Each value that arrives while its gesture is open is written, in real
 * units, to the child of apvts.state whose id matches the parameter, through undoManager. setReal
 * drives one gesture the way a control does, and real reads the current value back.
 */
#pragma once

#include <set>

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/processor/Identifiers.h"
#include "framework/processor/NamedTransactionScope.h"

namespace zell::test
{
// A bare processor with a small layout and the framework's undo-per-gesture listener, for the A/B
// and host-state tests: "gain" (dB, -24..24, default 0), "amount" (percent, default 50),
// "mode" (choice of three, default 0) and "bypass".
class StateTestProcessor : public juce::AudioProcessor, private juce::AudioProcessorListener
{
public:
    // undoManager is declared before apvts, so it is fully built when apvts receives its address.
    StateTestProcessor()
        : undoManager (30000, 30)
        , apvts (*this, &undoManager, "ZELL_STATE", createLayout())
    {
        // Registering here means the gestures made by setReal reach the listener below from the
        // very first call.
        addListener (this);
    }

    ~StateTestProcessor() override { removeListener (this); }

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

    // Returns the value in the parameter's own units: a gain of 12 dB reads as 12, not as the
    // normalised 0.75.
    float real (const juce::String& id) { return apvts.getRawParameterValue (id)->load(); }

    // Sets a parameter the way a control does: one complete gesture in real units.
    void setReal (const juce::String& id, float value)
    {
        auto* parameter = apvts.getParameter (id);
        parameter->beginChangeGesture();
        // For gain, 12 dB becomes (12 + 24) / 48 = 0.75 before it reaches the host.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }

    const juce::String getName() const override { return "StateTest"; }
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
    // Nothing is written or read here; the tests work on apvts.state directly.
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState apvts;

private:
    // The framework's rule: a gesture opens an undo transaction unless a named one is being applied,
    // and each value it passes through is written into the state through the undo manager.
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        // Gestures from other threads are ignored, so openGestures, an unguarded set, is only ever
        // touched by the message thread.
        if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
            return;
        // Only the first of several overlapping gestures opens a transaction, so two controls
        // moved together make one undo step.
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
        // Value changes outside a gesture are not recorded.
        if (!juce::MessageManager::getInstance()->isThisTheMessageThread() || openGestures.count (index) == 0)
            return;

        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (getParameters()[index]);
        // The child is found by its id property, and if none matches nothing is written. Going
        // through undoManager adds the value to the current transaction, so a normalised 0.75 for
        // gain is stored as 12.
        auto child = apvts.state.getChildWithProperty (ids::id, parameter->getParameterID());
        if (child.isValid())
            child.setProperty (ids::value, parameter->convertFrom0to1 (newValue), &undoManager);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}

    // Indices of parameters whose gesture is open. When it is empty, the next begin starts a
    // transaction.
    std::set<int> openGestures;
};
} // namespace zell::test
