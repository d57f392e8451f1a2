#pragma once

#include <set>

#include <juce_audio_processors/juce_audio_processors.h>

namespace zell
{
// Undo per parameter gesture over a value-tree state. A gesture begin starts an undo transaction,
// or joins the one that other open gestures share, or the named one a preset load or an A/B
// switch is applying; every value an open gesture passes through is written into the state
// through the undo manager, so one drag is one undo step that restores every value it passed.
// Only calls on the message thread count: host automation from other threads neither starts nor
// joins a transaction. The processor forwards its parameter-listener callbacks here.
class GestureUndo
{
public:
    // The value-tree state must be built without an undo manager: it would copy automated values
    // into its tree through it, on its timer and on every state save.
    GestureUndo (juce::UndoManager& undoManager, juce::AudioProcessorValueTreeState& apvts);

    void gestureBegan (int parameterIndex);
    void gestureEnded (int parameterIndex);
    void valueChanged (int parameterIndex, float newValue);

    static bool isOnMessageThread() noexcept;

private:
    juce::RangedAudioParameter* parameterAt (int parameterIndex) const;

    juce::UndoManager& undoManager;
    juce::AudioProcessorValueTreeState& apvts;
    std::set<int> openGestures; // message thread only

    JUCE_DECLARE_NON_COPYABLE (GestureUndo)
};
} // namespace zell
