#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quell
{
// The de-esser's 13 parameters in their host order ("bypass" is the framework's, added after them).
juce::AudioProcessorValueTreeState::ParameterLayout parameterLayout();
} // namespace quell
