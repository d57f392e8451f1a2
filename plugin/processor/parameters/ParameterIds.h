/*
 * Declares the parameter ID strings that ParameterIds.cpp defines, so every file shares one object
 * per ID and constant tables can store their addresses.
 */
#pragma once

#include <juce_core/juce_core.h>

namespace quell::ids
{
extern const juce::String threshold;
extern const juce::String range;
extern const juce::String frequency;
extern const juce::String frequencyHigh;
extern const juce::String mode;
extern const juce::String detection;
extern const juce::String lookahead;
extern const juce::String release;
extern const juce::String link;
extern const juce::String listen;
extern const juce::String mix;
extern const juce::String output;
extern const juce::String externalSc;
} // namespace quell::ids
