/*
 * Defines each parameter's ID string, the key the layout registers it under and the factory
 * presets point to. One constant per ID means presets can hold its address.
 */
#include "plugin/processor/parameters/ParameterIds.h"

namespace quell::ids
{
const juce::String threshold{ "threshold" };
const juce::String range{ "range" };
// "frequency" keys the lower band edge, "Frequency From"; "frequencyHigh" keys "Frequency To".
const juce::String frequency{ "frequency" };
const juce::String frequencyHigh{ "frequencyHigh" };
const juce::String mode{ "mode" };
const juce::String detection{ "detection" };
const juce::String lookahead{ "lookahead" };
const juce::String release{ "release" };
const juce::String link{ "link" };
const juce::String listen{ "listen" };
const juce::String mix{ "mix" };
const juce::String output{ "output" };
const juce::String externalSc{ "externalSc" };
} // namespace quell::ids
