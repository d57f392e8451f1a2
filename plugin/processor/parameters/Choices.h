#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quell
{
// The values of the "Mode" and "Detection" choices, in the order of their lists. The processor, the factory
// presets and the editor name them; the layout takes its texts from here, so the two cannot drift apart.
enum class Mode
{
    splitBand,
    wideBand
};

enum class Detection
{
    absolute,
    relative
};

inline juce::StringArray modeChoices()
{
    return { "Split Band", "Wide Band" };
}

inline juce::StringArray detectionChoices()
{
    return { "Absolute", "Relative" };
}

// A choice as a preset or the host writes it: its index as a real value.
template <typename Choice>
constexpr float choiceValue (Choice choice) noexcept
{
    return (float) static_cast<int> (choice);
}

template <typename Choice>
Choice choiceOf (const juce::AudioParameterChoice& parameter) noexcept
{
    return static_cast<Choice> (parameter.getIndex());
}
} // namespace quell
