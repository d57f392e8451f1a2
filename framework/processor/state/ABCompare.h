#pragma once

#include <atomic>
#include <cstdint>

#include <juce_audio_processors/juce_audio_processors.h>

namespace zell
{
// Two complete settings, A and B, to flip between. One slot is always live (the parameters are its
// settings); the other holds the snapshot taken when the user last switched away from it, or nothing.
// Message thread, except that the host's state calls may take `lock` from another thread.
class ABCompare : public juce::ChangeBroadcaster
{
public:
    // A switch is one undo step on undoManager (none when it is null).
    ABCompare (juce::AudioProcessorValueTreeState& stateToUse, juce::UndoManager* undoManager);

    // Makes A (0) or B (1) live; out-of-range slots are clamped. One undo step named "A/B switch".
    void setActive (int slot);

    // Copies the live settings into the other slot; no parameter changes, no undo step.
    void copyToOther();

    // Fills the slots from an "AB_COMPARE" record of a host state; anything else leaves A live and
    // both slots empty.
    void restoreFromState (const juce::ValueTree& record);

    juce::AudioProcessorValueTreeState& apvts;

    // Each either invalid (empty) or a "SNAPSHOT" tree; only slots[1 - active] carries settings.
    juce::ValueTree slots[2];

    // Written under the lock; atomic because the header reads it without the lock while a host
    // thread may restore the state.
    std::atomic<int> active{ 0 };

    juce::CriticalSection lock;

private:
    juce::UndoManager* undoManager;

    // Counts restores, so a switch that a restore overtook does not overwrite the restored slot.
    std::uint64_t restoreCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ABCompare)
};
} // namespace zell
