#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace zell::ids
{
// Parameter ID of the framework's own bypass; snapshots, resets and edited-flag checks skip it.
extern const juce::String bypass;

extern const juce::Identifier abCompare;
extern const juce::Identifier active;
extern const juce::Identifier snapshot;
extern const juce::Identifier param;
extern const juce::Identifier id;
extern const juce::Identifier value;
extern const juce::Identifier presetName;
extern const juce::Identifier uiScale;
extern const juce::Identifier stateVersion;
extern const juce::Identifier savedBy;
} // namespace zell::ids
