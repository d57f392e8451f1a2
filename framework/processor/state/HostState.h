#pragma once

#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/processor/state/ABCompare.h"

namespace zell
{
// The chunk a host stores with a project: the live value-tree state with its root properties, the
// A/B record ("AB_COMPARE": the live slot and the other slot's snapshot), "stateVersion" and
// "savedBy", as XML in JUCE's binary wrapper ("VC2!", 32-bit little-endian length, the text, a zero).
// The processor's getStateInformation and setStateInformation are one call each.
struct HostState
{
    HostState() = delete;

    static constexpr int currentVersion = 1;

    // Older chunks are upgraded one version at a time, but never from below this: a chunk is outside
    // input, and a version of -2^31 must not mean two billion upgrade calls.
    static constexpr int oldestUpgradableVersion = -16;

    // Never changes the live state, the A/B slots or the undo history. May run on a host thread.
    static void write (juce::AudioProcessorValueTreeState& apvts, ABCompare& abCompare, juce::MemoryBlock& destData);

    // Replaces the whole live state and the A/B slots from a chunk that write made, in this order:
    // root check (case-insensitive), upgrades, defaults for missing or unusable parameter values,
    // version properties removed, A/B record taken out, live state replaced (undo history cleared),
    // A/B slots restored. A chunk that is truncated, not JUCE's wrapper, not parseable XML, nested
    // absurdly deep or of another root changes nothing and returns false.
    // undoManager (may be null) is the processor's: its history is cleared by a successful read.
    static bool read (const void* data, int sizeInBytes, juce::AudioProcessorValueTreeState& apvts,
                      ABCompare& abCompare, juce::UndoManager* undoManager,
                      const std::function<void (juce::ValueTree&, int)>& upgradeState);

    // Gives state exactly one "PARAM" child per parameter of processor, the bypass included, in
    // layout order, each with a finite value (the default where it had none), followed by the
    // children that belong to no parameter in their order. Where state repeats a parameter's child
    // the last one stays: it is the one whose value the value-tree state applies. The processor
    // arranges its fresh state with this; read arranges every restored one.
    static void arrangeParameterChildren (juce::ValueTree& state, const juce::AudioProcessor& processor);
};
} // namespace zell
